#pragma once
#include "exec/DetectSighting.h"

#include <string>

namespace detection {

// Looks at the file (or folder) of a file condition after expanding the environment variables in
// its path; with `withVersion`, reads the file version of its version resource. `realSystemFolder`
// turns file-system redirection off meanwhile, for an item that is 64-bit only.
Sighting lookAtFile(const std::wstring& path, bool withVersion, bool realSystemFolder);

}  // namespace detection
