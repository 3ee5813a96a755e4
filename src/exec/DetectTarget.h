#pragma once
#include "exec/DetectCondition.h"

#include <string>

namespace detection {

// Reads what a condition of `condition.kind` looks for into `condition`: a registry root, key
// and value ("HKLM\Key\Value", "HKLM\Key\" for the key, "HKLM\Key\\" for its default value), a
// full file path, or a GUID in braces. Why it cannot be read; empty when it can.
std::wstring readTarget(const std::wstring& target, Condition& condition);

}  // namespace detection
