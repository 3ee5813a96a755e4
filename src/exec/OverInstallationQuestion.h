#pragma once
#include <functional>

// Asked before an item removes an installed product during an installation: true to remove it.
// The sequencer hands in the user's question; without one, nothing is removed.
using OverInstallationQuestion = std::function<bool()>;
