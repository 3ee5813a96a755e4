// The loop over a section's items: what is prepared before it, a turn for each item, the end of
// the section, an item skipped for its bitness and the switch to a roll-back.
#include "sequencer/CStateHandler.h"

#include "base/TextCase.h"
#include "exec/CCommandExecuter.h"
#include "log/CLog.h"
#include "log/Format.h"
#include "sequencer/MachinePath.h"
#include "sequencer/SequencerDecisions.h"
#include "sequencer/VerifiedCache.h"
#include "setupfile/CFileParser.h"
#include "sys/CWinUtils.h"
#include "ui/CDlgManager.h"

#include <iterator>
#include <vector>

namespace {

const wchar_t* const kRun = L"CStateHandler::Run";
const wchar_t* const kValidate = L"CStateHandler::ValidateExecution";

using textcase::upper;

// The process's "Path"; false (and logged) when it cannot be read.
bool processPath(std::wstring& value)
{
    SETUP_LOG(kRun, L"Getting Path environment variables value...");
    SetLastError(ERROR_SUCCESS);
    const DWORD needed = GetEnvironmentVariableW(L"Path", nullptr, 0);
    std::vector<wchar_t> buffer(needed + 1, L'\0');
    if (needed == 0 ||
        GetEnvironmentVariableW(L"Path", buffer.data(), static_cast<DWORD>(buffer.size())) >= buffer.size()) {
        SETUP_LOG(kRun, GetLastError() == ERROR_ENVVAR_NOT_FOUND
                            ? L"ERROR: Path environment variable was not found..."
                            : L"ERROR: Getting Path environment variable value operation failed...");
        return false;
    }
    value = buffer.data();
    SETUP_LOGF(kRun, L"Current process Path environment variable value: %s", value.c_str());
    return true;
}

}  // namespace

// The machine-wide value is extended on its own (never replaced by this process's Path, which
// holds the user's entries and expanded references); the process's Path gets the folder too.
void CStateHandler::addSharedFolderToPath()
{
    const std::wstring sharedPath = fileParser->GetSetting(L"common_files");
    std::wstring current;
    const bool haveProcessPath = processPath(current);
    sequencer::addToMachinePath(*registryUtils, sharedPath, kRun);
    if (!haveProcessPath) {
        return;
    }
    const auto newPath = sequencer::appendSharedFolder(current, sharedPath);
    if (!newPath) {
        return;
    }
    SETUP_LOG(kRun, L"Adding Brennik Shared path to the Path of the current process...");
    if (!SetEnvironmentVariableW(L"Path", newPath->c_str())) {
        SETUP_LOG(kRun, L"ERROR: Adding Brennik Shared path to the Path of the current process has failed...");
    } else {
        SETUP_LOGF(kRun, L"Success. Path variable of the process: %s", (*newPath).c_str());
    }
}

bool CStateHandler::prepare()
{
    if (!planning_) {
        placeSuite();
    }
    SwitchState();
    if (!planning_) {
        // Every file the items need is in the permanent folder before the run-once entry may start
        // Setup from there: a run ended while they are copied leaves nothing to resume with a file
        // missing; the same command from the medium starts it again.
        copyItemFiles();
        store_.writeRunOnce();
    }
    if (store_.record().pendingReboot == STATE_PENDING_REBOOT &&
        store_.record().restartSuppressed != STATE_PENDING_REBOOT_SUPPRESSED) {
        SETUP_LOG(kRun, L"Reboot pending, requesting restart");
        stopBeforeItems(L"a restart of Windows that an earlier item asked for is still pending: the run asks for it "
                        L"before the next item");
        if (askForRestart()) {
            restartWindows();
        }
        SETUP_LOG(kRun, L"setRestartRejected() #1");
        setRestartRejected();
        return false;
    }
    return true;
}

// The permanent folder holds the suite before anything of it runs.
void CStateHandler::placeSuite()
{
    // An earlier removal may have left the permanent folder to go at the next restart: from here on
    // it holds this suite again.
    winUtils->CancelApplicationDeletion();
    // A sealed suite's verified copies go in place first: from here on nothing of the suite is
    // taken from its medium.
    if (!verifiedcache::place(SealGuard::process())) {
        SETUP_LOG(kRun, L"ERROR: The suite's checked files cannot be put in the permanent folder: nothing of it runs");
        throw SequenceEnd(RunOutcome{1, false, RunEnding::Failed});
    }
    winUtils->CopyApplication();
    if (run_.currentDirDue) {
        // Packages and files named by the items are looked for in the current directory.
        run_.currentDirDue = !winUtils->SetCurrentDir(winUtils->GetApplicationDestinationDir());
    }
}

// An empty section takes one turn too: it finds no item left and so finishes the sequence, where
// returning at once would leave the run-once entry to start Setup again at every log-on.
void CStateHandler::runItems()
{
    if (planning_) {
        planItems();
        return;
    }
    while (runOneItem() && (mapIter != eventsMap.end() || rollBack_ == RollBack::TurnDue)) {
    }
    SETUP_LOG(kRun, L"<== Run()");
}

bool CStateHandler::runOneItem()
{
    SETUP_LOG(kRun, L"");
    SETUP_LOG(kRun, L">>> Start of subitem >>>");
    ++compCnt;
    if (rollBack_ == RollBack::TurnDue) {
        rollBack_ = RollBack::Begun;
    }
    std::wstring runValue;
    if (store_.runOnce(runValue) && runValue.find(L"/restart_rejected") != std::wstring::npos) {
        SETUP_LOG(kRun, L"RunValue contains /restart_rejected flag, i.e. do not continue with the current sequence.");
        run_.ending = RunEnding::RestartNeeded;
        return false;
    }
    CCommandExecuter executer;
    store_.writeRunOnce();
    mapIter = std::next(eventsMap.begin(), static_cast<std::ptrdiff_t>(positionToRun()));
    if (mapIter == eventsMap.end()) {
        finishedAtEnd();
        return false;
    }
    markItemStarted(mapIter->first);
    store_.setPosition(mapIter->first + 1);
    ItemOptions fa = ItemOptions::read(eventsMap, mapIter->first);
    const sequencer::ItemPlan plan = planOf(fa, mapIter->first);
    switch (plan.reason) {
    case sequencer::SkipReason::Bitness:
        // Settled before its restart option is acted on: a restart must not bring it back.
        markItemJudged();
        skipForBitness(fa, fa.only64Bit && !run_.is64);
        break;
    case sequencer::SkipReason::Present:
    case sequencer::SkipReason::Absent:
        skipForPresence(fa, plan);
        break;
    default:
        if (!plan.detectError.empty()) {
            SETUP_LOGF(kRun, L"ERROR: Item %d (%s): its condition \"%s\" cannot be decided (%s); the item runs",
                                   plan.number, fa.name.c_str(), fa.detect.c_str(), plan.detectError.c_str());
        }
        executeItem(fa, executer);
        break;
    }
    SETUP_LOG(kRun, L"<<< End of subitem <<<");
    SETUP_LOGF(kRun, L"compCnt=%d, compOKCnt=%d, compNOKCnt=%d, compNECnt=%d", compCnt, compOKCnt, compNOKCnt,
                           compNECnt);
    return true;
}

// Finished returned at the past-the-end position: no item is left, so the run ends.
void CStateHandler::finishedAtEnd()
{
    Finished(L"False", false);
    if (rollBack_ == RollBack::ItemsRun) {
        SETUP_LOG(kRun, L"rollBackExecuted is true");
        CDlgManager& dialogs = CDlgManager::getInstance();
        if (CProgressDialog* rollBack = dialogs.getRollBackProgressDialog()) {
            rollBack->CloseDialog();
            rollBack->setRollBackMode(false);
        }
        SETUP_LOG(kRun, L"rollBackExecuted set to false");
        dialogs.showInterruptedDialog();
    }
    rollBack_ = RollBack::None;
}

void CStateHandler::skipForBitness(const ItemOptions& fa, bool is64Variant)
{
    SETUP_LOG(kRun, is64Variant ? L"Current section is marked as a 64 bit component, but since we're running on a "
                                  L"32 bit OS we're skipping it..."
                                : L"Current section is marked as a 32 bit component, but since we're running on a "
                                  L"64 bit OS we're skipping it...");
    ++compNECnt;
    SETUP_LOG(kRun, L"TRACE: mapIter++");
    ++mapIter;
    const std::wstring reboot = upper(fa.reboot.text());
    const bool asks = sequencer::rebootOptionAsksRestart(reboot);
    if (mapIter == eventsMap.end()) {
        SETUP_LOG(kRun, L"TRACE: Seems to be last item...");
        SETUP_LOG(kRun, L"TRACE: mapIter-- (1)");
        --mapIter;
        if (!asks) {
            SETUP_LOG(kRun, L"TRACE: Reboot parameter is either false or unspecified...");
            return;
        }
        SETUP_LOG(kRun, L"TRACE: reboot param is either TRUE or AUTO");
        (is64Variant ? x64RebootFlagged : x32RebootFlagged) = true;
        setFinishFlag();
        SETUP_LOG(kRun, L"TRACE: ValidateExecution special...");
        ValidateExecution(0, reboot, true);
        return;
    }
    SETUP_LOG(kRun, L"TRACE: mapIter-- (2)");
    --mapIter;
    if (!asks) {
        SETUP_LOG(kRun, L"TRACE: Reboot parameter is either false or unspecified... (2)");
        return;
    }
    SETUP_LOG(kRun, reboot == L"TRUE" ? L"TRACE: reboot param is TRUE (2)" : L"TRACE: reboot param is AUTO (2)");
    SETUP_LOG(kRun, PerformRebootIfSet(reboot, false) ? L"TRACE: PerformRebootIfSet() returned true..."
                                                      : L"TRACE: PerformRebootIfSet() returned false...");
}

sequencer::ItemPlan CStateHandler::planOf(const ItemOptions& options, int item) const
{
    sequencer::ItemPlan plan = sequencer::planItem(
        item, options, sequencer::SectionContext{run_.sectionState, run_.is64}, detection::detect);
    if (plan.action == sequencer::ItemAction::Run && !options.url.empty() && copiedItemFile(options.exec).empty() &&
        !onTheMedium(options.exec)) {
        plan.download = true;
        if (const SealEntry* sealed = SealGuard::process().entryOf(options.exec)) {
            plan.downloadSize = sealed->size;
        }
    }
    return plan;
}

// Judged as an item that succeeded and asks for no restart: it counts as done, and an earlier
// failure of it is no longer recorded.
void CStateHandler::skipForPresence(const ItemOptions& fa, const sequencer::ItemPlan& plan)
{
    const int n = mapIter->first;
    SETUP_LOGF(kRun, plan.reason == sequencer::SkipReason::Present
                               ? L"Item %d (%s) is already present: %s, found %s; not started"
                               : L"Item %d (%s) is not present: %s, found %s; nothing to remove, not started",
                           n, fa.name.c_str(), fa.detect.c_str(), plan.found.c_str());
    ItemOptions done = fa;
    done.reboot = RebootOption();
    const sequencer::ItemStep step = sequencer::stepFor(ERROR_SUCCESS, itemFacts(done, n));
    ++mapIter;
    const bool lastItem = mapIter == eventsMap.end();
    noteResult(n, fa.name, step);
    ++compOKCnt;
    judge(step, done.reboot.text(), lastItem);
}

void CStateHandler::startRollBack(bool afterLastItem)
{
    store_.setState(STATE_UNINSTALL);
    store_.setPosition(0);
    // The failed item's record names the install section: it is removed once the section changed.
    run_.sectionState = STATE_UNINSTALL;
    markItemJudged();
    run_.ending = RunEnding::Failed;
    eventsMap = itemsOf(fileParser->GetUnInstallMap(), L"UnInstall", kValidate);
    SETUP_LOGF(kValidate, L"eventsMap.size=%d", static_cast<int>(eventsMap.size()));
    if (afterLastItem) {
        SETUP_LOG(kValidate, L"mapIter == eventsMap.end()");
    }
    // The old position belongs to the replaced map: start the new one at its first item.
    mapIter = eventsMap.begin();
    rollBack_ = afterLastItem ? RollBack::Begun : RollBack::TurnDue;
}

