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
std::wstring fileBeside(const std::wstring& fileName);

// Maps a resource library of that folder for its resources alone (none of its code runs); null
// when it fails.
UniqueLibrary loadResourceLibrary(const std::wstring& fileName);

}  // namespace ProgramFolder
