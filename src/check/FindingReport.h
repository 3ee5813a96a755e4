#pragma once
#include "check/Finding.h"

#include <string>
#include <vector>

// The findings as text: one line each in the form compilers use, or a JSON array for tools.
namespace FindingReport {

// file:line: severity: message
std::wstring line(const std::wstring& file, const Finding& finding);
// [{"file": ..., "line": ..., "severity": ..., "key": ..., "message": ...}, ...]
std::wstring json(const std::wstring& file, const std::vector<Finding>& findings);
// The text as a JSON string, quotation marks included.
std::wstring jsonString(const std::wstring& text);

}  // namespace FindingReport
