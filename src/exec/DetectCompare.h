#pragma once
#include "exec/DetectCondition.h"
#include "exec/DetectSighting.h"
#include "exec/Detection.h"

// The verdict on what a probe saw, without looking at the machine.
namespace detection {

// Present when what was seen is there and the comparison (if any) holds; Absent when it is not
// there or the comparison does not hold; Undecidable when it could not be looked at or cannot be
// compared with the comparand.
Finding judge(const Sighting& sighting, const Comparison& comparison);

}  // namespace detection
