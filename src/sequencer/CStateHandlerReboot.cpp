/*
 * Decides after an item whether Windows restarts, from the item's reboot flag and the stored
 * pending and suppressed restart flags. PerformRebootIfSet uppercases the flag and forces "TRUE"
 * when a restart is already pending. It then hands over to performTrue or performAuto, which both
 * end in restartFor. restartFor records the pending restart and asks for it unless prompts are
 * suppressed. On acceptance it clears the pending flag, sets the finish flag on the last item and
 * restarts. The boolean result tells whether the sequence goes on. Helpers close the progress
 * dialog, keep the language across deleting the application key, and write the uninstall entry.
 */
#include "sequencer/CStateHandler.h"

#include "lang/CLangUtilities.h"
#include "base/TextCase.h"
#include "log/CLog.h"
#include "log/Format.h"
#include "registry/CRegistryUtils.h"
#include "setupfile/CFileParser.h"
#include "sys/CWinUtils.h"
#include "ui/CDlgManager.h"

#include <cwchar>


namespace {

const wchar_t* const kPerform = L"CStateHandler::PerformRebootIfSet";

const wchar_t* yesNo(bool value) { return value ? L"TRUE" : L"FALSE"; }

}  // namespace

void CStateHandler::closeSequenceDialog()
{
    CDlgManager& dialogs = CDlgManager::getInstance();
    // While a rollback runs, the rollback progress dialog is the one closed.
    CProgressDialog* dialog = rollingBack() ? dialogs.getRollBackProgressDialog() : dialogs.getProgressDialog();
    if (dialog) {
        dialog->CloseDialog();
    }
}

void CStateHandler::keepLanguage()
{
    CLangUtilities& lang = CLangUtilities::getInstance();
    // The id is read before the application key is deleted and set again afterwards, so the
    // language set before the deletion is applied again.
    const unsigned short id = lang.getCurrentLanguageId();
    SETUP_LOGF(L"CStateHandler::Finished", L"currLangID=%d", static_cast<int>(id));
    deleteApplicationKeyKeepingFailures();
    lang.setCurrentLanguage(id, 1);
}

void CStateHandler::writeUninstallEntry()
{
    registryUtils->WriteUnInstallValue(fileParser->GetSetting(L"app_name"), fileParser->GetSetting(L"app_version"),
                                       fileParser->GetSetting(L"upgrade"), fileParser->GetSetting(L"args"), 0);
}

void CStateHandler::restartAccepted(bool lastItem, const wchar_t* option)
{
    // An accepted restart clears the pending flag. On the last item it also sets the finish flag
    // and, for an uninstall, deletes the registry traces.
    store_.setPendingReboot(STATE_NO_PENDING_REBOOT);
    if (lastItem) {
        setFinishFlag();
        if (store_.record().state == STATE_UNINSTALL) {
            SETUP_LOGF(kPerform, L"Doing some registry cleanup... (reboot==%s)", option);
            store_.deleteRegistryTraces();
        }
    }
    if (run_.removalOver) {
        removeSuiteTraces();
    }
}

// A restart is needed (`option` "TRUE", or "AUTO" with file renames pending): it is recorded, and
// asked for unless prompts are suppressed. True when the sequence goes on without it.
bool CStateHandler::restartFor(const wchar_t* option, bool lastItem)
{
    // "AUTO" changes only the log lines below. The decisions are the same as for "TRUE".
    const bool automatic = std::wcscmp(option, L"AUTO") == 0;
    store_.setPendingReboot(STATE_PENDING_REBOOT);
    // With prompts suppressed, the restart stays pending, nobody is asked, and the sequence goes
    // on.
    if (store_.record().restartSuppressed == STATE_PENDING_REBOOT_SUPPRESSED) {
        SETUP_LOGF(kPerform, L"STATE_PENDING_REBOOT_SUPPRESSED is set. (reboot==%s)", option);
        return true;
    }
    if (!automatic) {
        SETUP_LOG(kPerform, L"calling AskforReboot() (reboot==TRUE)");
    }
    if (askForRestart()) {
        restartAccepted(lastItem, option);
        if (automatic) {
            SETUP_LOG(kPerform, L"Preparing restart... (reboot==AUTO)");
        }
        restartWindows();
    }
    // Reached when the restart was declined, or when restartWindows returns. The last uninstall
    // item deletes the traces and stops the sequence.
    if (lastItem && store_.record().state == STATE_UNINSTALL) {
        SETUP_LOGF(kPerform, L"Doing some cleanup... (reboot==%s)", option);
        store_.deleteRegistryTraces();
        return false;
    }
    SETUP_LOGF(kPerform, L"setRestartRejected() (reboot==%s)", option);
    // A declined restart appends /restart_rejected to the run value. Only the last item then
    // returns true, after setting the finish flag.
    setRestartRejected();
    if (lastItem) {
        setFinishFlag();
        return true;
    }
    if (automatic) {
        SETUP_LOG(kPerform, L"Undefined state...");
    }
    return false;
}

bool CStateHandler::performTrue(bool lastItem)
{
    SETUP_LOG(kPerform, L"Reboot is true");
    return restartFor(L"TRUE", lastItem);
}

bool CStateHandler::performAuto(bool lastItem)
{
    SETUP_LOG(kPerform, L"Reboot is Auto, checking registry for PendingFileRenames...");
    // Pending file renames, filtered by the "ignore_pendings" setting, turn AUTO into a real
    // restart.
    if (registryUtils->GetPendingFileRenames(fileParser->GetSetting(L"ignore_pendings"))) {
        SETUP_LOG(kPerform, L"Reboot is true according to registry");
        return restartFor(L"AUTO", lastItem);
    }
    SETUP_LOG(kPerform, L"Nothing found in pendingfilerename...");
    // Each architecture flag is consumed by one call. For example, with both set, the first call
    // clears the x32 flag and returns false, and the next call clears the x64 flag.
    if (x32RebootFlagged) {
        SETUP_LOG(kPerform, L"However, an additional x32 reboot was flagged...");
        x32RebootFlagged = false;
        return false;
    }
    if (x64RebootFlagged) {
        SETUP_LOG(kPerform, L"However, an additional x64 reboot was flagged...");
        x64RebootFlagged = false;
        return false;
    }
    // Nothing is pending, so the run-once entry is removed and the pending flag cleared.
    store_.deleteRunOnce();
    store_.setPendingReboot(STATE_NO_PENDING_REBOOT);
    return true;
}

bool CStateHandler::PerformRebootIfSet(std::wstring rebootFlag, bool lastItem)
{
    // Uppercasing lets "auto" or "True" match. A stored pending restart turns even "FALSE" into
    // "TRUE" unless restarts are suppressed.
    rebootFlag = textcase::upper(rebootFlag);
    SETUP_LOGF(kPerform, L"rebootFlag=%s, lastItem=%s", rebootFlag.c_str(), yesNo(lastItem));
    const bool suppressed = store_.record().restartSuppressed == STATE_PENDING_REBOOT_SUPPRESSED;
    if (suppressed) {
        SETUP_LOG(kPerform, L"STATE_PENDING_REBOOT_SUPPRESSED is set.");
    } else if (store_.record().pendingReboot == STATE_PENDING_REBOOT) {
        SETUP_LOG(kPerform, L"rebootFlag=True");
        rebootFlag = L"TRUE";
    }
    SETUP_LOG(kPerform, L"Performing reboot if set");
    if (rebootFlag == L"TRUE") {
        return performTrue(lastItem);
    }
    if (rebootFlag == L"AUTO") {
        return performAuto(lastItem);
    }
    // Any other value, including an empty one, means no restart, and the sequence goes on.
    SETUP_LOG(kPerform, L"Reboot is either False or invalid");
    return true;
}
