#pragma once
#include "setupfile/ItemOptions.h"

#include <string>
#include <vector>

namespace sequencer {

// The files an item takes from the suite's folder: its program or package, and the transforms
// and patches that a package's arguments name there.
std::vector<std::wstring> itemFilesOf(const ItemOptions& options);

}  // namespace sequencer
