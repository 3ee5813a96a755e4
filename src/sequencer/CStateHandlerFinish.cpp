#include "sequencer/CStateHandler.h"

#include "lang/StringIds.h"
#include "lang/CLangUtilities.h"
#include "log/CLog.h"
#include "log/Format.h"
#include "registry/CRegistryUtils.h"
#include "setupfile/CFileParser.h"
#include "sys/CWinUtils.h"
#include "ui/CDlgManager.h"

namespace {

const wchar_t* const kFinished = L"CStateHandler::Finished";

const wchar_t* yesNo(bool value) { return value ? L"TRUE" : L"FALSE"; }

}  // namespace

void CStateHandler::Finished(std::wstring strReboot, bool bFinished)
{
    SETUP_LOGF(kFinished, L"strReboot=\"%s\", bFinished=%s", strReboot.c_str(), yesNo(bFinished));
    switch (store_.record().state) {
    case STATE_CHECK:
        SETUP_LOG(kFinished, L"FINISHED: STATE_CHECK");
        SETUP_LOG(kFinished, L"Check of dependencies performed.");
        endRun(0);
    case STATE_INSTALL: finishedInstall(strReboot, bFinished); return;
    case STATE_UNINSTALL: finishedUnInstall(strReboot, bFinished); return;
    case STATE_REPAIR: finishedRepair(strReboot, bFinished); return;
    default: finishedDefault(strReboot, bFinished); return;
    }
}

void CStateHandler::finishedInstall(const std::wstring& strReboot, bool bFinished)
{
    SETUP_LOG(kFinished, L"FINISHED: STATE_INSTALL");
    SETUP_LOGF(kFinished, L"compCnt=%d, compOKCnt=%d, compNOKCnt=%d, compNECnt=%d", compCnt, compOKCnt,
                                compNOKCnt, compNECnt);
    winUtils->CopyApplication();
    closeSequenceDialog();
    if (store_.record().pendingReboot == STATE_PENDING_REBOOT) {
        SETUP_LOG(kFinished, L"STATE_PENDING_REBOOT");
        // The sequence is over: the run after the restart must only finish it ("/fInst"). Keeping
        // the language removes the application key with "State", after which no finish flag can
        // be chosen any more, and the next start would run every item again from the first.
        setFinishFlag();
        keepLanguage();
        PerformRebootIfSet(L"True", bFinished);
        store_.setPendingReboot(STATE_PENDING_REBOOT);
        return;
    }
    SETUP_LOG(kFinished, L"!STATE_PENDING_REBOOT");
    if (PerformRebootIfSet(strReboot, bFinished)) {
        SETUP_LOG(kFinished, L"No reboot required...");
        if (x64RebootFlagged || x32RebootFlagged) {
            endRun(0);
        }
        winUtils->CopyApplication();
        // The entry first and the run-once entry last: a run ended in between is resumed and
        // finishes again (at worst running the suite's items once more), never left unlisted.
        writeUninstallEntry();
        store_.setPosition(0);
        store_.setRerunFailed(false);
        store_.deleteRunOnce();
        if (!rollingBack() && !reportFailedItems(STATE_INSTALL, stringid::kInstalledExceptFailed)) {
            CDlgManager::getInstance().showInstallFinishedDialog();
        }
        endRun(0);
    }
    if (x64RebootFlagged) {
        SETUP_LOG(kFinished, L"Reboot required anyway (specified in a x64 pkg...");
        keepLanguage();
        PerformRebootIfSet(L"True", bFinished);
        store_.setPendingReboot(STATE_PENDING_REBOOT);
    }
    if (x32RebootFlagged) {
        SETUP_LOG(kFinished, L"Reboot required anyway (specified in a x32 pkg...");
        keepLanguage();
        PerformRebootIfSet(L"True", bFinished);
        store_.setPendingReboot(STATE_PENDING_REBOOT);
    }
}

void CStateHandler::finishedUnInstall(const std::wstring& strReboot, bool bFinished)
{
    SETUP_LOG(kFinished, L"FINISHED: STATE_UNINSTALL");
    if (bFinished && store_.record().restartSuppressed == STATE_PENDING_REBOOT_SUPPRESSED) {
        store_.setRestartSuppressed(STATE_PENDING_REBOOT_NOT_SUPPRESSED);
    }
    if (rollingBack()) {
        SETUP_LOG(kFinished, L"Skipping internal state value to 0 since rollback has been performed!");
        store_.setPosition(0);
    }
    closeSequenceDialog();
    if (!rollingBack()) {
        // The removal is over: a restart it asks for below takes what is left of the suite with it.
        run_.removalOver = true;
        registryUtils->DeleteUnInstallValue();
        winUtils->DeleteApplication();
        store_.deleteRunOnce();
        if (!reportFailedItems(STATE_UNINSTALL, stringid::kItemsFailed)) {
            CDlgManager::getInstance().showFinishedDialog(CLangUtilities::getInstance().LoadStr(stringid::kUninstalled));
        }
    }
    if (store_.record().pendingReboot == STATE_PENDING_REBOOT) {
        PerformRebootIfSet(L"True", bFinished);
        store_.setPendingReboot(STATE_PENDING_REBOOT);
    } else if (store_.record().restartSuppressed != STATE_PENDING_REBOOT_SUPPRESSED) {
        PerformRebootIfSet(strReboot, bFinished);
    } else {
        SETUP_LOG(kFinished, L"STATE_PENDING_REBOOT_SUPPRESSED is set.");
    }
    if (run_.removalOver) {
        removeSuiteTraces();
    }
    endRun(0);
}

// Nothing of a finished removal's state may steer a later installation: the application key with
// every value of the sequence, the company key when no other suite's key is in it, the run-once
// entry and the marks go, whether or not a restart follows.
void CStateHandler::removeSuiteTraces()
{
    SETUP_LOG(kFinished, L"The removal is over: the suite's state, run-once entry and marks go");
    store_.deleteRegistryTraces();
}

void CStateHandler::finishedRepair(const std::wstring& strReboot, bool bFinished)
{
    SETUP_LOG(kFinished, L"FINISHED: STATE_REPAIR");
    store_.deleteRunOnce();
    store_.setState(STATE_INSTALL);
    store_.setPosition(0);
    closeSequenceDialog();
    if (store_.record().pendingReboot == STATE_PENDING_REBOOT) {
        PerformRebootIfSet(L"True", bFinished);
    } else if (store_.record().restartSuppressed != STATE_PENDING_REBOOT_SUPPRESSED) {
        PerformRebootIfSet(strReboot, bFinished);
    } else {
        SETUP_LOG(kFinished, L"STATE_PENDING_REBOOT_SUPPRESSED is set.");
    }
    if (!rollingBack() && !reportFailedItems(STATE_REPAIR, stringid::kItemsFailed)) {
        CDlgManager::getInstance().showFinishedDialog(CLangUtilities::getInstance().LoadStr(stringid::kRepaired));
    }
    endRun(0);
}

void CStateHandler::finishedDefault(const std::wstring& strReboot, bool bFinished)
{
    SETUP_LOG(kFinished, L"FINISHED: DEFAULT");
    SETUP_LOG(kFinished, L"ERROR: finished, but no state, do what!?");
    registryUtils->DeleteUnInstallValue();
    winUtils->DeleteApplication();
    store_.deleteRunOnce();
    store_.setState(STATE_INSTALL);
    store_.setPosition(0);
    PerformRebootIfSet(strReboot, bFinished);
    endRun(1);
}

void CStateHandler::finishInstallSeq(std::wstring strReboot)
{
    const wchar_t* const fn = L"CStateHandler::finishInstallSeq";
    SETUP_LOG(fn, L"FINISHED: STATE_INSTALL (finishInstallSeq)");
    winUtils->CopyApplication();
    writeUninstallEntry();
    store_.setPosition(0);
    store_.setRerunFailed(false);
    store_.deleteRunOnce();
    closeSequenceDialog();
    if (store_.record().pendingReboot == STATE_PENDING_REBOOT) {
        keepLanguage();
        PerformRebootIfSet(L"True", false);
        store_.setPendingReboot(STATE_PENDING_REBOOT);
    } else if (!PerformRebootIfSet(strReboot, false)) {
        endRun(1);
    }
    if (!rollingBack() && !reportFailedItems(STATE_INSTALL, stringid::kInstalledExceptFailed)) {
        CDlgManager::getInstance().showInstallFinishedDialog();
    }
    endRun(0);
}

void CStateHandler::finishUnInstallSeq(std::wstring /*strReboot*/)
{
    SETUP_LOG(L"CStateHandler::finishUnInstallSeq", L"FINISHED: STATE_UNINSTALL (finishUnInstallSeq)");
    store_.setRestartSuppressed(STATE_PENDING_REBOOT_NOT_SUPPRESSED);
    store_.deleteRegistryTraces();
    endRun(0);
}
