#pragma once
#include "sequencer/RunPlan.h"

#include <string>

namespace sequencer {

// The plan as a JSON object: suite, version, mode, section, refusal (null or its exit code and
// reason), the items (number, name, file, action, reason, detect, found, restart) and exitCode.
std::wstring planJson(const RunPlan& plan);

}  // namespace sequencer
