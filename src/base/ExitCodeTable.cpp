/*
 * Maps each run ending, with or without failed items, to an exit code, a short text and the Intune
 * and winget responses in one table. begin and end expose the rows, and rowOf picks one.
 */
#include "base/ExitCodeTable.h"

#include <iterator>

namespace {

using I = IntuneReturn;
using W = WingetResponse;
using E = RunEnding;

// The numbers are those of winerror.h (3017, 3018 and 577 are not in every SDK's headers).
const ExitCodeRow kRows[] = {
    {E::Finished, false, 0, "installed", I::Success, W::Success},
    {E::Finished, true, 1603, "an item failed", I::Failed, W::ContactSupport},
    {E::RestartNeeded, false, 3010, "installed, restart needed", I::SoftReboot, W::RebootRequiredToFinish},
    {E::RestartNeeded, true, 3017, "an item failed, restart needed", I::Failed, W::ContactSupport},
    {E::RestartStarted, false, 1641, "restart started", I::HardReboot, W::RebootInitiated},
    {E::RestartStarted, true, 3018, "an item failed, restart started", I::Failed, W::ContactSupport},
    {E::Cancelled, false, 1602, "cancelled", I::Failed, W::CancelledByUser},
    {E::Failed, false, 1603, "failed, rolled back", I::Failed, W::ContactSupport},
    {E::AnotherInstance, false, 1618, "another Setup runs", I::Retry, W::InstallInProgress},
    {E::NewerInstalled, false, 1638, "a newer version is installed", I::Failed, W::Downgrade},
    {E::WindowsUnsupported, false, 1150, "Windows not supported", I::Failed, W::SystemNotSupported},
    {E::PrerequisitesMissing, false, 15613, "prerequisites missing", I::Failed, W::MissingDependency},
    {E::NoDiscSpace, false, 112, "not enough disc space", I::Failed, W::DiskFull},
    {E::NoAdminRights, false, 5, "no administrator rights", I::Failed, W::Custom},
    {E::InstallerBusy, false, 1618, "Windows Installer busy", I::Retry, W::InstallInProgress},
    {E::SuiteChanged, false, 577, "the suite's files were changed", I::Failed, W::ContactSupport},
    {E::SetupFileInvalid, false, 1610, "malformed suite_id", I::Failed, W::ContactSupport},
};

// Endings the table forgot: a failure, never a success.
const ExitCodeRow kUnknown = {E::Failed, false, 1603, "failed", I::Failed, W::ContactSupport};

}  // namespace

namespace ExitCodeTable {

const ExitCodeRow* begin()
{
    return std::begin(kRows);
}

const ExitCodeRow* end()
{
    return std::end(kRows);
}

const ExitCodeRow& rowOf(RunEnding ending, bool itemsFailed)
{
    // An exact match on ending and itemsFailed returns at once. Otherwise the ending's row without
    // failed items is used, and an ending with no row gets kUnknown (1603).
    const ExitCodeRow* found = &kUnknown;
    for (const ExitCodeRow& row : kRows) {
        if (row.ending == ending && row.itemsFailed == itemsFailed) {
            return row;
        }
        // Finished with failed items passes the Finished row, then meets its own row and returns
        // 1603. Cancelled with failed items has no exact row, so it falls back to the Cancelled
        // row and gives 1602.
        if (row.ending == ending && !row.itemsFailed) {
            found = &row;
        }
    }
    return *found;
}

}  // namespace ExitCodeTable
