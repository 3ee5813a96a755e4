#pragma once
#include <string>

// A text as a double-quoted YAML scalar: quotes, backslashes and control characters escaped,
// every other character (unicode included) kept as it is.
std::wstring yamlString(const std::wstring& text);
