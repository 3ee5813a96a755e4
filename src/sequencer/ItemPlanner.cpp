/*
 * Builds the plan entry for one item of a section, choosing run or skip from its bitness and its
 * detection condition. itemOf fills the number, name, file and restart that every entry shares.
 */
#include "sequencer/ItemPlanner.h"

#include "base/SequencerStates.h"
#include "base/TextCase.h"
#include "sequencer/SequencerDecisions.h"

namespace sequencer {

std::wstring restartAskedBy(const RebootOption& option)
{
    // Compared in upper case, so "True" and "auto" match; any other text, such as "False" or an
    // empty value, asks for no restart.
    const std::wstring upper = textcase::upper(option.text());
    if (upper == L"TRUE") {
        return L"always";
    }
    return upper == L"AUTO" ? L"auto" : L"none";
}

namespace {

ItemPlan itemOf(int number, const ItemOptions& options)
{
    ItemPlan plan;
    plan.number = number;
    plan.name = options.name;
    plan.file = options.exec;
    plan.restart = restartAskedBy(options.reboot);
    return plan;
}

}  // namespace

ItemPlan skippedItem(int number, const ItemOptions& options, SkipReason reason)
{
    ItemPlan plan = itemOf(number, options);
    plan.action = ItemAction::Skip;
    plan.reason = reason;
    return plan;
}

ItemPlan planItem(int number, const ItemOptions& options, const SectionContext& context, const Detector& detect)
{
    // Bitness is tested first, so the detector is never called for an item skipped for its
    // bitness.
    if (bitnessSkipOf(options.only64Bit, options.only32Bit, context.windows64) != BitnessSkip::None) {
        return skippedItem(number, options, SkipReason::Bitness);
    }
    ItemPlan plan = itemOf(number, options);
    plan.detect = options.detect;
    if (options.detect.empty()) {
        return plan;
    }
    const detection::Finding finding = detect(options.detect, options.only64Bit);
    plan.found = finding.found;
    plan.detectError = finding.error;
    // A repair is not a removal, so a present component skips a repair item just as it skips an
    // install item. An undecided presence matches neither branch, and the item runs.
    const bool removing = context.state == STATE_UNINSTALL;
    if (finding.presence == detection::Presence::Present && !removing) {
        plan.action = ItemAction::Skip;
        plan.reason = SkipReason::Present;
    } else if (finding.presence == detection::Presence::Absent && removing) {
        plan.action = ItemAction::Skip;
        plan.reason = SkipReason::Absent;
    }
    return plan;
}

}  // namespace sequencer
