// The run of one item: started (again while Windows Installer is busy), its result decided by
// one step, recorded, and the step applied.
#include "sequencer/CStateHandler.h"

#include "base/RunSwitches.h"
#include "exec/CCommandExecuter.h"
#include "lang/CLangUtilities.h"
#include "lang/StringIds.h"
#include "log/CLog.h"
#include "log/Format.h"
#include "setupfile/CFileParser.h"
#include "ui/CDlgManager.h"

#include <iterator>
#include <vector>

namespace {

// Two log sources: kRun for running the item and kValidate for the judgement, so judge logs under
// the ValidateExecution name even when executeItem calls it.
const wchar_t* const kRun = L"CStateHandler::Run";
const wchar_t* const kValidate = L"CStateHandler::ValidateExecution";

// Used only in the retry log line: ERROR_INSTALL_SERVICE_FAILURE gets its own reason, and every
// other code that stepFor retries is reported as another installation in progress.
const wchar_t* busyReason(DWORD result)
{
    return result == ERROR_INSTALL_SERVICE_FAILURE ? L"the Windows Installer service could not be accessed"
                                                   : L"another installation is in progress";
}

// The result as the judgement names it in the log and counts it: a vital item's failure as
// "nothing installed", a success by the item's own codes and nothing to remove as a success.
DWORD judgedCode(const sequencer::ItemStep& step)
{
    // A roll-back step becomes 0xFFFFFFFF whatever its exit code, which is the value logJudgement
    // reports as a roll-back. It is tested first, so a vital item's failure is never counted as a
    // success.
    if (step.next == sequencer::ItemNext::RollBack) {
        return 0xFFFFFFFFu;
    }
    // For example, an item whose success codes include 3 and that exits with 3 yields
    // ERROR_SUCCESS here, so executeItem counts it in compOKCnt. A NothingToRemove step is counted
    // the same way.
    if (step.successCode || step.verdict == sequencer::ItemVerdict::NothingToRemove) {
        return ERROR_SUCCESS;
    }
    // Otherwise the raw exit code stands, so a non-vital item that exits with 1603 is logged as
    // 1603 and counted in compNOKCnt.
    return step.result;
}

void logJudgement(DWORD result)
{
    // This only logs. judge acts on step.next, so a code that falls to the default branch here
    // still follows whatever the step decided.
    switch (result) {
    case ERROR_SUCCESS: SETUP_LOG(kValidate, L"ERROR_SUCCESS, continue"); break;
    case 5:
        SETUP_LOG(kValidate, L"INSTALLSTATE_DEFAULT, do nothing more and return (Cancelled installation)");
        break;
    case 0xFFFFFFFFu: SETUP_LOG(kValidate, L"INSTALLSTATE_UNKNOWN, nothing was installed, uninstall (roll-back)"); break;
    case ERROR_SUCCESS_REBOOT_INITIATED:
        SETUP_LOG(kValidate, L"UNCONTROLLED REBOOT PERFORMED BY PREVIOUS INSTALLATION");
        SETUP_LOG(kValidate, L"The requested operation completed successfully.  The system will be restarted so the "
                             L"changes can take effect.");
        break;
    case ERROR_SUCCESS_REBOOT_REQUIRED: SETUP_LOG(kValidate, L"case ERROR_SUCCESS_REBOOT_REQUIRED"); break;
    default: SETUP_LOG(kValidate, L"Default action, continue"); break;
    }
}

}  // namespace

// Runs the item at mapIter. The caller leaves mapIter on that item; this method moves it one past
// before judging, so judge and the lastItem test see the position that follows.
void CStateHandler::executeItem(ItemOptions& fa, CCommandExecuter& executer)
{
    // overlodeMode replaces the item's mode, args and upgrade with msiexec and the setup file's
    // settings. The flag is cleared at the end of this item, so only one item gets the override.
    if (run_.overlodeMode) {
        SETUP_LOGF(kRun, L"To be overloaded: fa.sMode=\"%s\", fa.sArgs=\"%s\", fa.sUpgrade=\"%s\"",
                               fa.modeText.c_str(), fa.args.c_str(), fa.upgrade.c_str());
        fa.modeText = L"msiexec";
        fa.args = fileParser->GetSetting(L"args");
        fa.upgrade = fileParser->GetSetting(L"upgrade");
        executer.overloadMode = true;
    }
    SETUP_LOGF(kRun, L"fa.sName=\"%s\", fa.sWait=\"%s\", fa.sExe=\"%s\", fa.sMode=\"%s\", fa.sArgs=\"%s\", "
                           L"fa.sCheck=\"%s\", fa.sUpgrade=\"%s\", fa.sFromVer=\"%s\", fa.sToVer=\"%s\", "
                           L"fa.sReboot=\"%s\"",
                           fa.name.c_str(), fa.waitText.c_str(), fa.exec.c_str(), fa.modeText.c_str(), fa.args.c_str(),
                           fa.check.c_str(), fa.upgrade.c_str(), fa.fromVersion.c_str(), fa.toVersion.c_str(),
                           fa.reboot.text().c_str());
    CDlgManager& dialogs = CDlgManager::getInstance();
    // In a roll-back the normal progress dialog is closed and the roll-back dialog is shown.
    // rollBack_ becomes ItemsRun, which finishedAtEnd later uses to close that dialog and show the
    // interrupted dialog.
    if (rollingBack()) {
        SETUP_LOG(kRun, L"rollBackMode is set");
        if (CProgressDialog* progress = dialogs.getProgressDialog()) {
            progress->CloseDialog();
        }
        if (CProgressDialog* rollBack = dialogs.getRollBackProgressDialog()) {
            rollBack->setRollBackMode(true);
            rollBack->ShowDialog(run_.appName, CLangUtilities::getInstance().LoadStr(stringid::kInstalling), 0);
        }
        SETUP_LOG(kRun, L"rollBackExecuted set to true");
        rollBack_ = RollBack::ItemsRun;
    }
    // n is taken before mapIter advances, so the log lines, the failure record and a busy stop all
    // name the item that ran.
    const int n = mapIter->first;
    CProgressDialog* itemDialog = dialogs.getItemProgressDialog();
    if (itemDialog && fa.verbose) {
        itemDialog->ShowDialog(run_.appName, fa.name, 0);
    }
    // The question is passed as a lambda, so the over-installation dialog appears only if the
    // executer calls it.
    executer.setOverInstallationQuestion([] { return CDlgManager::getInstance().showOverInstallationDialog(); });
    if (store_.record().state == STATE_INSTALL) {
        SETUP_LOG(kRun, L"Setting CommandExecutor inInstallState to true.");
        executer.inInstallState = true;
    }
    const sequencer::ItemStep step = executeWithRetries(fa, executer, n);
    if (itemDialog && fa.verbose) {
        itemDialog->CloseDialog();
    }
    SETUP_LOG(kRun, L"Clearing overlodeMode flags...");
    run_.overlodeMode = false;
    executer.overloadMode = false;
    // stopForBusyInstaller stores this item as the next to run and calls endRun(1), so the same
    // command starts with this item.
    if (step.next == sequencer::ItemNext::StopBusy) {
        stopForBusyInstaller(n, fa.name, step.result);
    }
    ++mapIter;
    const bool lastItem = mapIter == eventsMap.end();
    // Recorded before it is judged: a restart the judgement starts must not lose a failure.
    noteResult(n, fa.name, step);
    // Counted by the judged code rather than the raw exit code, so success codes and
    // nothing-to-remove count as OK and a vital failure counts as not OK.
    ++(judgedCode(step) == ERROR_SUCCESS ? compOKCnt : compNOKCnt);
    SETUP_LOG(kRun, L"Taking action based on return value");
    judge(step, fa.reboot.text(), lastItem);
}

// Collects the inputs for sequencer::stepFor. busyRetriesLeft starts at kBusyRetries and is
// decremented only by executeWithRetries; lastItem looks one past mapIter without moving it.
sequencer::ItemFacts CStateHandler::itemFacts(const ItemOptions& options, int item) const
{
    sequencer::ItemFacts facts;
    facts.vital = options.vital;
    facts.successCodes = options.successCodes;
    // Pieces of success_codes that cannot be read are only logged. They stay in
    // facts.successCodes.unreadable and are never matched as exit codes.
    for (const std::wstring& piece : facts.successCodes.unreadable) {
        SETUP_LOGF(kRun, L"WARNING: success_codes_%d: \"%s\" is no exit code and is ignored", item,
                               piece.c_str());
    }
    facts.reboot = options.reboot;
    // A rerun of failed items finds the suite installed: its failure is told, not rolled back.
    facts.installing = run_.sectionState == STATE_INSTALL && !run_.rerunFailed;
    facts.removing = run_.sectionState == STATE_UNINSTALL;
    // Whether a user is present comes from the process switches, not from the setup file.
    facts.attended = !ProcessSwitches().unattended();
    facts.busyRetriesLeft = sequencer::kBusyRetries;
    facts.lastItem = std::next(mapIter) == eventsMap.end();
    facts.restartSuppressed = store_.record().restartSuppressed == STATE_PENDING_REBOOT_SUPPRESSED;
    return facts;
}

// A URL item with no copied file is fetched first. A failed fetch is judged as if notFetched were
// the item's exit code, and the item never starts. Otherwise the item runs until stepFor returns
// anything but Retry.
sequencer::ItemStep CStateHandler::executeWithRetries(ItemOptions& fa, CCommandExecuter& executer, int item)
{
    sequencer::ItemFacts facts = itemFacts(fa, item);
    UniqueFile fetched;
    DWORD notFetched = ERROR_SUCCESS;
    // The conditions short-circuit, so fetchItemFile runs only for an item that has a URL and no
    // copy in the permanent folder.
    if (!fa.url.empty() && copiedItemFile(fa.exec).empty() && !fetchItemFile(fa, item, fetched, notFetched)) {
        return sequencer::stepFor(notFetched, facts);
    }
    // The file that runs is the copy in the permanent folder, named by its full path, and is held
    // unchanged until the item ends.
    const std::wstring copy = copiedItemFile(fa.exec);
    const std::wstring file = copy.empty() ? fa.exec : copy;
    const std::vector<SealGuard::ItemFile> held = checkItemFiles(item, fa.name);
    for (;;) {
        const DWORD result = executer.Execute(file, fa.waitText, fa.modeText, fa.args, fa.check, fa.upgrade,
                                              fa.fromVersion, fa.toVersion);
        sequencer::ItemStep step = sequencer::stepFor(result, facts);
        // A success is judged again with installedNothing set when detection finds the item
        // absent. For example, exit code 0 with the detected item missing becomes a second stepFor
        // result under the changed facts.
        if (step.verdict == sequencer::ItemVerdict::Succeeded && !installedWhatItDetects(fa, item, result)) {
            facts.installedNothing = true;
            step = sequencer::stepFor(result, facts);
        }
        if (step.next != sequencer::ItemNext::Retry) {
            return step;
        }
        // The retry number counts up from 1. With a hypothetical kBusyRetries of 5, the first pass
        // has 5 left and logs retry 1; after one decrement 4 are left and it logs retry 2.
        const int retry = sequencer::kBusyRetries - facts.busyRetriesLeft + 1;
        SETUP_LOGF(kRun, L"Item %d (%s) ended with exit code %u: %s; starting it again in %u seconds (retry %d "
                               L"of %d)",
                               item, fa.name.c_str(), static_cast<unsigned>(result), busyReason(result),
                               static_cast<unsigned>(step.waitMs / 1000), retry, sequencer::kBusyRetries);
        // Blocks the calling thread for the whole wait, which includes any dialog message handling
        // on it.
        Sleep(step.waitMs);
        --facts.busyRetriesLeft;
    }
}

// An installer that ends with success and installed nothing is not a success. A 3010 or 1641 may
// finish its work only at the restart, and is believed.
bool CStateHandler::installedWhatItDetects(const ItemOptions& fa, int item, DWORD result)
{
    // The exit code is believed when there is no detect condition, when the section is not an
    // installation, or when the exit code is one of the two restart codes.
    if (fa.detect.empty() || run_.sectionState != STATE_INSTALL || result == ERROR_SUCCESS_REBOOT_REQUIRED ||
        result == ERROR_SUCCESS_REBOOT_INITIATED) {
        return true;
    }
    const detection::Finding finding = detection::detect(fa.detect, fa.only64Bit);
    switch (finding.presence) {
    case detection::Presence::Present: return true;
    // An undecidable condition is only warned about and is treated as present, so a detection
    // error never turns a success into a failure.
    case detection::Presence::Undecidable:
        SETUP_LOGF(kRun, L"WARNING: Item %d (%s) ended with %u; whether what it installs is present cannot be "
                               L"decided (%s)",
                               item, fa.name.c_str(), static_cast<unsigned>(result), finding.error.c_str());
        return true;
    case detection::Presence::Absent: break;
    }
    SETUP_LOGF(kRun, L"ERROR: Item %d (%s) ended with %u, but what it installs is not present: %s, found %s",
                           item, fa.name.c_str(), static_cast<unsigned>(result), fa.detect.c_str(),
                           finding.found.c_str());
    return false;
}

void CStateHandler::noteResult(int item, const std::wstring& name, const sequencer::ItemStep& step)
{
    using sequencer::ItemVerdict;
    // The same unsigned code is used in every log line, so a negative-looking DWORD prints as its
    // unsigned value.
    const unsigned code = static_cast<unsigned>(step.result);
    if (step.verdict == ItemVerdict::Failed) {
        SETUP_LOGF(kRun, step.rollsBack ? L"ERROR: Item %d (%s) failed with exit code %u; the item is vital, the "
                                                L"installation is rolled back"
                                              : L"ERROR: Item %d (%s) failed with exit code %u; the sequence goes on",
                               item, name.c_str(), code);
        const std::wstring meaning = sequencer::installerErrorText(step.result);
        if (!meaning.empty()) {
            SETUP_LOGF(kRun, L"Exit code %u: %s", code, meaning.c_str());
        }
    } else if (step.successCode) {
        SETUP_LOGF(kRun, L"Item %d (%s) ended with exit code %u, one of its success codes", item, name.c_str(),
                               code);
    } else if (step.verdict == ItemVerdict::NothingToRemove) {
        SETUP_LOGF(kRun, L"Item %d (%s): nothing of it is installed, nothing to remove", item, name.c_str());
    }
    // Calling failures() also sets failuresRead, which makes itemsFailedAtEnd consult the stored
    // record. The record is saved only when applyRecordChange reports that it changed.
    if (sequencer::applyRecordChange(failures(), run_.sectionState, item, step)) {
        if (step.verdict != ItemVerdict::Failed) {
            SETUP_LOGF(kRun, L"Item %d (%s) succeeded and is no longer recorded as failed", item, name.c_str());
        }
        saveFailures();
    }
}

// Builds facts with only the reboot option, lastItem and suppression set, and every other field
// left at its default. skipForBitness calls it with result 0 for a skipped last item that asks for
// a restart.
void CStateHandler::ValidateExecution(DWORD dwResult, std::wstring strReboot, bool bFinished)
{
    sequencer::ItemFacts facts;
    facts.reboot = RebootOption(strReboot);
    facts.lastItem = bFinished;
    facts.restartSuppressed = store_.record().restartSuppressed == STATE_PENDING_REBOOT_SUPPRESSED;
    judge(sequencer::stepFor(dwResult, facts), strReboot, bFinished);
}

void CStateHandler::judge(const sequencer::ItemStep& step, const std::wstring& reboot, bool lastItem)
{
    using sequencer::ItemNext;
    using sequencer::RestartRequest;
    // The value logged, the value passed to logJudgement and the value counted by executeItem are
    // all judgedCode, so they always agree.
    const DWORD shown = judgedCode(step);
    SETUP_LOGF(kValidate, L"==> dwResult=%d, strReboot=\"%s\", bFinished=%s", static_cast<int>(shown),
                                reboot.c_str(), lastItem ? L"TRUE" : L"FALSE");
    // Suppression is cleared before a new pending restart is stored, so the order of these two
    // store writes matters.
    if (step.clearsSuppression) {
        SETUP_LOG(kValidate, L"Clearing PendingRebootSuppressed");
        store_.setRestartSuppressed(STATE_PENDING_REBOOT_NOT_SUPPRESSED);
    }
    logJudgement(shown);
    if (step.restartNeeded) {
        store_.setPendingReboot(STATE_PENDING_REBOOT);
    }
    // On a roll-back, startRollBack marks the item judged itself, after it has switched the
    // section to uninstall.
    if (step.next != ItemNext::Cancel && step.next != ItemNext::RollBack) {
        markItemJudged();  // a cancel removes the application key, and the record with it
    }
    switch (step.next) {
    case ItemNext::Finish:
        // When the step asks for a restart, "True" replaces the item's own reboot option.
        Finished(step.restart == RestartRequest::Ask ? std::wstring(L"True") : reboot, step.finishedWithSuccess);
        break;
    case ItemNext::Continue: continueAfter(step, reboot); break;
    case ItemNext::Cancel:
        run_.ending = RunEnding::Cancelled;
        deleteApplicationKeyKeepingFailures();
        store_.deleteRunOnce();
        endRun(1);
    case ItemNext::RollBack: startRollBack(lastItem); break;
    case ItemNext::RestartStarted: run_.ending = RunEnding::RestartStarted; endRun(0);
    case ItemNext::Retry:
    case ItemNext::StopBusy: break;  // never judged
    }
}

// The restart a judged item asks for before the next item.
void CStateHandler::continueAfter(const sequencer::ItemStep& step, const std::wstring& reboot)
{
    using sequencer::RestartRequest;
    // ItemOption acts on the item's own reboot text. The run ends with 1 only when
    // PerformRebootIfSet returns false and the step sets declineEnds.
    switch (step.restart) {
    case RestartRequest::None: SETUP_LOG(kValidate, L"STATE_PENDING_REBOOT_SUPPRESSED is set."); break;
    case RestartRequest::ItemOption:
        if (!PerformRebootIfSet(reboot, false) && step.declineEnds) {
            endRun(1);
        }
        break;
    // Ask ignores the item's option and always passes "True".
    case RestartRequest::Ask: PerformRebootIfSet(L"True", false); break;
    case RestartRequest::LeaveForEnd:
        SETUP_LOG(kValidate, L"Reboot code was returned but setting tells that reboot not shall be promped.");
        break;
    }
}
