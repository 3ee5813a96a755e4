#include "sequencer/CStateHandler.h"

#include "exec/CCommandExecuter.h"
#include "exec/ProcessLaunch.h"
#include "lang/CLangUtilities.h"
#include "lang/StringIds.h"
#include "base/MsiArguments.h"
#include "base/SealRecord.h"
#include "base/TextCase.h"
#include "log/CLog.h"
#include "log/Format.h"
#include "registry/CRegistryUtils.h"
#include "sequencer/MachinePath.h"
#include "sequencer/SequencerDecisions.h"
#include "sequencer/VerifiedCache.h"
#include "setupfile/CFileParser.h"
#include "sys/CWinUtils.h"
#include "sys/MsiApi.h"
#include "sys/WholeFileCopy.h"
#include "ui/CDlgManager.h"

#include <shlwapi.h>

#include <iterator>
#include <utility>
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
    SETUP_LOG(kRun, L"Current process Path environment variable value: " + value);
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
        SETUP_LOG(kRun, L"Success. Path variable of the process: " + *newPath);
    }
}

bool CStateHandler::prepare()
{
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
    SwitchState();
    // Every file the items need is in the permanent folder before the run-once entry may start
    // Setup from there: a run ended while they are copied leaves nothing to resume with a file
    // missing; the same command from the medium starts it again.
    copyItemFiles();
    store_.writeRunOnce();
    if (store_.record().pendingReboot == STATE_PENDING_REBOOT &&
        store_.record().restartSuppressed != STATE_PENDING_REBOOT_SUPPRESSED) {
        SETUP_LOG(kRun, L"Reboot pending, requesting restart");
        if (askForRestart()) {
            restartWindows();
        }
        SETUP_LOG(kRun, L"setRestartRejected() #1");
        setRestartRejected();
        return false;
    }
    return true;
}

// The files an item takes from the suite's folder: its program or package, and the transforms
// and patches that a package's arguments name there.
std::vector<std::wstring> CStateHandler::itemFiles(int item) const
{
    std::vector<std::wstring> files;
    const ItemOptions options = ItemOptions::read(eventsMap, item);
    if (!options.exec.empty()) {
        files.push_back(options.exec);
    }
    if (msiarguments::passesFilesToMsiexec(textcase::upper(options.modeText))) {
        for (const std::wstring& name : msiarguments::referencedFiles(options.args)) {
            if (PathIsRelativeW(name.c_str())) {
                files.push_back(name);
            }
        }
    }
    return files;
}

void CStateHandler::copyItemFiles()
{
    for (const auto& item : eventsMap) {
        for (const std::wstring& file : itemFiles(item.first)) {
            copyItemFile(file);
        }
        copyPackageCabinets(item.first);
    }
}

// A package's external cabinets travel with it: Windows Installer looks for them beside it. A
// sealed package's cabinets are sealed with it and copied when they were checked; a run from the
// permanent folder has nothing to copy: neither reads the package.
void CStateHandler::copyPackageCabinets(int item)
{
    const ItemOptions options = ItemOptions::read(eventsMap, item);
    const std::wstring& exec = options.exec;
    if (exec.empty() || !PathIsRelativeW(exec.c_str()) ||
        !msiarguments::passesFilesToMsiexec(textcase::upper(options.modeText)) ||
        SealGuard::process().cached(exec)) {
        return;
    }
    const std::wstring source = winUtils->GetApplicationSourceDir();
    if (source == winUtils->GetApplicationDestinationDir()) {
        return;
    }
    for (const std::wstring& cabinet : MsiApi::suiteCabinets(source + L"\\", exec)) {
        // A name that would leave the permanent folder is not the suite's: never written.
        if (SealRecord::isSafeName(cabinet)) {
            copyItemFile(cabinet);
        }
    }
}

void CStateHandler::copyItemFile(const std::wstring& exec)
{
    if (SealGuard::process().cached(exec)) {
        return;  // copied when it was checked
    }
    const std::wstring source = winUtils->GetApplicationSourceDir() + L"\\" + exec;
    const std::wstring destination = winUtils->GetApplicationDestinationDir() + L"\\" + exec;
    if (source == destination) {
        SETUP_LOG(kRun, L"Cannot copy " + exec + L" to itself");
        return;
    }
    SETUP_LOG(kRun, L"Copying file from " + source + L" to " + destination);
    SetFileAttributesW(destination.c_str(), FILE_ATTRIBUTE_ARCHIVE);
    if (!CopyWholeFile(source, destination)) {
        SETUP_LOG(kRun, L"Failed to copy " + source + L" to " + destination);
    }
    SetFileAttributesW(destination.c_str(), FILE_ATTRIBUTE_ARCHIVE);
}

std::wstring CStateHandler::copiedItemFile(const std::wstring& exec) const
{
    const std::wstring name = ProcessLaunch::unquoted(exec);
    if (name.empty() || !PathIsRelativeW(name.c_str())) {
        return std::wstring();
    }
    const std::wstring copy = winUtils->GetApplicationDestinationDir() + L"\\" + name;
    const DWORD attributes = GetFileAttributesW(copy.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::wstring();
    }
    return copy;
}

// An empty section takes one turn too: it finds no item left and so finishes the sequence, where
// returning at once would leave the run-once entry to start Setup again at every log-on.
void CStateHandler::runItems()
{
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
    const sequencer::BitnessSkip skip = sequencer::bitnessSkipOf(fa.only64Bit, fa.only32Bit, run_.is64);
    if (skip != sequencer::BitnessSkip::None) {
        // Settled before its restart option is acted on: a restart must not bring it back.
        markItemJudged();
    }
    switch (skip) {
    case sequencer::BitnessSkip::Skip64OnX86:
        skipForBitness(fa, true);
        break;
    case sequencer::BitnessSkip::Skip32OnX64:
        skipForBitness(fa, false);
        break;
    case sequencer::BitnessSkip::None:
        executeItem(fa, executer);
        break;
    }
    SETUP_LOG(kRun, L"<<< End of subitem <<<");
    SETUP_LOG(kRun, Format(L"compCnt=%d, compOKCnt=%d, compNOKCnt=%d, compNECnt=%d", compCnt, compOKCnt, compNOKCnt,
                           compNECnt));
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

void CStateHandler::executeItem(ItemOptions& fa, CCommandExecuter& executer)
{
    if (run_.overlodeMode) {
        SETUP_LOG(kRun, Format(L"To be overloaded: fa.sMode=\"%s\", fa.sArgs=\"%s\", fa.sUpgrade=\"%s\"",
                               fa.modeText.c_str(), fa.args.c_str(), fa.upgrade.c_str()));
        fa.modeText = L"msiexec";
        fa.args = fileParser->GetSetting(L"args");
        fa.upgrade = fileParser->GetSetting(L"upgrade");
        executer.overloadMode = true;
    }
    SETUP_LOG(kRun, Format(L"fa.sName=\"%s\", fa.sWait=\"%s\", fa.sExe=\"%s\", fa.sMode=\"%s\", fa.sArgs=\"%s\", "
                           L"fa.sCheck=\"%s\", fa.sUpgrade=\"%s\", fa.sFromVer=\"%s\", fa.sToVer=\"%s\", "
                           L"fa.sReboot=\"%s\"",
                           fa.name.c_str(), fa.waitText.c_str(), fa.exec.c_str(), fa.modeText.c_str(), fa.args.c_str(),
                           fa.check.c_str(), fa.upgrade.c_str(), fa.fromVersion.c_str(), fa.toVersion.c_str(),
                           fa.reboot.text().c_str()));
    CDlgManager& dialogs = CDlgManager::getInstance();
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
    const int n = mapIter->first;
    CProgressDialog* itemDialog = dialogs.getItemProgressDialog();
    if (itemDialog && fa.verbose) {
        itemDialog->ShowDialog(run_.appName, fa.name, 0);
    }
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
    if (step.next == sequencer::ItemNext::StopBusy) {
        stopForBusyInstaller(n, fa.name, step.result);
    }
    ++mapIter;
    const bool lastItem = mapIter == eventsMap.end();
    // Recorded before it is judged: a restart the judgement starts must not lose a failure.
    noteResult(n, fa.name, step);
    const bool succeeded = step.result == ERROR_SUCCESS || step.successCode ||
                           step.verdict == sequencer::ItemVerdict::NothingToRemove;
    ++(succeeded ? compOKCnt : compNOKCnt);
    SETUP_LOG(kRun, L"Taking action based on return value");
    judge(step, fa.reboot.text(), lastItem);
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
    SETUP_LOG(kValidate, Format(L"eventsMap.size=%d", static_cast<int>(eventsMap.size())));
    if (afterLastItem) {
        SETUP_LOG(kValidate, L"mapIter == eventsMap.end()");
    }
    // The old position belongs to the replaced map: start the new one at its first item.
    mapIter = eventsMap.begin();
    rollBack_ = afterLastItem ? RollBack::Begun : RollBack::TurnDue;
}

void CStateHandler::ValidateExecution(DWORD dwResult, std::wstring strReboot, bool bFinished)
{
    sequencer::ItemFacts facts;
    facts.reboot = RebootOption(strReboot);
    facts.lastItem = bFinished;
    facts.restartSuppressed = store_.record().restartSuppressed == STATE_PENDING_REBOOT_SUPPRESSED;
    judge(sequencer::stepFor(dwResult, facts), strReboot, bFinished);
}

namespace {

// The result as the judgement log names it: a vital item's failure as "nothing installed", a
// success by the item's own codes and nothing to remove as a success.
DWORD loggedResult(const sequencer::ItemStep& step)
{
    if (step.next == sequencer::ItemNext::RollBack) {
        return 0xFFFFFFFFu;
    }
    if (step.successCode || step.verdict == sequencer::ItemVerdict::NothingToRemove) {
        return ERROR_SUCCESS;
    }
    return step.result;
}

void logJudgement(DWORD result)
{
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

void CStateHandler::judge(const sequencer::ItemStep& step, const std::wstring& reboot, bool lastItem)
{
    using sequencer::ItemNext;
    using sequencer::RestartRequest;
    const DWORD shown = loggedResult(step);
    SETUP_LOG(kValidate, Format(L"==> dwResult=%d, strReboot=\"%s\", bFinished=%s", static_cast<int>(shown),
                                reboot.c_str(), lastItem ? L"TRUE" : L"FALSE"));
    if (step.clearsSuppression) {
        SETUP_LOG(kValidate, L"Clearing PendingRebootSuppressed");
        store_.setRestartSuppressed(STATE_PENDING_REBOOT_NOT_SUPPRESSED);
    }
    logJudgement(shown);
    if (step.restartNeeded) {
        store_.setPendingReboot(STATE_PENDING_REBOOT);
    }
    if (step.next != ItemNext::Cancel && step.next != ItemNext::RollBack) {
        markItemJudged();  // a cancel removes the application key, and the record with it
    }
    switch (step.next) {
    case ItemNext::Finish:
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
    switch (step.restart) {
    case RestartRequest::None: SETUP_LOG(kValidate, L"STATE_PENDING_REBOOT_SUPPRESSED is set."); break;
    case RestartRequest::ItemOption:
        if (!PerformRebootIfSet(reboot, false) && step.declineEnds) {
            endRun(1);
        }
        break;
    case RestartRequest::Ask: PerformRebootIfSet(L"True", false); break;
    case RestartRequest::LeaveForEnd:
        SETUP_LOG(kValidate, L"Reboot code was returned but setting tells that reboot not shall be promped.");
        break;
    }
}
