#pragma once
#include <string>

// The full path of a file name as Windows resolves it now (relative to the current directory);
// the name itself when Windows cannot resolve it.
std::wstring FullPath(const std::wstring& fileName);

// A folder's path ending with one backslash; an empty path stays empty.
std::wstring withBackslash(std::wstring folder);
