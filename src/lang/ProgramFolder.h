#pragma once
#include "base/ScopedHandle.h"

#include <string>

// Files that ship beside the running program. Libraries are always loaded by their full path
// there, never by bare name, so that a file of the same name in the current folder or the
// download folder is never picked up in their place.
namespace ProgramFolder {

// The folder of the running program, with a trailing backslash.
std::wstring path();

// The full path of a file in that folder; empty when the folder is unknown (never a bare name).
// A file given another place (useFile) is taken from there.
std::wstring fileBeside(const std::wstring& fileName);

// Takes the file of that name from `path` from now on: the checked copy of a sealed suite's file.
void useFile(const std::wstring& fileName, const std::wstring& path);

// Maps a resource library of that folder for its resources alone (none of its code runs); null
// when it fails.
UniqueLibrary loadResourceLibrary(const std::wstring& fileName);

}  // namespace ProgramFolder
