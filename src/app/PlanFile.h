#pragma once
#include <string>

namespace PlanFile {

// Writes `text` to `path` in UTF-8 (without a byte-order mark), replacing what was there. False,
// with GetLastError() set, when it cannot.
bool write(const std::wstring& path, const std::wstring& text);

}  // namespace PlanFile
