// Self-copy of Setup to its permanent folder, and the removal of that folder.
#include "sys/CWinUtils.h"

#include "log/CLog.h"
#include "log/Format.h"
#include "setupfile/CFileParser.h"
#include "base/ScopedHandle.h"
#include "sys/FolderRemoval.h"
#include "sys/InstallerFolder.h"
#include "sys/PendingFileOperations.h"
#include "sys/ProtectedFolder.h"
#include "sys/RunningImage.h"
#include "sys/SealGuard.h"
#include "sys/WholeFileCopy.h"

#include <windows.h>
#include <shlwapi.h>

#include <utility>
#include <vector>

namespace {

// Everything before the last backslash; empty when there is none. For example, "C:\Dl\Setup.exe"
// gives "C:\Dl".
std::wstring upToLastBackslash(const std::wstring& path)
{
    const size_t slash = path.rfind(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// The last backslash and what follows it, so the result can be appended to a folder to form a
// path; the whole path when there is no backslash. For example, "C:\Dl\Setup.exe" gives
// "\Setup.exe".
std::wstring fromLastBackslash(const std::wstring& path)
{
    const size_t slash = path.rfind(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash);
}

// Replaces each destination's attributes with archive alone, which clears read-only, hidden and
// system. Results are not checked, so a destination that does not exist yet is passed over
// silently.
void setArchiveAttribute(const std::vector<std::pair<std::wstring, std::wstring>>& copies)
{
    for (const auto& copy : copies) {
        SetFileAttributesW(copy.second.c_str(), FILE_ATTRIBUTE_ARCHIVE);
    }
}

}  // namespace

std::wstring CWinUtils::ProgramPath()
{
    // The first command-line argument, as CFileParser parses it.
    return CFileParser::ProgramArgument();
}

std::wstring CWinUtils::GetApplicationDestinationDir()
{
    const std::wstring windows = InstallerFolder::WindowsDirectory();
    // An unknown Windows folder yields an empty folder instead of a guess.
    if (windows.empty()) {
        return std::wstring();
    }
    SETUP_LOG(L"CWinUtils::GetApplicationDestinationDir", L"Windows dir:");
    SETUP_LOG(L"CWinUtils::GetApplicationDestinationDir", windows);
    return suite_.permanentFolderIn(windows);
}

std::wstring CWinUtils::GetApplicationDestinationPath()
{
    const wchar_t* const fn = L"CWinUtils::GetApplicationDestinationPath";
    const std::wstring path = GetApplicationDestinationDir() + L"\\Setup.exe";
    SETUP_LOGF(fn, L"Finding destination path: %s", path.c_str());
    // The file's existence is only logged; the path is returned either way.
    SETUP_LOG(fn, (PathFileExistsW(path.c_str()) ? L"Found path: " : L"Not found path: ") + path);
    return path;
}

std::wstring CWinUtils::GetApplicationSourceDir()
{
    // Empty when the program path has no backslash.
    return upToLastBackslash(ProgramPath());
}

bool CWinUtils::CopyApplication()
{
    const wchar_t* const fn = L"CWinUtils::CopyApplication";
    const std::wstring program = ProgramPath();
    const std::wstring source = upToLastBackslash(program);
    const std::wstring destination = GetApplicationDestinationDir();
    // Setup already runs from the permanent folder, so there is nothing to copy, and that counts
    // as success.
    if (source == destination) {
        SETUP_LOG(fn, L"Cannot copy Corvane files to itself");
        return true;
    }
    const std::wstring fileName = fromLastBackslash(program);
    // The program must be the first pair, because the loop recognises it by its address. The setup
    // file's destination name is derived from the program's file name, so it lands beside the
    // copied program.
    const std::vector<std::pair<std::wstring, std::wstring>> copies = {
        {program, destination + fileName},
        {source + L"\\Ombrisk.dll", destination + L"\\Ombrisk.dll"},
        {source + L"\\Pictavo.dll", destination + L"\\Pictavo.dll"},
        {CFileParser::IniFileNameFor(program), destination + CFileParser::IniFileNameFor(fileName)},
    };
    // A folder that already exists is accepted. Any other failure ends the call before anything is
    // copied.
    if (ProtectedFolder::create(destination)) {
        SETUP_LOG(fn, L"Directory succesfully created");
    } else if (GetLastError() == ERROR_ALREADY_EXISTS) {
        SETUP_LOG(fn, L"Directory already exists.");
    } else {
        SETUP_LOGF(fn, L"CreateDirectory returned error code %d, returning false", static_cast<int>(GetLastError()));
        return false;
    }
    // Attributes are set before copying, for files left by an earlier copy, and again afterwards,
    // for the new ones.
    setArchiveAttribute(copies);
    // The program is copied from the file held since the start: the program that runs.
    const RunningImage& image = RunningImage::process();
    int failures = 0;
    const SealGuard& seal = SealGuard::process();
    for (const auto& copy : copies) {
        // The destination's file name, without its backslash, is looked up in SealGuard's cache. A
        // cached file is not copied again.
        if (seal.cached(fromLastBackslash(copy.second).substr(1))) {
            continue;  // the verified copy is in place already
        }
        SETUP_LOGF(fn, L"Copying file from %s to %s", copy.first.c_str(), copy.second.c_str());
        // The program is copied through the handle RunningImage holds when it has one. Otherwise,
        // like every other file, it is copied by path.
        const bool self = &copy == &copies.front() && image.held();
        if (!(self ? CopyWholeFile(image.handle(), copy.second) : CopyWholeFile(copy.first, copy.second))) {
            SETUP_LOGF(fn, L"Failed to copy %s to %s (error code: %d)", copy.first.c_str(), copy.second.c_str(),
                                 static_cast<int>(GetLastError()));
            // A failure does not stop the loop: the rest are still copied, and the call returns
            // false if any copy failed.
            ++failures;
        }
    }
    setArchiveAttribute(copies);
    return failures == 0;
}

bool CWinUtils::DeleteApplication()
{
    const wchar_t* const fn = L"CWinUtils::DeleteApplication";
    const std::wstring dir = GetApplicationDestinationDir();
    SETUP_LOGF(fn, L"Deleting application from: %s", dir.c_str());
    // Leaves the folder first, because a current directory inside it would keep it from being
    // removed.
    leaveFolder(dir);
    int queued = 0;
    for (const FolderRemoval::Entry& entry : FolderRemoval::remove(dir)) {
        // An entry is either deleted now, or queued for the next restart together with the error
        // that prevented its deletion.
        if (!entry.queued) {
            SETUP_LOGF(fn, L"Deleted: %s", entry.path.c_str());
            continue;
        }
        ++queued;
        SETUP_LOGF(fn, L"Delete file (during next reboot...): %s (Windows error code %u)",
                             entry.path.c_str(), static_cast<unsigned>(entry.error));
    }
    SETUP_LOG(fn, queued == 0 ? std::wstring(L"The permanent folder is gone")
                              : Format(L"%d entries of the permanent folder (what this run holds, and the "
                                       L"folders that hold them) go at the next restart",
                                       queued));
    // Entries queued for the restart do not count as failure.
    return true;
}

bool CWinUtils::CancelApplicationDeletion()
{
    const wchar_t* const fn = L"CWinUtils::CancelApplicationDeletion";
    const std::wstring dir = GetApplicationDestinationDir();
    std::vector<std::wstring> cancelled;
    long error = 0;
    // Collects the paths below dir whose queued deletion was cancelled. Returns false, with the
    // error, when the queue could not be read or written.
    if (!PendingFileOperations::cancelBelow(dir, cancelled, error)) {
        SETUP_LOGF(fn, L"ERROR: The deletions queued for the next restart could not be read or written (error "
                             L"code %d); what an earlier removal queued in %s may go at the next restart",
                             static_cast<int>(error), dir.c_str());
        return false;
    }
    for (const std::wstring& path : cancelled) {
        SETUP_LOGF(fn, L"Deletion at the next restart cancelled: %s", path.c_str());
    }
    return true;
}

// A folder that is the current directory of a running program cannot be removed.
void CWinUtils::leaveFolder(const std::wstring& dir)
{
    wchar_t current[MAX_PATH + 1] = {};
    // On success the length excludes the terminating null and is at most MAX_PATH. When the buffer
    // is too small, the required size is returned instead, so anything above MAX_PATH means the
    // path did not fit, and 0 means failure.
    const DWORD length = GetCurrentDirectoryW(MAX_PATH + 1, current);
    if (length == 0 || length > MAX_PATH || !PendingFileOperations::isBelow(current, dir)) {
        return;
    }
    // The Windows folder lies outside the permanent folder. The result is not checked.
    SetCurrentDirectoryW(InstallerFolder::WindowsDirectory().c_str());
}
