/*
 * Drives one run of Setup. Run calls runSequence, which parses the settings file and checks for
 * administrator rights. It then resumes or refuses an outstanding run-once sequence, scans the
 * arguments, sets up the chosen mode's prerequisites, prepares the items and runs them. Any step
 * can end the run early by throwing SequenceEnd, which Run turns into a RunOutcome; any other
 * exception ends the run as failed. The stored state lives in store_, which is loaded in the
 * constructor. A run-once entry in the registry marks a sequence that still waits for a restart.
 */
#include "sequencer/CStateHandler.h"

#include "base/CommandLine.h"
#include "base/RunSwitches.h"
#include "lang/CLangUtilities.h"
#include "lang/StringIds.h"
#include "log/CLog.h"
#include "log/Format.h"
#include "registry/CRegistryUtils.h"
#include "setupfile/CFileParser.h"
#include "sys/CWinUtils.h"
#include "ui/CDlgManager.h"


#include <cstring>
#include <exception>

namespace {

// The function name that every log line of the run is tagged with.
const wchar_t* const kRun = L"CStateHandler::Run";

}  // namespace

// store_ is built from *registryUtils and winUtils from registryUtils->suite(), so registryUtils
// must stay declared ahead of both in the class.
CStateHandler::CStateHandler()
    : fileParser(&CFileParser::getInstance()),
      registryUtils(&CRegistryUtils::getInstance()),
      store_(*registryUtils),
      winUtils(std::make_unique<CWinUtils>(registryUtils->suite())),
      mapIter(eventsMap.end()),
      x64RebootFlagged(false),
      x32RebootFlagged(false),
      compCnt(0),
      compOKCnt(0),
      compNOKCnt(0),
      compNECnt(0)
{
    // The stored state is loaded here, before Run, so every step of the run sees it.
    store_.load();
    SETUP_LOG(L"CStateHandler::CStateHandler", L"Created");
}

CStateHandler::~CStateHandler()
{
    const wchar_t* const fn = L"CStateHandler::~CStateHandler";
    // The handler ends both singletons it took in the constructor, logging each step and nulling
    // each pointer.
    if (fileParser) {
        SETUP_LOG(fn, L"~CFileParser()");
        CFileParser::destroyInstance();
        fileParser = nullptr;
    }
    if (registryUtils) {
        SETUP_LOG(fn, L"~CRegistryUtils()");
        CRegistryUtils::destroyInstance();
        registryUtils = nullptr;
    }
    if (winUtils) {
        SETUP_LOG(fn, L"~CWinUtils()");
        winUtils.reset();
    }
    SETUP_LOG(fn, L"Destroyed");
}

void CStateHandler::endRun(int exitCode)
{
    // Ends the run from any depth: Run catches SequenceEnd and takes its outcome, with the given
    // exit code and no restart.
    throw SequenceEnd(RunOutcome{exitCode, false});
}

void CStateHandler::restartWindows()
{
    // Reports exit code 0, sets the restart flag and records the ending as RestartStarted.
    throw SequenceEnd(RunOutcome{0, true, RunEnding::RestartStarted});
}

// The restart is remembered until Windows restarts (a volatile mark), so that an unattended start
// of the same command can tell whether it happened.
bool CStateHandler::askForRestart()
{
    store_.markRestartAsked();
    const bool accepted = CDlgManager::getInstance().showRestartDialog(fileParser->GetSetting(L"app_name"));
    // A declined restart only changes how the run ends; the mark written above stays in place.
    if (!accepted) {
        run_.ending = RunEnding::RestartNeeded;
    }
    return accepted;
}

bool CStateHandler::resumeOutstandingSequence(std::vector<std::wstring>& args)
{
    std::wstring runValue;
    // Without a run-once entry there is nothing to resume, and the run goes on with its own
    // arguments.
    if (!store_.runOnce(runValue)) {
        return true;
    }
    // If the mark is still set, Windows has not restarted since it was written, so the sequence
    // keeps waiting.
    if (store_.record().restartAsked) {
        SETUP_LOG(kRun, L"Unattended: Windows has not restarted since the restart was asked for, nothing is run.");
        run_.ending = RunEnding::RestartNeeded;
        stopBeforeItems(L"the suite's sequence waits for a restart of Windows that has not happened yet");
        return false;
    }
    SETUP_LOGF(kRun, L"Unattended: resuming the outstanding sequence as the run-once entry would: %s", runValue.c_str());
    // The entry is deleted before its command is parsed into args, so this run takes the place of
    // what Windows would have run.
    store_.deleteRunOnce();
    args = ParseRunSwitches(SplitCommandLine(runValue)).arguments;
    return true;
}

RunOutcome CStateHandler::Run()
{
    RunOutcome outcome;
    try {
        runSequence();
    } catch (const SequenceEnd& end) {
        outcome = end.outcome();
    } catch (const std::exception& error) {
        logUnexpected(error.what());
        // Unexpected exceptions skip the ending and item checks below and return exit code 1
        // directly.
        return RunOutcome{1, false, RunEnding::Failed};
    } catch (...) {
        logUnexpected(nullptr);
        return RunOutcome{1, false, RunEnding::Failed};
    }
    // A sequence that ran to its end takes the ending recorded during the run, such as
    // RestartNeeded from askForRestart. A finished run with a non-zero code then counts as failed.
    if (outcome.ending == RunEnding::Finished) {
        outcome.ending = run_.ending;
    }
    if (outcome.ending == RunEnding::Finished && outcome.exitCode != 0) {
        outcome.ending = RunEnding::Failed;
    }
    // Failed items are counted whether the run reached its end or was ended early by SequenceEnd.
    outcome.itemsFailed = itemsFailedAtEnd();
    // A rolled-back installation, or one whose items failed, never ends with 0.
    if (outcome.itemsFailed || outcome.ending == RunEnding::Failed) {
        outcome.exitCode = 1;
    }
    return outcome;
}

// The registry is left as it stands: the run-once entry and "InternalState" resume the sequence.
void CStateHandler::logUnexpected(const char* what)
{
    try {
        std::wstring line = L"ERROR: Unknown exception caught!";
        // The message is widened byte by byte, which keeps ASCII text unchanged.
        if (what != nullptr && *what != '\0') {
            line += L" " + std::wstring(what, what + std::strlen(what));
        }
        SETUP_LOG(kRun, line);
    } catch (...) {
        // Out of memory even for the log line: the exit code still tells.
    }
}

void CStateHandler::runSequence()
{
    SETUP_LOG(kRun, L"==> Run()");
    fileParser->ParseIniFile();
    // run_ is cleared on each call so that nothing from an earlier Run carries over; the settings
    // file is parsed first because the names below come from it.
    run_ = RunState{};
    run_.appName = fileParser->GetSetting(L"app_name");
    CLangUtilities& lang = CLangUtilities::getInstance();
    if (!run_.appName.empty()) {
        lang.setProductName(run_.appName);
    }
    const std::wstring companyName = fileParser->GetSetting(L"company_name");
    if (!companyName.empty()) {
        lang.setCompanyName(companyName);
    }
    run_.is64 = winUtils->isRunningOn64BitOS();
    if (run_.is64) {
        SETUP_LOG(kRun, L"Corvane is executed on a 64 bit OS.");
    }
    if (!winUtils->IsAdmin()) {
        SETUP_LOG(kRun, L"ERROR: Not an Admin user! Exiting...");
        // The mode is set to Nothing before the refusal is shown, so this run plans no items.
        plan_.mode = sequencer::PlanMode::Nothing;
        showRefusal(stringid::kNotAdmin);
        return;
    }
    SETUP_LOG(kRun, L"Check for an previous rejected restart...");
    std::vector<std::wstring> args = ProcessSwitches().arguments;
    // Only an unattended run resumes an outstanding sequence. The call may replace args with the
    // run-once command's arguments, or return false while the sequence still waits for a restart.
    if (ProcessSwitches().unattended() && !resumeOutstandingSequence(args)) {
        return;
    }
    // args[0] is the program itself, so the mode comes from args[1]. With no further argument, the
    // empty string selects the install mode.
    if (!scanArguments(args) || !dispatchMode(args.size() > 1 ? args[1] : std::wstring())) {
        return;
    }
    if (!prepare()) {
        return;
    }
    runItems();
}

bool CStateHandler::scanArguments(const std::vector<std::wstring>& args)
{
    const int argc = static_cast<int>(args.size());
    // Arguments are scanned from last to first, and the run-once entry is looked up again for each
    // one.
    for (int i = argc - 1; i >= 0; --i) {
        const std::wstring& arg = args[static_cast<size_t>(i)];
        SETUP_LOGF(kRun, L"__argc: %d, __targs[%d]: %s", argc, i, arg.c_str());
        std::wstring runValue;
        const bool gotRV = store_.runOnce(runValue);
        const std::size_t pos = arg.find(L"-l");
        const int langFound = pos == std::wstring::npos ? -1 : static_cast<int>(pos);
        SETUP_LOGF(kRun, L"gotRV=%s, langFound=%d", gotRV ? L"TRUE" : L"FALSE", langFound);
        // argc 1 means no arguments at all, so a direct start is refused while a run-once entry
        // exists.
        if (gotRV && argc == 1) {
            SETUP_LOG(kRun, L"WARNING: Setup.exe started directly and there is a run value found, i.e. starting the "
                            L"binary directly shall not be allowed. Terminating execution.");
            SETUP_LOGF(kRun, L"temp=%s", runValue.c_str());
            stopBeforeItems(L"a sequence of the suite waits for its run-once entry (a restart of Windows)");
            PerformRebootIfSet(L"Auto", false);
            return false;
        }
        // Two arguments, with "-l" in the one being scanned, are taken as a start from the CD
        // browser and refused in the same way.
        if (gotRV && argc == 2 && langFound >= 0) {
            SETUP_LOG(kRun, L"WARNING: Setup.exe called via CD browser and there is a run value found, i.e. starting "
                            L"the installation again from CD browser is not be allowed. Terminating execution.");
            SETUP_LOGF(kRun, L"temp=%s", runValue.c_str());
            stopBeforeItems(L"a sequence of the suite waits for its run-once entry (a restart of Windows)");
            PerformRebootIfSet(L"Auto", false);
            return false;
        }
        // While only planning, a finishing switch sets the Resume mode and stops the scan, so
        // nothing is actually finished.
        if (planning_ && (arg == L"/fInst" || arg == L"/fUnInst" || arg == L"/fRep")) {
            // The sequence's items are all done: the run only finishes it.
            plan_.mode = sequencer::PlanMode::Resume;
            return false;
        }
        if (arg == L"/restart_rejected") {
            SETUP_LOG(kRun, L"A previous restart was rejected, remove pending reboot due manual restart...");
            // A rejected restart clears both the pending reboot and its suppression in the stored
            // state.
            store_.setPendingReboot(STATE_NO_PENDING_REBOOT);
            store_.setRestartSuppressed(STATE_PENDING_REBOOT_NOT_SUPPRESSED);
            clearRestartRejected();
        } else if (arg == L"/fInst") {
            SETUP_LOG(kRun, L"A previous restart was rejected at last item, finalize install sequence...");
            finishInstallSeq(L"auto");
        } else if (arg == L"/fUnInst") {
            SETUP_LOG(kRun, L"A previous restart was rejected at last item, finalize uninstall sequence...");
            finishUnInstallSeq(L"auto");
        } else if (arg == L"/fRep") {
            SETUP_LOG(kRun, L"A previous restart was rejected at last item, finalize repair sequence...");
            SETUP_LOG(kRun, L"*** NOT IMPLEMENTED ***");
            return false;
        }
    }
    return true;
}

bool CStateHandler::dispatchMode(const std::wstring& firstArgument)
{
    bool ok = false;
    const wchar_t* failure = nullptr;
    using sequencer::PlanMode;
    // For example, "/br_repair" selects Repair just as "/repair" does, and an unknown first
    // argument, or none, selects Install.
    plan_.mode = firstArgument == L"/startup"     ? PlanMode::Resume
                 : firstArgument == L"/uninstall" ? PlanMode::Uninstall
                 : firstArgument == L"/repair" || firstArgument == L"/br_repair" ? PlanMode::Repair
                                                                                : PlanMode::Install;
    if (firstArgument == L"/startup") {
        ok = setStartupPreReq(run_.appName);
        failure = L"ERROR: Setting /startup pre-requisits failed, exiting.";
    } else if (firstArgument == L"/uninstall") {
        ok = setUninstallPreReq(run_.appName);
        failure = L"ERROR: Setting /uninstall pre-requisits failed, exiting.";
    } else if (firstArgument == L"/repair") {
        ok = setRepairPreReq(run_.appName);
        failure = L"ERROR: Setting /repair pre-requisits failed, exiting.";
    } else if (firstArgument == L"/br_repair") {
        ok = setBRRepairPreReq(run_.appName);
        failure = L"ERROR: Setting /repair pre-requisits failed, exiting.";
    } else {
        ok = setInstallPreReq(run_.appName, run_.overlodeMode);
        failure = L"ERROR: Setting /install (default) pre-requisits failed, exiting.";
        if (ok) {
            // The shared folder is added to the path only after the install prerequisites succeed.
            addSharedFolderToPath();
        }
    }
    if (!ok) {
        SETUP_LOG(kRun, failure);
    }
    return ok;
}
