// The decision on each item, as values: from its options and what its condition finds, with a
// stand-in for the machine; and the plan as JSON.
#include "base/SequencerStates.h"
#include "sequencer/ItemPlanner.h"
#include "sequencer/ItemStep.h"
#include "sequencer/PlanText.h"
#include "support/FlatJson.h"

#include <gtest/gtest.h>

namespace {

using detection::Presence;
using sequencer::ItemAction;
using sequencer::SkipReason;

struct Case {
    const char* name;
    int state;
    bool windows64;
    bool only64Bit;
    const wchar_t* detect;
    Presence presence;  // what the stand-in finds
    ItemAction action;
    SkipReason reason;
    bool looked;  // the condition was looked at
};

// Lets gtest print a failing row by its name rather than as raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class PlanOfAnItem : public testing::TestWithParam<Case> {};

TEST_P(PlanOfAnItem, FollowsBitnessThenWhatItsConditionFinds)
{
    const Case& c = GetParam();
    ItemOptions options;
    options.name = L"Runtime";
    options.exec = L"vc_redist.x86.exe";
    options.detect = c.detect;
    options.only64Bit = c.only64Bit;
    options.reboot = RebootOption(L"auto");
    bool looked = false;
    bool lookedAs64 = false;
    const sequencer::Detector detect = [&](const std::wstring& condition, bool item64Bit) {
        looked = true;
        lookedAs64 = item64Bit;
        EXPECT_EQ(c.detect, condition);
        return detection::Finding{c.presence, L"v14.40.33810", c.presence == Presence::Undecidable ? L"unknown root" : L""};
    };

    // The item number 3 passed here must come back unchanged in plan.number. The section context
    // carries the section's state and whether Windows is 64-bit.
    const sequencer::ItemPlan plan = sequencer::planItem(3, options, sequencer::SectionContext{c.state, c.windows64}, detect);

    EXPECT_EQ(c.action, plan.action);
    EXPECT_EQ(c.reason, plan.reason);
    EXPECT_EQ(c.looked, looked);
    // The detector is asked with item64Bit true only for a 64-bit-only item whose condition was
    // looked at. Every other item that is looked at is asked with false.
    EXPECT_EQ(c.looked && c.only64Bit, lookedAs64);
    EXPECT_EQ(3, plan.number);
    EXPECT_EQ(L"auto", plan.restart);
    // found holds the detector's version only when it ran. With no condition (NoConditionRuns) or
    // a bitness skip (OtherBitnessIsNotLookedAt) it stays empty.
    EXPECT_EQ(c.looked ? L"v14.40.33810" : L"", plan.found);
    EXPECT_EQ(c.looked && c.presence == Presence::Undecidable, !plan.detectError.empty());
}

const wchar_t kRuntime[] = L"registry HKLM\\SOFTWARE\\Vendor\\Runtime\\Version >= v14.30";

// In install and repair a Present finding skips the item, while in uninstall an Absent finding
// skips it. Undecidable runs the item in both directions. An empty condition runs without asking
// the detector, and a 64-bit-only item on 32-bit Windows is skipped for bitness before its
// condition is read.
const Case kCases[] = {
    {"NoConditionRuns", STATE_INSTALL, true, false, L"", Presence::Present, ItemAction::Run, SkipReason::None, false},
    {"PresentIsNotInstalled", STATE_INSTALL, true, false, kRuntime, Presence::Present, ItemAction::Skip,
     SkipReason::Present, true},
    {"AbsentIsInstalled", STATE_INSTALL, true, false, kRuntime, Presence::Absent, ItemAction::Run, SkipReason::None,
     true},
    {"UndecidableIsInstalled", STATE_INSTALL, true, false, kRuntime, Presence::Undecidable, ItemAction::Run,
     SkipReason::None, true},
    {"PresentIsNotRepaired", STATE_REPAIR, true, false, kRuntime, Presence::Present, ItemAction::Skip,
     SkipReason::Present, true},
    {"AbsentIsNotRemoved", STATE_UNINSTALL, true, false, kRuntime, Presence::Absent, ItemAction::Skip,
     SkipReason::Absent, true},
    {"PresentIsRemoved", STATE_UNINSTALL, true, false, kRuntime, Presence::Present, ItemAction::Run, SkipReason::None,
     true},
    {"UndecidableIsRemoved", STATE_UNINSTALL, true, false, kRuntime, Presence::Undecidable, ItemAction::Run,
     SkipReason::None, true},
    {"OtherBitnessIsNotLookedAt", STATE_INSTALL, false, true, kRuntime, Presence::Absent, ItemAction::Skip,
     SkipReason::Bitness, false},
    {"A64BitItemLooksIn64BitViews", STATE_INSTALL, true, true, kRuntime, Presence::Absent, ItemAction::Run,
     SkipReason::None, true},
};

// Each row's name becomes the test's name suffix, so the names must stay unique and usable as
// identifiers.
INSTANTIATE_TEST_SUITE_P(Items, PlanOfAnItem, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A success by its exit code that installed nothing its condition looks for is a failure: recorded,
// and a vital item's rolls the installation back.
TEST(InstalledNothing, IsAFailureWhateverTheCodeSays)
{
    sequencer::ItemFacts facts;
    facts.installing = true;
    facts.installedNothing = true;
    facts.successCodes = ParseExitCodeList(L"1638");
    // Neither 0 nor 1638, which is listed here as the item's own success code, overrules
    // installedNothing: both still give Failed, add a record entry and continue unless the item is
    // vital.
    for (const DWORD result : {0u, 1638u}) {
        const sequencer::ItemStep step = sequencer::stepFor(result, facts);
        EXPECT_EQ(sequencer::ItemVerdict::Failed, step.verdict) << result;
        EXPECT_EQ(sequencer::RecordChange::Add, step.record) << result;
        EXPECT_EQ(sequencer::ItemNext::Continue, step.next) << result;
    }
    facts.vital = true;
    EXPECT_EQ(sequencer::ItemNext::RollBack, sequencer::stepFor(0, facts).next);
}

TEST(PlanText, ReadsBackAsJson)
{
    // The plan has two items. The second is default-constructed apart from its number and restart,
    // which shows how the defaults are written.
    sequencer::RunPlan plan;
    plan.suite = L"{4F1D8A20-73C6-4B59-A2E7-91C0D35B6E84}";
    plan.version = L"1.2.3";
    plan.mode = sequencer::PlanMode::Install;
    plan.section = L"Install";
    sequencer::ItemPlan item;
    item.number = 1;
    // The name holds double quotes, so it reads back intact only if planJson escapes them.
    item.name = L"C++ \"runtime\"";
    item.file = L"vc_redist.x86.exe";
    item.action = ItemAction::Skip;
    item.reason = SkipReason::Present;
    item.detect = kRuntime;
    item.found = L"v14.40.33810";
    item.restart = L"none";
    plan.items = {item, sequencer::ItemPlan{}};
    plan.items[1].number = 2;
    plan.items[1].restart = L"always";

    // FlatJson flattens the parsed text into paths such as "items[0].name". The value checks mean
    // nothing unless parsing reported no errors.
    const FlatJson json = FlatJson::read(sequencer::planJson(plan));
    ASSERT_TRUE(json.errors.empty()) << testing::PrintToString(json.errors);
    // With no refusal, the refusal key is written as the literal null and exitCode as 0. A default
    // item's action is written as "run".
    const std::map<std::wstring, std::wstring> expected = {
        {L"suite", plan.suite}, {L"version", L"1.2.3"}, {L"mode", L"install"}, {L"section", L"Install"},
        {L"refusal", L"null"}, {L"exitCode", L"0"}, {L"items[0].number", L"1"}, {L"items[0].name", item.name},
        {L"items[0].action", L"skip"}, {L"items[0].reason", L"present"}, {L"items[0].detect", kRuntime},
        {L"items[0].found", L"v14.40.33810"}, {L"items[0].restart", L"none"}, {L"items[1].action", L"run"},
        {L"items[1].restart", L"always"},
    };
    for (const auto& value : expected) {
        const auto found = json.values.find(value.first);
        ASSERT_NE(json.values.end(), found) << value.first;
        EXPECT_EQ(value.second, found->second.text) << value.first;
    }
    // A default item has no skip reason, so no reason key may be written for it.
    EXPECT_EQ(json.values.end(), json.values.find(L"items[1].reason"));

    // With a refusal set, refusal is written as an object holding its exit code and reason text.
    // Clearing the items shows that the refusal is written even when the plan has no items.
    plan.refusal = sequencer::Refusal{1638, L"a newer version of the suite is installed: 3.0"};
    plan.items.clear();
    const FlatJson refused = FlatJson::read(sequencer::planJson(plan));
    EXPECT_EQ(L"1638", refused.values.at(L"refusal.exitCode").text);
    EXPECT_EQ(plan.refusal->reason, refused.values.at(L"refusal.reason").text);
}

}  // namespace
