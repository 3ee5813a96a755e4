/*
 * Checks the preconditions of each kind of run (start after a restart or a stop, uninstall,
 * repair, repair for B&R, install) and readies the stored state before the sequence runs. Every
 * setXPreReq method first requires administrator rights, then stores the state and a current
 * directory and asks the user through dialogs. A false return means the run does not go on.
 * Refusals go through showRefusal, which records the run's ending and a stop reason for Plan
 * before showing the dialog. Only the first stop reason is kept. The install path also evaluates
 * dependencies, compares versions to choose the plan mode, drops recorded failures and checks disc
 * space.
 */
#include "sequencer/CStateHandler.h"

#include "lang/StringIds.h"
#include "base/RunSwitches.h"
#include "exec/CVersion.h"
#include "lang/CLangUtilities.h"
#include "log/CLog.h"
#include "log/Format.h"
#include "registry/CRegistryUtils.h"
#include "regkey/RegistryPaths.h"
#include "sequencer/InstallStart.h"
#include "sequencer/PrereqDecisions.h"
#include "setupfile/CFileParser.h"
#include "sys/CWinUtils.h"
#include "ui/CDlgManager.h"

void CStateHandler::showRefusal(unsigned textId, bool readingDirection)
{
    // Only these three text ids record an ending and a stop reason. Any other id only shows the
    // dialog below.
    switch (textId) {
    case stringid::kNotAdmin:
        run_.ending = RunEnding::NoAdminRights;
        stopBeforeItems(L"Setup does not run with administrator rights");
        break;
    case stringid::kWindowsNotSupported:
        run_.ending = RunEnding::WindowsUnsupported;
        stopBeforeItems(L"the suite does not run on " + winUtils->GetWindowsVersionString());
        break;
    case stringid::kNewerInstalled:
        run_.ending = RunEnding::NewerInstalled;
        stopBeforeItems(L"a newer version of the suite is installed: " +
                        registryUtils->GetDisplayVersionValue(registryUtils->suite().guid()));
        break;
    default: break;
    }
    CDlgManager::getInstance().showRefusalDialog(textId, fileParser->GetSetting(L"app_name"), readingDirection);
}

bool CStateHandler::checkUserAuthorities()
{
    const wchar_t* const fn = L"CStateHandler::checkUserAuthorities";
    if (winUtils->IsAdmin()) {
        SETUP_LOG(fn, L"User has Admin authorities. Continue...");
        return true;
    }
    SETUP_LOG(fn, L"ERROR: Not an Admin user! Exiting...");
    // Every setXPreReq method calls this first, so NoAdminRights is the first refusal a plan can
    // hold.
    showRefusal(stringid::kNotAdmin);
    return false;
}

// Logs the Windows version; refuses versions the suite does not run on.
bool CStateHandler::windowsVersionAccepted(const wchar_t* fn)
{
    SETUP_LOGF(fn, L"Windows version: %s", winUtils->GetWindowsVersionString().c_str());
    if (winUtils->IsWindowsVersionSupported()) {
        return true;
    }
    SETUP_LOG(fn, L"ERROR: Not correct Windows version! Exiting...");
    showRefusal(stringid::kWindowsNotSupported);
    return false;
}

bool CStateHandler::disconnectDeviceConfirmed(const wchar_t* fn)
{
    // A false return makes each caller stop without showing the progress dialog.
    if (CDlgManager::getInstance().showDisconnectDeviceDialog()) {
        return true;
    }
    SETUP_LOG(fn, L"OK not selected in disconnect device dlg");
    return false;
}

void CStateHandler::storeUserDirectory(const wchar_t* fn)
{
    SETUP_LOG(fn, L"Setting current user directory...");
    // setStartupPreReq reads this registry value back with GetCurrDirValue, so a run resumed after
    // a restart starts in the same directory.
    registryUtils->SetCurrDirValue(winUtils->GetCurrentUserDir());
}

void CStateHandler::showSequenceDialog(unsigned textId, int state, const std::wstring& appName)
{
    // Nothing is shown unless showsSequenceDialog allows it for the "verbose" setting and the app
    // name, and a progress dialog exists.
    if (!sequencer::showsSequenceDialog(fileParser->GetSetting(L"verbose"), appName)) {
        return;
    }
    CProgressDialog* dialog = CDlgManager::getInstance().getProgressDialog();
    if (!dialog) {
        return;
    }
    const std::wstring text = CLangUtilities::getInstance().LoadStr(textId);
    // The loaded string is used as a format with appName as its argument. appName is also passed
    // as the dialog's first argument.
    dialog->ShowDialog(appName, Format(text.c_str(), appName.c_str()), state, 0, 0);
}

bool CStateHandler::setStartupPreReq(const std::wstring& appName)
{
    const wchar_t* const fn = L"CStateHandler::setStartupPreReq";
    if (!checkUserAuthorities()) {
        return false;
    }
    if (store_.takeStoppedMark()) {
        // The same command again after a stop before an item (a busy Windows Installer, a file
        // that was not the sealed one): Windows has not restarted.
        SETUP_LOG(fn, L"Resumed after a stop before an item, not after a restart: a pending restart is kept");
    } else {
        // Without the stopped mark, the run is taken to follow a restart, so a pending restart
        // recorded before it is cleared.
        SETUP_LOG(fn, L"We came from a reboot, clearing pending reboot flag");
        store_.setPendingReboot(STATE_NO_PENDING_REBOOT);
    }
    SETUP_LOG(fn, L"Fetching current directory from registry.");
    // Restores the directory that storeUserDirectory or setInstallPreReq wrote before the restart.
    winUtils->SetCurrentDir(registryUtils->GetCurrDirValue());
    CLangUtilities& lang = CLangUtilities::getInstance();
    const unsigned short languageId = lang.getCurrentLanguageId();
    // The stored language is applied only when its id is not 0xFFFF. Otherwise the current
    // language stays unchanged.
    if (languageId != 0xFFFF) {
        SETUP_LOGF(fn, L"Setting current language to value of registry key CurrentLanguage (lang=%i)",
                             static_cast<int>(languageId));
        lang.setCurrentLanguage(languageId, 1);
    }
    const int dlgState = registryUtils->getProgressDlgState();
    // A zero text id means no dialog is due for the stored progress dialog state.
    if (const unsigned textId = sequencer::resumedDialogText(dlgState)) {
        showSequenceDialog(textId, dlgState, appName);
    }
    return true;
}

bool CStateHandler::setUninstallPreReq(const std::wstring& appName)
{
    const wchar_t* const fn = L"CStateHandler::setUninstallPreReq";
    if (!checkUserAuthorities()) {
        return false;
    }
    SETUP_LOG(fn, L"Uninstall argument has been passed, setting STATE_UNINSTALL");
    // The state is stored before any dialog, so a cancelled uninstall still leaves STATE_UNINSTALL
    // in the store.
    store_.setState(STATE_UNINSTALL);
    storeUserDirectory(fn);
    // The disconnect device dialog appears only after the uninstall dialog was confirmed.
    if (!CDlgManager::getInstance().showUnInstallationDialog() || !disconnectDeviceConfirmed(fn)) {
        return false;
    }
    // Failures of this section are dropped only once the user has confirmed, so a cancelled run
    // keeps them.
    forgetFailures(STATE_UNINSTALL);
    showSequenceDialog(stringid::kUninstalling, STATE_UNINSTALL, appName);
    return true;
}

bool CStateHandler::setRepairPreReq(const std::wstring& appName)
{
    const wchar_t* const fn = L"CStateHandler::setRepairPreReq";
    if (!checkUserAuthorities()) {
        return false;
    }
    SETUP_LOG(fn, L"Repair argument has been passed, setting STATE_REPAIR");
    store_.setState(STATE_REPAIR);
    storeUserDirectory(fn);
    // An unsupported Windows version refuses the run before the disconnect device dialog is shown.
    if (!windowsVersionAccepted(fn) || !disconnectDeviceConfirmed(fn)) {
        return false;
    }
    forgetFailures(STATE_REPAIR);
    showSequenceDialog(stringid::kRepairing, STATE_REPAIR, appName);
    return true;
}

bool CStateHandler::setBRRepairPreReq(const std::wstring& appName)
{
    const wchar_t* const fn = L"CStateHandler::setBRRepairPreReq";
    if (!checkUserAuthorities()) {
        return false;
    }
    SETUP_LOG(fn, L"Repair argument (for B&R) has been passed, setting STATE_REPAIR");
    store_.setState(STATE_REPAIR);
    storeUserDirectory(fn);
    if (!windowsVersionAccepted(fn)) {
        return false;
    }
    // This confirmation sits between the version check and the disconnect device dialog.
    // Cancelling it leaves STATE_REPAIR stored.
    if (!CDlgManager::getInstance().showBRRepairDialog()) {
        SETUP_LOG(fn, L"Repair of B&R was cancelled.");
        return false;
    }
    if (!disconnectDeviceConfirmed(fn)) {
        return false;
    }
    forgetFailures(STATE_REPAIR);
    showSequenceDialog(stringid::kRepairing, STATE_REPAIR, appName);
    return true;
}

// What an earlier run left decides where this installation begins: only a sequence that is really
// outstanding keeps its position.
void CStateHandler::startFromRecord(const wchar_t* fn)
{
    // installStartFor judges the record an earlier run left. When it resumes, the stored position
    // and started mark stay as they are.
    const sequencer::InstallStart start = sequencer::installStartFor(store_.record());
    if (start.resume) {
        SETUP_LOGF(fn, L"The installation resumes the earlier one: %s", start.reason.c_str());
        return;
    }
    SETUP_LOGF(fn, L"The installation starts from its first item: %s", start.reason.c_str());
    // The position and the started mark are written only when they are set, so an untouched record
    // causes no writes.
    if (store_.record().position != 0) {
        store_.setPosition(0);
    }
    // Once the started mark is cleared, positionToRun no longer reruns an item that was
    // interrupted.
    if (store_.record().started) {
        store_.clearStarted();
    }
}

// Compares "app_version" with the installed suite: false (after the refusal) when the installed
// one is newer; sets overlodeMode when both are the same.
bool CStateHandler::checkInstalledVersion(const wchar_t* fn, bool& overlodeMode)
{
    const CVersion current(fileParser->GetSetting(L"app_version"));
    const CVersion installed(registryUtils->GetDisplayVersionValue(registryUtils->suite().guid()));
    switch (sequencer::compareSuiteVersions(current, installed)) {
    case sequencer::VersionOutcome::Older:
        SETUP_LOGF(fn, L"ERROR: Trying to install an older version: %s on top of version %s",
                   current.toString().c_str(), installed.toString().c_str());
        // An older setup than the installed suite is refused with the NewerInstalled ending. The
        // reason names the installed display version.
        showRefusal(stringid::kNewerInstalled, false);
        return false;
    case sequencer::VersionOutcome::Equal:
        // A rerun of failed items takes precedence over maintenance mode. It returns true with
        // overlodeMode left false.
        if (startRerunOfFailedItems(fn)) {
            plan_.mode = sequencer::PlanMode::RerunFailed;
            return true;
        }
        // No stop reason is recorded here, so Plan reports mode Nothing without a refusal.
        if (ProcessSwitches().unattended()) {
            // The suite's own maintenance package opens windows of its own: nobody is there.
            SETUP_LOG(fn, L"Unattended: the same version is installed already, nothing to do.");
            plan_.mode = sequencer::PlanMode::Nothing;
            return false;
        }
        // overlodeMode true makes setInstallPreReq skip the disconnect device dialog.
        SETUP_LOG(fn, L"(currVer==oldVer) ==> overloadMode=true (i.e. go to maint. mode (repair)");
        plan_.mode = sequencer::PlanMode::Maintenance;
        overlodeMode = true;
        return true;
    // A newer setup leaves the plan mode as it was.
    case sequencer::VersionOutcome::Newer:
        SETUP_LOGF(fn, L"Current version: %s Old version: %s", current.toString().c_str(), installed.toString().c_str());
        return true;
    }
    return true;
}

bool CStateHandler::setInstallPreReq(const std::wstring& appName, bool& overlodeMode)
{
    const wchar_t* const fn = L"CStateHandler::setInstallPreReq";
    // Reset first, so refusals before the version check return with it false.
    overlodeMode = false;
    if (!checkUserAuthorities()) {
        return false;
    }
    // Runs before the state changes, so the position is judged from the record of the earlier run.
    startFromRecord(fn);
    SETUP_LOG(fn, L"No argument passed, assuming STATE_INSTALL (preceeded by a STATE_CHECK)");
    // SwitchState selects the [Dependencies] items for STATE_CHECK. If the dependencies are
    // missing, the stored state stays STATE_CHECK.
    store_.setState(STATE_CHECK);
    if (!evaluateDependencies()) {
        SETUP_LOG(fn, L"evaluateDependencies returned false, i.e. som e specified dependencies are missing.");
        run_.ending = RunEnding::PrerequisitesMissing;
        stopBeforeItems(L"components of [Dependencies] are missing (the log names them)");
        return false;
    }
    SETUP_LOG(fn, L"Changing to STATE_INSTALL");
    store_.setState(STATE_INSTALL);
    if (!windowsVersionAccepted(fn)) {
        return false;
    }
    const std::wstring directory = winUtils->GetApplicationDestinationDir();
    // Stored so that setStartupPreReq restores the destination directory after a restart.
    registryUtils->SetCurrDirValue(directory);
    SETUP_LOGF(fn, L"Setting current directory to %s", directory.c_str());
    // currentDirDue is set when SetCurrentDir reports failure.
    run_.currentDirDue = !winUtils->SetCurrentDir(directory);
    if (!checkInstalledVersion(fn, overlodeMode)) {
        return false;
    }
    if (!run_.rerunFailed) {
        // A new installation: what failed before is its own to tell.
        for (const int state : {STATE_INSTALL, STATE_UNINSTALL, STATE_REPAIR}) {
            forgetFailures(state);
        }
    }
    // SwitchState reads this back from the record and then keeps only the failed items of the
    // Install section.
    store_.setRerunFailed(run_.rerunFailed);
    // A refusal records NoDiscSpace and a reason naming the "total_size" setting before the dialog
    // is shown.
    if (!CheckDiscSpace()) {
        run_.ending = RunEnding::NoDiscSpace;
        stopBeforeItems(L"not enough free space for " + fileParser->GetSetting(L"total_size") + L" bytes");
        CDlgManager::getInstance().showNotEnoughDiscSpaceDialog(L"");
        return false;
    }
    // Maintenance mode (overlodeMode) skips the disconnect device dialog.
    if (!overlodeMode && !disconnectDeviceConfirmed(fn)) {
        return false;
    }
    showSequenceDialog(stringid::kInstalling, STATE_INSTALL, appName);
    return true;
}
