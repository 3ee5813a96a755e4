#pragma once
#include <windows.h>

#include <string>
#include <vector>

// Removing a folder with everything in it, as far as Windows lets a running program: what is in
// use (the running program, a library it has loaded) cannot go now and is queued for deletion at
// the next restart, and so is every folder that still holds something.
namespace FolderRemoval {

struct Entry {
    std::wstring path;
    bool queued = false;  // left for the next restart
    DWORD error = 0;      // why it could not go now
};

// Every file and folder met, each folder after what it held, the folder itself last. Folders that
// are links are removed as links, never entered. A folder that does not exist gives nothing.
std::vector<Entry> remove(const std::wstring& folder);

}  // namespace FolderRemoval
