// The libraries Setup.exe names in its import tables, read from its PE headers. Windows resolves
// them before the program's first line, with a search that starts in the program's own folder:
// only known DLLs, which Windows takes from the system folder alone, may be there.
#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The known DLLs of Windows 7 that are known DLLs in every later Windows too (the values of
// HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\KnownDLLs).
const char* const kKnownDlls[] = {
    "advapi32.dll", "clbcatq.dll", "comdlg32.dll", "difxapi.dll", "gdi32.dll",    "imagehlp.dll",
    "imm32.dll",    "kernel32.dll", "msctf.dll",   "msvcrt.dll",  "normaliz.dll", "nsi.dll",
    "ole32.dll",    "oleaut32.dll", "psapi.dll",   "rpcrt4.dll",  "sechost.dll",  "setupapi.dll",
    "shell32.dll",  "shlwapi.dll",  "user32.dll",  "wldap32.dll", "ws2_32.dll",
};

// A PE image as it lies in its file: headers, sections, addresses mapped to file offsets.
class PeFile {
public:
    explicit PeFile(const std::string& bytes) : bytes_(bytes)
    {
        const auto* dos = at<IMAGE_DOS_HEADER>(0);
        if (dos == nullptr || dos->e_magic != IMAGE_DOS_SIGNATURE) {
            return;
        }
        const size_t nt = static_cast<size_t>(dos->e_lfanew);
        const auto* signature = at<DWORD>(nt);
        const auto* file = at<IMAGE_FILE_HEADER>(nt + sizeof(DWORD));
        if (signature == nullptr || *signature != IMAGE_NT_SIGNATURE || file == nullptr) {
            return;
        }
        const size_t optional = nt + sizeof(DWORD) + sizeof(IMAGE_FILE_HEADER);
        const auto* magic = at<WORD>(optional);
        if (magic != nullptr && *magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
            directories_ = directoriesOf<IMAGE_OPTIONAL_HEADER32>(optional);
        } else if (magic != nullptr && *magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC) {
            directories_ = directoriesOf<IMAGE_OPTIONAL_HEADER64>(optional);
        }
        const size_t sections = optional + file->SizeOfOptionalHeader;
        for (WORD i = 0; i < file->NumberOfSections; ++i) {
            if (const auto* section = at<IMAGE_SECTION_HEADER>(sections + i * sizeof(IMAGE_SECTION_HEADER))) {
                sections_.push_back(*section);
            }
        }
    }

    bool valid() const { return !directories_.empty() && !sections_.empty(); }

    // The library names of the import table and of the delay-load import table, lower case.
    std::vector<std::string> importedLibraries() const
    {
        std::vector<std::string> names;
        for (size_t offset = directoryOffset(IMAGE_DIRECTORY_ENTRY_IMPORT); offset != 0;
             offset += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
            const auto* entry = at<IMAGE_IMPORT_DESCRIPTOR>(offset);
            if (entry == nullptr || entry->Name == 0) {
                break;
            }
            names.push_back(stringAt(entry->Name));
        }
        // The delay-load descriptor: attributes, then the library name's address (ImgDelayDescr).
        for (size_t offset = directoryOffset(IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT); offset != 0;
             offset += 8 * sizeof(DWORD)) {
            const auto* entry = at<DWORD>(offset + sizeof(DWORD));
            if (entry == nullptr || *entry == 0) {
                break;
            }
            names.push_back(stringAt(*entry));
        }
        return names;
    }

private:
    template <typename T>
    const T* at(size_t offset) const
    {
        return offset + sizeof(T) <= bytes_.size() ? reinterpret_cast<const T*>(bytes_.data() + offset) : nullptr;
    }

    template <typename Header>
    std::vector<IMAGE_DATA_DIRECTORY> directoriesOf(size_t offset) const
    {
        const auto* header = at<Header>(offset);
        if (header == nullptr) {
            return {};
        }
        const DWORD count = std::min<DWORD>(header->NumberOfRvaAndSizes, IMAGE_NUMBEROF_DIRECTORY_ENTRIES);
        return std::vector<IMAGE_DATA_DIRECTORY>(header->DataDirectory, header->DataDirectory + count);
    }

    // The file offset of an address of the loaded image; 0 when no section holds it.
    size_t offsetOf(DWORD address) const
    {
        for (const auto& section : sections_) {
            if (address >= section.VirtualAddress && address < section.VirtualAddress + section.SizeOfRawData) {
                return address - section.VirtualAddress + section.PointerToRawData;
            }
        }
        return 0;
    }

    size_t directoryOffset(size_t index) const
    {
        return index < directories_.size() && directories_[index].Size != 0
                   ? offsetOf(directories_[index].VirtualAddress)
                   : 0;
    }

    std::string stringAt(DWORD address) const
    {
        const size_t offset = offsetOf(address);
        std::string text;
        for (size_t i = offset; offset != 0 && i < bytes_.size() && bytes_[i] != '\0'; ++i) {
            text += static_cast<char>(std::tolower(static_cast<unsigned char>(bytes_[i])));
        }
        return text;
    }

    const std::string& bytes_;
    std::vector<IMAGE_DATA_DIRECTORY> directories_;
    std::vector<IMAGE_SECTION_HEADER> sections_;
};

bool known(const std::string& library)
{
    return std::any_of(std::begin(kKnownDlls), std::end(kKnownDlls),
                       [&](const char* name) { return library == name; });
}

TEST(ImportTable, SetupImportsKnownDllsAlone)
{
    const std::string bytes = testfiles::readBytes(testfiles::binDir() + L"Setup.exe");
    const PeFile image(bytes);
    ASSERT_TRUE(image.valid());
    const std::vector<std::string> libraries = image.importedLibraries();
    // The C runtime and kernel32 at least: the table was read.
    EXPECT_NE(libraries.end(), std::find(libraries.begin(), libraries.end(), "kernel32.dll"));
    EXPECT_NE(libraries.end(), std::find(libraries.begin(), libraries.end(), "msvcrt.dll"));
    std::vector<std::string> unknown;
    std::copy_if(libraries.begin(), libraries.end(), std::back_inserter(unknown),
                 [](const std::string& library) { return !known(library); });
    // msi.dll, version.dll and comctl32.dll, which Setup loads itself once the search is restricted.
    EXPECT_EQ(std::vector<std::string>{}, unknown);
}

}  // namespace
