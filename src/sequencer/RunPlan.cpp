/*
 * Turns the plan's mode and skip reasons into the short names a written plan uses. Each switch
 * names every enumerator and lets the none value fall through to the text after it.
 */
#include "sequencer/RunPlan.h"

namespace sequencer {

const wchar_t* modeName(PlanMode mode)
{
    switch (mode) {
    case PlanMode::Install: return L"install";
    case PlanMode::Uninstall: return L"uninstall";
    case PlanMode::Repair: return L"repair";
    case PlanMode::Resume: return L"resume";
    case PlanMode::RerunFailed: return L"rerunFailed";
    case PlanMode::Maintenance: return L"maintenance";
    case PlanMode::Nothing: break;
    }
    // PlanMode::Nothing, and any value outside the enumerators, reads as "nothing".
    return L"nothing";
}

const wchar_t* reasonName(SkipReason reason)
{
    switch (reason) {
    case SkipReason::Present: return L"present";
    case SkipReason::Absent: return L"absent";
    case SkipReason::Bitness: return L"bitness";
    case SkipReason::NotFailed: return L"notFailed";
    case SkipReason::Done: return L"done";
    case SkipReason::None: break;
    }
    // SkipReason::None, and any value outside the enumerators, gives an empty name.
    return L"";
}

}  // namespace sequencer
