/*
 * Holds the running program's own file open, sharing only reading, and proves it is the file the
 * process was loaded from. hold() finds the path and opens it through SealedFile::openHeld.
 * sameImage then maps the file read only and compares its NT headers and its seal record with
 * those of the loaded module. On any failure the handle is dropped and lines_ says why, and
 * process() gives the single instance the rest of Setup asks for the handle.
 */
#include "sys/RunningImage.h"

#include "log/Format.h"
#include "sys/SealedFile.h"
#include "sys/SuiteSeal.h"

#include <windows.h>


namespace {

std::wstring modulePath()
{
    // Starts at MAX_PATH and doubles while GetModuleFileNameW fills the whole buffer, which is how
    // it reports a cut path. A 300-character path gives 260 first, then 300 with a 520 buffer, and
    // the string is cut to 300. A return of 0 gives an empty path.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (length == 0) {
            return std::wstring();
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// A view of a whole file, read only.
class FileView {
public:
    explicit FileView(HANDLE file)
        : mapping_(CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr)),
          view_(mapping_ ? MapViewOfFile(mapping_.get(), FILE_MAP_READ, 0, 0, 0) : nullptr)
    {
        LARGE_INTEGER size{};
        // The size stays 0 when the mapping or the view failed, so ntHeaders refuses the view
        // instead of reading through a null base.
        size_ = view_ != nullptr && GetFileSizeEx(file, &size) ? static_cast<size_t>(size.QuadPart) : 0;
    }
    ~FileView()
    {
        if (view_ != nullptr) {
            UnmapViewOfFile(view_);
        }
    }
    FileView(const FileView&) = delete;
    FileView& operator=(const FileView&) = delete;

    const unsigned char* bytes() const { return static_cast<const unsigned char*>(view_); }
    size_t size() const { return size_; }
    // The view as a module loaded as a data file, for the resource functions.
    HMODULE asDataModule() const
    {
        // A set low bit is how Windows marks a module loaded as a data file, so the resource
        // functions take this plain file view as one.
        return reinterpret_cast<HMODULE>(reinterpret_cast<ULONG_PTR>(view_) | 1);
    }

private:
    UniqueHandle mapping_;
    void* view_;
    size_t size_ = 0;
};

const IMAGE_NT_HEADERS* ntHeaders(const unsigned char* base, size_t size)
{
    if (base == nullptr || size < sizeof(IMAGE_DOS_HEADER)) {
        return nullptr;
    }
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    // e_lfanew is signed, so a negative one becomes a huge size_t and fails at > size. The
    // subtraction cannot overflow: at 0x80 in a 0x100-byte file leaves 0x80 bytes, fewer than the
    // NT headers, so null.
    const size_t at = static_cast<size_t>(dos->e_lfanew);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE || at > size || size - at < sizeof(IMAGE_NT_HEADERS)) {
        return nullptr;
    }
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + at);
    return nt->Signature == IMAGE_NT_SIGNATURE ? nt : nullptr;
}

bool sameHeaders(const IMAGE_NT_HEADERS& file, const IMAGE_NT_HEADERS& image)
{
    return file.FileHeader.TimeDateStamp == image.FileHeader.TimeDateStamp &&
           file.FileHeader.NumberOfSections == image.FileHeader.NumberOfSections &&
           file.OptionalHeader.SizeOfImage == image.OptionalHeader.SizeOfImage &&
           file.OptionalHeader.AddressOfEntryPoint == image.OptionalHeader.AddressOfEntryPoint &&
           file.OptionalHeader.CheckSum == image.OptionalHeader.CheckSum &&
           file.OptionalHeader.SizeOfCode == image.OptionalHeader.SizeOfCode;
}

}  // namespace

RunningImage& RunningImage::process()
{
    static RunningImage image;
    return image;
}

bool RunningImage::sameImage(HANDLE file, HMODULE module, std::wstring& why)
{
    const FileView view(file);
    const IMAGE_NT_HEADERS* onDisc = ntHeaders(view.bytes(), view.size());
    // The loaded module's headers are read from its base, with the first page taken as their
    // bound, since a mapped image has no file size to check against.
    const IMAGE_NT_HEADERS* inMemory = ntHeaders(reinterpret_cast<const unsigned char*>(module), 0x1000);
    if (onDisc == nullptr || inMemory == nullptr) {
        why = L"its headers cannot be read";
        return false;
    }
    if (!sameHeaders(*onDisc, *inMemory)) {
        why = L"its headers are not those of the running program";
        return false;
    }
    // Equal headers could still come with other resources, so the seal records read from both are
    // compared too: the file through its data-file view, the module as loaded.
    if (SuiteSeal::recordBytes(view.asDataModule()) != SuiteSeal::recordBytes(module)) {
        why = L"its seal is not the running program's";
        return false;
    }
    return true;
}

bool RunningImage::hold()
{
    lines_.clear();
    path_ = modulePath();
    file_ = SealedFile::openHeld(path_);
    if (!file_) {
        lines_.push_back(Format(L"ERROR: The running program's file cannot be held: %s (Windows error code %u)",
                                path_.c_str(), static_cast<unsigned>(GetLastError())));
        return false;
    }
    std::wstring why;
    if (!sameImage(file_.get(), GetModuleHandleW(nullptr), why)) {
        lines_.push_back(L"ERROR: " + path_ + L" is not the program that runs (" + why +
                         L"): it was replaced after Setup started");
        // Drops the handle so held() is false and nothing is made from a file that is not the
        // running program.
        file_.reset();
        return false;
    }
    lines_.push_back(L"The running program's file is held unchanged while Setup runs: " + path_);
    return true;
}
