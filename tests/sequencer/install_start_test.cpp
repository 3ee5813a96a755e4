// Where an installation begins, for each way the earlier run may have ended.
#include "sequencer/InstallStart.h"
#include "base/SequencerStates.h"

#include <gtest/gtest.h>

namespace {

// One way the earlier run may have ended; its name is printed by PrintTo and becomes the test's
// name.
struct Earlier {
    const char* name;
    SequenceRecord record;
    bool resumes;
};

void PrintTo(const Earlier& earlier, std::ostream* out) { *out << earlier.name; }

// Sets only the state and position; every other field keeps its default, so nothing is
// outstanding.
SequenceRecord record(int state, int position)
{
    SequenceRecord r;
    r.state = state;
    r.position = position;
    return r;
}

SequenceRecord withRunOnce(SequenceRecord r)
{
    // Fills runOnce as a waiting restart leaves it; the text is a sample command line.
    r.runOnce = L"C:\\Windows\\Installer\\{G}\\Setup.exe /startup";
    return r;
}

// Marks an item as started in the given section, the record a run killed during that item leaves.
SequenceRecord withStarted(SequenceRecord r, int state, int item)
{
    r.started = StartedItem{state, item};
    return r;
}

SequenceRecord stopped(SequenceRecord r)
{
    r.stoppedBefore = true;
    return r;
}

class InstallStartFor : public testing::TestWithParam<Earlier> {};

// Whether or not it resumes, a reason is always given.
TEST_P(InstallStartFor, ResumesOnlyAnOutstandingInstallation)
{
    const sequencer::InstallStart start = sequencer::installStartFor(GetParam().record);
    EXPECT_EQ(GetParam().resumes, start.resume);
    EXPECT_FALSE(start.reason.empty());
}

// Only installations with something outstanding resume: a RunOnce command, a started item, or a
// stop before an item. A position alone does not resume, and neither does a started item in a
// removal.
const Earlier kEarlier[] = {
    {"NothingRecorded", SequenceRecord{}, false},
    {"FinishedRemovalOfThreeItems", record(STATE_UNINSTALL, 3), false},
    {"CancelledRemoval", record(STATE_UNINSTALL, 0), false},
    {"RemovalKilledButNoRunOnceLeft", withStarted(record(STATE_UNINSTALL, 2), STATE_UNINSTALL, 1), false},
    {"Repair", record(STATE_REPAIR, 2), false},
    {"CheckOfDependencies", record(STATE_CHECK, 4), false},
    {"FinishedInstallation", record(STATE_INSTALL, 0), false},
    {"InstallationEndedMidwayWithNothingOutstanding", record(STATE_INSTALL, 3), false},
    {"InstallationWaitingForItsRestart", withRunOnce(record(STATE_INSTALL, 3)), true},
    {"InstallationKilledDuringAnItem", withStarted(record(STATE_INSTALL, 3), STATE_INSTALL, 2), true},
    {"InstallationStoppedBeforeAnItem", stopped(record(STATE_INSTALL, 2)), true},
};

INSTANTIATE_TEST_SUITE_P(Earlier, InstallStartFor, testing::ValuesIn(kEarlier),
                         [](const testing::TestParamInfo<Earlier>& info) { return std::string(info.param.name); });

}  // namespace
