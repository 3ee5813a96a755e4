#pragma once
#include "sequencer/FailedItems.h"
#include "sequencer/ItemPlanner.h"
#include "sequencer/ItemStep.h"
#include "sequencer/RunOutcome.h"
#include "sequencer/RunPlan.h"
#include "sequencer/SequenceStore.h"
#include "base/SequencerStates.h"
#include "sys/Download.h"
#include "sys/SealGuard.h"
#include "setupfile/ItemOptions.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CFileParser;
class CRegistryUtils;
class CWinUtils;
class CCommandExecuter;

// The sequencer: chooses the mode of this run from the command line, sets its prerequisites and
// runs the items of the chosen section one after the other, surviving restarts through the
// state values and the run-once entry.
class CStateHandler {
public:
    CStateHandler();
    virtual ~CStateHandler();
    CStateHandler(const CStateHandler&) = delete;
    CStateHandler& operator=(const CStateHandler&) = delete;

    // The whole work of a run of Setup: how the process is to end. Nothing it meets leaves it:
    // an unexpected failure is logged and ends the run with exit code 1, the state values as
    // they stood, so that a later "/startup" resumes.
    RunOutcome Run();
    // Makes every decision a run of this command line would make on this machine now, and carries
    // out none of them: the run's own walk, with nothing written, copied, started or shown (the
    // process's registry is read-only, its dialogs quiet). Its end, in place of Run.
    sequencer::RunPlan Plan();

    void SwitchState();
    void ValidateExecution(DWORD dwResult, std::wstring strReboot, bool bFinished);

    // Completion and restarts.
    bool PerformRebootIfSet(std::wstring rebootFlag, bool lastItem);
    void Finished(std::wstring strReboot, bool bFinished);
    void finishInstallSeq(std::wstring strReboot);
    void finishUnInstallSeq(std::wstring strReboot);
    bool setRestartRejected();
    bool clearRestartRejected();
    bool setFinishFlag();

    // Mode prerequisites.
    bool setInstallPreReq(const std::wstring& appName, bool& overlodeMode);
    bool setUninstallPreReq(const std::wstring& appName);
    bool setRepairPreReq(const std::wstring& appName);
    bool setBRRepairPreReq(const std::wstring& appName);
    bool setStartupPreReq(const std::wstring& appName);
    bool checkUserAuthorities();
    // True when every entry of [Dependencies] is present.
    bool evaluateDependencies();
    // True when the drive has room for "total_size" bytes, or when no size is given.
    bool CheckDiscSpace();

    // The item section selected by SwitchState (for inspection).
    const EventMap& events() const { return eventsMap; }

private:
    // Values that live for one call of Run.
    struct RunState {
        std::wstring appName;
        bool is64 = false;
        bool overlodeMode = false;
        // The permanent folder could not be made the current directory before it existed (a
        // first installation): it is made so once the copy has created it.
        bool currentDirDue = false;
        // "State" of the section in eventsMap.
        int sectionState = 0;
        // Why the run ends, when it does not end as a finished sequence.
        RunEnding ending = RunEnding::Finished;
        // The record of failed items was consulted: its failures count in the run's outcome.
        bool failuresRead = false;
        // The same version is installed and items of its installation failed: only those run.
        bool rerunFailed = false;
        // The end of the sequence found failed items and told them.
        bool itemsFailed = false;
        // A removal reached its end: only its restart question is left.
        bool removalOver = false;
    };

    void runSequence();
    static void logUnexpected(const char* what);
    // Run, first half: false when the run ends here.
    bool scanArguments(const std::vector<std::wstring>& args);
    bool dispatchMode(const std::wstring& firstArgument);
    // Run, second half.
    void addSharedFolderToPath();
    bool prepare();
    void placeSuite();
    void copyItemFiles();
    void copyPackageCabinets(const ItemOptions& options);
    void runItems();
    // A copy of a section's items without the lines before its first item (logged when present).
    EventMap itemsOf(EventMap section, const wchar_t* name, const wchar_t* fn) const;
    // The index of the item to run: from "InternalState", or an item an earlier run started and
    // never judged.
    std::size_t positionToRun();
    void markItemStarted(int item);
    void markItemJudged();
    // One turn of the item loop: false when Run is to return.
    bool runOneItem();
    void skipForBitness(const ItemOptions& fa, bool is64Variant);
    // The decision on the item of this number: bitness, its condition (looked at now), or run.
    sequencer::ItemPlan planOf(const ItemOptions& options, int item) const;
    // The component of an install or repair item is present, that of a removal item absent: the
    // item is not started and counts as a success.
    void skipForPresence(const ItemOptions& fa, const sequencer::ItemPlan& plan);
    // After an install item's success: false (logged) when its condition finds nothing installed.
    bool installedWhatItDetects(const ItemOptions& fa, int item, DWORD result);
    void executeItem(ItemOptions& fa, CCommandExecuter& executer);
    // Runs the item, and again while Windows Installer is busy and retries are left.
    sequencer::ItemStep executeWithRetries(ItemOptions& fa, CCommandExecuter& executer, int item);
    // The full path of the item's file in the permanent folder; empty when it is not there (a
    // program of Windows', or an operation that names no file).
    std::wstring copiedItemFile(const std::wstring& exec) const;
    std::vector<SealGuard::ItemFile> checkItemFiles(int item, const std::wstring& name);
    void copyItemFile(const std::wstring& exec);
    bool onTheMedium(const std::wstring& file) const;
    // What the item's keys and the run say about the item at mapIter.
    sequencer::ItemFacts itemFacts(const ItemOptions& options, int item) const;
    // Logs the decision on an item's result and keeps the record of failed items.
    void noteResult(int item, const std::wstring& name, const sequencer::ItemStep& step);
    // Applies a judged item's step: its restart, the end of the sequence, a cancel, a roll-back.
    void judge(const sequencer::ItemStep& step, const std::wstring& reboot, bool lastItem);
    void continueAfter(const sequencer::ItemStep& step, const std::wstring& reboot);
    [[noreturn]] void stopForBusyInstaller(int item, const std::wstring& name, DWORD result);
    [[noreturn]] void stopForDiskFull(int item, const std::wstring& name, const std::wstring& target);
    [[noreturn]] void stopBeforeItem(int item, RunEnding ending);
    // Fetches the item's file when it is not in the permanent folder: false, with the result to
    // judge the item by, when it cannot be fetched; `held` keeps the verified file unchanged.
    bool fetchItemFile(const ItemOptions& fa, int item, UniqueFile& held, DWORD& result);
    std::optional<download::Request> fetchRequest(const ItemOptions& fa, int item) const;
    // The item's file is not the one the suite's author sealed: nothing more runs.
    [[noreturn]] void stopForChangedFile(int item, const std::wstring& name, const std::wstring& file);
    void finishedAtEnd();
    // Planning: what becomes of each item of the section, from where the run would stand.
    void planItems();
    // Why the run stops before its items (the first reason told is kept for the plan).
    void stopBeforeItems(const std::wstring& reason);
    // [UnInstall] runs from its first item; afterLastItem: the failed item was the section's last.
    void startRollBack(bool afterLastItem);

    // The record of failed items.
    FailedItems& failures();
    void saveFailures();
    // Removes the application key, keeping the record of failed items (a restart or a cancel
    // must not lose it).
    void deleteApplicationKeyKeepingFailures();
    // The sequence of `state` starts afresh: its earlier failures are forgotten.
    void forgetFailures(int state);
    // Whether the installation's failed items are to run again instead of the maintenance package.
    bool startRerunOfFailedItems(const wchar_t* fn);
    // [Install] without the items that did not fail.
    void keepFailedItemsOnly();
    // How an item is named in log lines and messages: its name, else its file, else its number.
    std::wstring itemName(int state, int item) const;
    // At the end of a sequence: logs the items of `state` still recorded as failed and, when
    // there are any, tells them in place of the success message; true when there were some.
    bool reportFailedItems(int state, unsigned headlineText);
    bool itemsFailedAtEnd() const;

    // Completion helpers.
    void closeSequenceDialog();
    void keepLanguage();
    void writeUninstallEntry();
    bool performTrue(bool lastItem);
    bool performAuto(bool lastItem);
    bool restartFor(const wchar_t* option, bool lastItem);
    void restartAccepted(bool lastItem, const wchar_t* option);
    void finishedInstall(const std::wstring& strReboot, bool bFinished);
    void finishedUnInstall(const std::wstring& strReboot, bool bFinished);
    void finishedRepair(const std::wstring& strReboot, bool bFinished);
    void finishedDefault(const std::wstring& strReboot, bool bFinished);
    void removeSuiteTraces();
    // The run ends here with this exit code; restartWindows: after a restart the user accepted.
    [[noreturn]] static void endRun(int exitCode);
    [[noreturn]] void restartWindows();
    // An unattended start that finds its own sequence outstanding resumes it (its arguments become
    // those of the run-once entry) once Windows has restarted; false when it is to wait for that.
    bool resumeOutstandingSequence(std::vector<std::wstring>& args);
    // Asks the user whether to restart Windows now.
    bool askForRestart();

    // Prerequisite helpers.
    // A refusal box under the suite's name ("app_name").
    void showRefusal(unsigned textId, bool readingDirection = true);
    // The helpers log under the name of the operation that calls them (fn).
    bool windowsVersionAccepted(const wchar_t* fn);
    bool disconnectDeviceConfirmed(const wchar_t* fn);
    bool checkInstalledVersion(const wchar_t* fn, bool& overlodeMode);
    void startFromRecord(const wchar_t* fn);
    void storeUserDirectory(const wchar_t* fn);
    void showSequenceDialog(unsigned textId, int state, const std::wstring& appName);
    bool dependencyPresent(const std::wstring& path, const std::wstring& binary, const std::wstring& upgrade);

    CFileParser* fileParser;
    CRegistryUtils* registryUtils;
    SequenceStore store_;
    std::unique_ptr<CWinUtils> winUtils;
    EventMap eventsMap;
    EventMap::iterator mapIter;
    // Where a roll-back of the installation stands.
    enum class RollBack {
        None,
        // Begun before the last install item: the loop takes one more turn even when the
        // [UnInstall] section is empty, so that the roll-back is finished.
        TurnDue,
        Begun,    // [UnInstall] is the section being run
        ItemsRun, // an item of it ran
    };
    bool rollingBack() const { return rollBack_ != RollBack::None; }
    RollBack rollBack_ = RollBack::None;
    bool x64RebootFlagged;
    bool x32RebootFlagged;
    int compCnt;
    int compOKCnt;
    int compNOKCnt;
    int compNECnt;
    RunState run_;
    bool planning_ = false;
    sequencer::RunPlan plan_;
    std::wstring stopReason_;
};
