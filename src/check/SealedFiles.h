#pragma once
#include <string>
#include <vector>

namespace SealedFiles {

// The names of the files that the seal of the program beside a setup file records ("Setup.exe"
// beside "Setup.ini"); empty when there is no such program, or it carries no intact seal.
std::vector<std::wstring> besideSetupFile(const std::wstring& setupFilePath);

}  // namespace SealedFiles
