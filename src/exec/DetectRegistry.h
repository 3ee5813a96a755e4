#pragma once
#include "exec/DetectCondition.h"
#include "exec/DetectSighting.h"

namespace detection {

// Looks at the key or value a registry condition names, through `view` (0, KEY_WOW64_32KEY or
// KEY_WOW64_64KEY).
Sighting lookInRegistry(const Condition& condition, REGSAM view);

// The view flag for a registry condition of an item that is 64-bit only or not: none on 32-bit
// Windows (Windows 2000 refuses them), else the view the condition names or the item's.
REGSAM registryView(View view, bool item64Bit, bool windows64Bit);

}  // namespace detection
