#pragma once
#include <string>
#include <vector>

// The process's command line split by the usual Windows rules; the first is the program as it
// was started. Empty when the line cannot be split.
std::vector<std::wstring> CommandLineArguments();
// A command line (such as a run-once entry's) split the same way.
std::vector<std::wstring> SplitCommandLine(const std::wstring& line);
