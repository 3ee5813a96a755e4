#pragma once
#include "check/SetupFileModel.h"

#include <string>

// How the findings quote a line: the key as written and its value, and, where the constants
// changed it, the value Setup reads.
namespace EntryText {

// "value" or "value" (read as "substituted value").
std::wstring value(const SetupEntry& entry);
// key "value" ...
std::wstring keyAndValue(const SetupEntry& entry);

}  // namespace EntryText
