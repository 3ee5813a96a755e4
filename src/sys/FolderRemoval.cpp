/*
 * Deletes a folder tree depth first. removeTree lists each folder's entries, descends into real
 * subfolders, and hands files, links and finally the emptied folder itself to removeOne. removeOne
 * tries the deletion and records each success, and each failure it queues for restart, in the one
 * entries vector shared by the whole walk. Entries that turn out to be gone already get no record.
 */
#include "sys/FolderRemoval.h"

#include "base/ScopedHandle.h"

namespace FolderRemoval {

namespace {

bool gone(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

void removeOne(const std::wstring& path, bool folder, std::vector<Entry>& entries)
{
    // Attributes such as read-only would make the deletion below fail, so they are cleared first.
    SetFileAttributesW(path.c_str(), folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL);
    if (folder ? RemoveDirectoryW(path.c_str()) : DeleteFileW(path.c_str())) {
        entries.push_back(Entry{path, false, 0});
        return;
    }
    const DWORD error = GetLastError();
    // Something already removed, or never there, gives no entry, so a top folder that does not
    // exist yields an empty result.
    if (gone(error)) {
        return;
    }
    // The entry keeps the error of the failed deletion, not any result of this queuing.
    MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    entries.push_back(Entry{path, true, error});
}

void removeTree(const std::wstring& folder, std::vector<Entry>& entries)
{
    WIN32_FIND_DATAW found;
    UniqueFind find(FindFirstFileW((folder + L"\\*").c_str(), &found));
    if (find) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") {
                continue;
            }
            const std::wstring path = folder + L"\\" + name;
            const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            // Reparse-point folders (junctions, symbolic links) go to removeOne and are deleted as
            // links, so the walk never enters what they point to.
            if (isFolder && (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
                removeTree(path, entries);
            } else {
                removeOne(path, isFolder, entries);
            }
        } while (FindNextFileW(find.get(), &found));
    }
    // Closed here so that no handle of this walk is still open on the folder when it is removed.
    find.reset();
    removeOne(folder, true, entries);
}

}  // namespace

std::vector<Entry> remove(const std::wstring& folder)
{
    std::vector<Entry> entries;
    // An empty path would make the search pattern "\*", the root of the current drive, so it gives
    // nothing instead.
    if (!folder.empty()) {
        removeTree(folder, entries);
    }
    return entries;
}

}  // namespace FolderRemoval
