#pragma once
#include <string>

// Where Setup's permanent folder is: below the Windows Installer folder (the folder itself is the
// suite's: SuiteIdentity::permanentFolderIn).
namespace InstallerFolder {

// The Windows directory (at most 261 characters); empty when it cannot be read.
std::wstring WindowsDirectory();
// The last component of the program's path as its first command-line argument gives it.
std::wstring ProgramFileName();

}  // namespace InstallerFolder
