/*
 * Builds an offline copy of the suite. write makes the target folder and copies the running
 * program. It then gathers the setup file, the libraries and every item's files and cabinets from
 * the install, uninstall and repair sections, and places each one. A file comes from the copy the
 * seal guard holds, else from Setup's own folder, and is checked against the seal's digest or the
 * item's sha256. A file on neither, with a url, is downloaded and verified instead. Each failure
 * goes through fail, which keeps the first exit code that write returns.
 */
#include "app/SuiteLayout.h"

#include "base/FullPath.h"
#include "base/SealRecord.h"
#include "base/TextCase.h"
#include "log/CLog.h"
#include "log/Format.h"
#include "sequencer/ItemFiles.h"
#include "sequencer/ShownFetch.h"
#include "setupfile/CFileParser.h"
#include "sys/MsiApi.h"
#include "sys/RunningImage.h"
#include "sys/SealedFile.h"
#include "sys/WholeFileCopy.h"

#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

namespace {

const wchar_t* const kLayout = L"SuiteLayout::write";

std::wstring fileNameOf(const std::wstring& path)
{
    // With no backslash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
    // returned.
    return path.substr(path.find_last_of(L'\\') + 1);
}

bool isFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // A missing path and a directory both count as not a file.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The file's SHA-256, read through one handle; nothing when it cannot be read.
std::optional<Sha256::Digest> hashOf(const std::wstring& path)
{
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) {
        return std::nullopt;
    }
    unsigned long long size = 0;
    return Sha256::ofFile(file.get(), size);
}

// The exit code of a medium that lacks a file that could not be fetched.
int exitCodeOf(download::Status status)
{
    switch (status) {
    case download::Status::WrongHash: return 577;
    case download::Status::DiskFull: return 112;
    case download::Status::Cancelled: return 1602;
    // Any other status maps to 1612: a file that is neither on the medium nor fetched.
    default: return 1612;
    }
}

}  // namespace

SuiteLayout::SuiteLayout(std::wstring folder, const SealGuard& seal)
    : folder_(withBackslash(std::move(folder))), seal_(seal)
{
    const std::wstring program = RunningImage::process().path();
    // The trailing backslash is kept, so file names can be appended directly.
    medium_ = program.substr(0, program.find_last_of(L'\\') + 1);
}

int SuiteLayout::write()
{
    SETUP_LOGF(kLayout, L"==> Writing the suite's medium into %s", folder_.c_str());
    // The trailing backslash is cut off for SHCreateDirectoryExW, which also makes any missing
    // parent folders.
    const int created = SHCreateDirectoryExW(nullptr, folder_.substr(0, folder_.size() - 1).c_str(), nullptr);
    // A folder or file already standing there is accepted; any other error ends the layout with
    // 1603 before anything is copied.
    if (created != ERROR_SUCCESS && created != ERROR_ALREADY_EXISTS && created != ERROR_FILE_EXISTS) {
        fail(1603, Format(L"ERROR: The folder %s cannot be made (Windows error code %d)", folder_.c_str(), created));
        return exitCode_;
    }
    // If the program itself cannot be copied, no other file is tried.
    if (copyProgram()) {
        for (const File& file : suiteFiles()) {
            // Other failures are recorded and the loop goes on, so each missing file is logged;
            // only a recorded code of 1602 stops it.
            if (!place(file) && exitCode_ == 1602) {
                break;  // the person cancelled: nothing more is fetched
            }
        }
    }
    SETUP_LOG(kLayout, exitCode_ == 0 ? L"<== Every file of the suite is in " + folder_ + L", verified"
                                      : Format(L"<== The medium is not complete: exit code %d", exitCode_));
    return exitCode_;
}

// The program as it runs (its seal with it), from the handle held since the start.
bool SuiteLayout::copyProgram()
{
    const RunningImage& image = RunningImage::process();
    const std::wstring target = folder_ + fileNameOf(image.path());
    if (image.held() ? CopyWholeFile(image.handle(), target) : CopyWholeFile(image.path(), target)) {
        SETUP_LOGF(kLayout, L"Copied: %s", target.c_str());
        return true;
    }
    fail(1603, Format(L"ERROR: %s cannot be written (Windows error code %u)", target.c_str(),
                      static_cast<unsigned>(GetLastError())));
    return false;
}

// The setup file, the libraries, and each item's files (its program or package, the transforms,
// patches and cabinets a package takes from the suite's folder), each once.
std::vector<SuiteLayout::File> SuiteLayout::suiteFiles() const
{
    std::vector<File> files;
    std::vector<std::wstring> upperNames;
    // Names are compared upper-cased, so setup.ini and SETUP.INI count once. The first File added
    // for a name keeps its url and sha256.
    auto add = [&files, &upperNames](const File& file) {
        const std::wstring upper = textcase::upper(file.name);
        for (const std::wstring& known : upperNames) {
            if (known == upper) {
                return;
            }
        }
        upperNames.push_back(upper);
        files.push_back(file);
    };
    const std::wstring setupFile = fileNameOf(CFileParser::IniFileNameFor(RunningImage::process().path()));
    // The setup file and the libraries carry no url or hash; only a seal entry can verify them.
    add(File{setupFile, L"", L""});
    for (const wchar_t* library : SealGuard::kLibraries) {
        add(File{library, L"", L""});
    }
    CFileParser& parser = CFileParser::getInstance();
    parser.ParseIniFile();
    // Items of the uninstall and repair sections are gathered too; a file shared with the install
    // section is added once.
    for (const EventMap& section : {parser.GetInstallMap(), parser.GetUnInstallMap(), parser.GetRepairMap()}) {
        for (const auto& item : section) {
            // The entry keyed 0 is skipped; only the others are read as items.
            if (item.first == 0) {
                continue;
            }
            const ItemOptions options = ItemOptions::read(section, item.first);
            for (const std::wstring& name : sequencer::itemFilesOf(options)) {
                if (SealRecord::isSafeName(name)) {
                    // Only the item's exec file gets the item's url and sha256. Its other files
                    // can only be copied, never fetched.
                    add(name == options.exec ? File{name, options.url, options.sha256} : File{name, L"", L""});
                }
            }
            // Cabinets are listed only when the package is on the medium, since the listing is
            // asked of that file.
            if (!options.exec.empty() && isFile(medium_ + options.exec)) {
                for (const std::wstring& cabinet : MsiApi::suiteCabinets(medium_, options.exec)) {
                    if (SealRecord::isSafeName(cabinet)) {
                        add(File{cabinet, L"", L""});
                    }
                }
            }
        }
    }
    return files;
}

bool SuiteLayout::place(const File& file)
{
    // What the seal's check held (a sealed suite's files as checked), else the file on the medium.
    const std::wstring held = seal_.heldPath(file.name);
    const std::wstring source = held.empty() ? medium_ + file.name : held;
    // A source on disc always wins over the url; the url is used only when no file is found.
    if (isFile(source)) {
        return copyFromMedium(file, source);
    }
    if (!file.url.empty()) {
        return fetch(file);
    }
    fail(1612, L"ERROR: " + file.name + L" is not on the medium and no url says where to fetch it");
    return false;
}

std::optional<Sha256::Digest> SuiteLayout::expectedHash(const File& file) const
{
    // The seal's digest is preferred. With neither digest, copyFromMedium copies without checking
    // and fetch refuses the file.
    if (const SealEntry* sealed = seal_.entryOf(file.name)) {
        return sealed->digest;
    }
    return Sha256::fromHex(file.sha256);
}

bool SuiteLayout::copyFromMedium(const File& file, const std::wstring& source)
{
    const std::optional<Sha256::Digest> expected = expectedHash(file);
    if (expected) {
        const std::optional<Sha256::Digest> actual = hashOf(source);
        // A source that cannot be read counts as a mismatch: 577.
        if (!actual || *actual != *expected) {
            fail(577, L"ERROR: " + source + L" is not the suite's file (its SHA-256 is not the one expected)");
            return false;
        }
    }
    const std::wstring target = folder_ + file.name;
    // Makes the folder for a name that has a subfolder. The result is ignored, because a failure
    // shows up in the copy that follows.
    SHCreateDirectoryExW(nullptr, target.substr(0, target.find_last_of(L'\\')).c_str(), nullptr);
    if (!CopyWholeFile(source, target)) {
        fail(1603, Format(L"ERROR: %s cannot be copied to %s (Windows error code %u)", source.c_str(), target.c_str(),
                          static_cast<unsigned>(GetLastError())));
        return false;
    }
    SETUP_LOG(kLayout, (expected ? L"Copied and verified: " : L"Copied: ") + target);
    return true;
}

bool SuiteLayout::fetch(const File& file)
{
    const std::optional<Sha256::Digest> expected = expectedHash(file);
    // A download is never kept unverified: without a digest, nothing is fetched.
    if (!expected) {
        fail(1612, L"ERROR: " + file.name + L" is not on the medium and its SHA-256 is not known (no sha256, no seal): "
                                             L"it is not fetched from " + file.url);
        return false;
    }
    download::Request request;
    request.url = file.url;
    request.target = folder_ + file.name;
    request.expected = *expected;
    if (const SealEntry* sealed = seal_.entryOf(file.name)) {
        // Only a sealed file passes an expected size to the download.
        request.expectedSize = sealed->size;
    }
    const download::Result fetched =
        sequencer::fetchShown(request, CFileParser::getInstance().GetSetting(L"app_name"), file.name);
    if (fetched.status == download::Status::Verified) {
        SETUP_LOGF(kLayout, L"Fetched and verified: %s", request.target.c_str());
        return true;
    }
    // Any status but Verified fails, with its code from exitCodeOf.
    fail(exitCodeOf(fetched.status), L"ERROR: " + file.name + L": " + sequencer::fetchFailure(request, fetched));
    return false;
}

// The first failure decides the exit code; every one is logged.
void SuiteLayout::fail(int exitCode, const std::wstring& line)
{
    SETUP_LOG(kLayout, line);
    // Later failures are logged but never replace the first code.
    if (exitCode_ == 0) {
        exitCode_ = exitCode;
    }
}
