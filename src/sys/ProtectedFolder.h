#pragma once
#include <string>

// The permanent folder and the folders in it hold what Setup runs elevated: only administrators
// and the system may write them, everyone else may read and run what is there, and nothing is
// inherited from the folder above.
namespace ProtectedFolder {

// Creates the folder with that access, and the folder above it when that one is missing too.
// As CreateDirectoryW: true when it was created; false, with GetLastError() set (to
// ERROR_ALREADY_EXISTS when it was there already), when it was not.
bool create(const std::wstring& folder);

}  // namespace ProtectedFolder
