#pragma once
#include <string>
#include <vector>

// The process's command line split by the usual Windows rules; the first is the program as it
// was started. Empty when the line cannot be split.
std::vector<std::wstring> CommandLineArguments();
