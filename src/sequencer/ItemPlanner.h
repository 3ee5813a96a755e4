#pragma once
#include "exec/Detection.h"
#include "sequencer/RunPlan.h"
#include "setupfile/ItemOptions.h"

#include <functional>
#include <string>

namespace sequencer {

// What the run knows of the section when it decides on one of its items.
struct SectionContext {
    int state = 0;           // the section: STATE_INSTALL, STATE_UNINSTALL or STATE_REPAIR
    bool windows64 = false;  // Windows is 64-bit
};

// Looks for a component on the machine (detection::detect, or a stand-in in tests).
using Detector = std::function<detection::Finding(const std::wstring& condition, bool item64Bit)>;

// The decision on one item: skipped for its bitness (its condition is not looked at then), or for
// what its condition found — an install or repair item whose component is present, a removal item
// whose component is absent, is not started — or run. A condition that cannot be decided never
// skips an item: it runs, and the plan says why the condition failed.
ItemPlan planItem(int number, const ItemOptions& options, const SectionContext& context, const Detector& detect);

// An item the run does not reach for a reason of the sequence's own (not among the failed items
// run again, before the position a resumed sequence stands at).
ItemPlan skippedItem(int number, const ItemOptions& options, SkipReason reason);

// What an item's restart option asks for: "always" (TRUE), "auto" (AUTO: when Windows has file
// operations pending) or "none".
std::wstring restartAskedBy(const RebootOption& option);

}  // namespace sequencer
