// The verified copies of a sealed suite in the permanent folder: put in place when the run goes
// ahead, deleted when it does not.
#include "sys/SealGuard.h"

#include "log/Format.h"
#include "sys/ProtectedFolder.h"

SealGuard::~SealGuard()
{
    discardCopies();
}

// A folder of the cache made by this run is removed with the copies when the run does not go
// ahead. One that cannot be made shows as the copy into it failing.
void SealGuard::makeFolder(const std::wstring& folder)
{
    if (ProtectedFolder::create(folder)) {
        madeFolders_.push_back(folder);
    }
}

void SealGuard::discardCopies()
{
    for (auto held = held_.begin(); held != held_.end();) {
        if (held->placedPath.empty() || held->path == held->placedPath) {
            ++held;
            continue;
        }
        held->file.reset();
        // One still mapped (a resource library in use) goes at the next restart.
        if (!DeleteFileW(held->path.c_str())) {
            MoveFileExW(held->path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
        }
        held = held_.erase(held);
    }
    for (auto folder = madeFolders_.rbegin(); folder != madeFolders_.rend(); ++folder) {
        RemoveDirectoryW(folder->c_str());
    }
    madeFolders_.clear();
}

bool SealGuard::commitCache(std::vector<std::wstring>& lines)
{
    int placed = 0;
    for (Held& held : held_) {
        if (held.placedPath.empty() || held.path == held.placedPath) {
            continue;
        }
        held.file.reset();
        SetFileAttributesW(held.placedPath.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!MoveFileExW(held.path.c_str(), held.placedPath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            const DWORD error = GetLastError();
            held.file = SealedFile::openHeld(held.path);
            lines.push_back(Format(L"ERROR: The verified copy %s could not be put in place as %s: Windows error code %u",
                                   held.path.c_str(), held.placedPath.c_str(), static_cast<unsigned>(error)));
            return false;
        }
        held.path = held.placedPath;
        held.file = SealedFile::openHeld(held.path);
        if (!held.file) {
            lines.push_back(Format(L"ERROR: The verified copy %s could not be held: Windows error code %u",
                                   held.path.c_str(), static_cast<unsigned>(GetLastError())));
            return false;
        }
        ++placed;
    }
    if (placed > 0) {
        lines.push_back(Format(L"Verified copies put in place in the permanent folder: %d files, held unchanged "
                               L"while Setup runs",
                               placed));
    }
    // The folders hold the installed suite now.
    madeFolders_.clear();
    return true;
}
