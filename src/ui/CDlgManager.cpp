/*
 * Shows Setup's message boxes and its finish dialog through one manager that is never destroyed,
 * or, when unattended, logs what would have been asked and answers in the user's place. An
 * attended show freezes the progress bar and shows a box through messageBox_. Then answeredOk or
 * answeredYesNo logs the button and may resume the bar. Between calls the manager keeps the
 * attendance and the no-restart setting given by setAttendance, the flags of the questions asked
 * once, and the dialogs, which are made on first use.
 */
#include "ui/CDlgManager.h"

#include "lang/StringIds.h"
#include "lang/CLangUtilities.h"
#include "log/CLog.h"
#include "log/Format.h"
#include "ui/MessageBoxType.h"
#include "ui/ProductName.h"

#include <new>

namespace {

// The seal-broken text as Setup says it when its resource library cannot be trusted.
const wchar_t kSealBrokenEnglish[] =
    L"The files of this installation were changed after their author sealed them, so Setup does not run them. "
    L"The changed or missing file:";

// The buttons and icon of each kind of box; showBox(message, type) adds the reading direction to
// them.
constexpr UINT kInformation = MB_OK | MB_ICONINFORMATION;
constexpr UINT kWarning = MB_OK | MB_ICONWARNING;
constexpr UINT kError = MB_OK | MB_ICONERROR;
constexpr UINT kQuestion = MB_YESNO | MB_ICONQUESTION;
// The restart question and the refusals come to the foreground.
constexpr UINT kRestartQuestion = MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND;
constexpr UINT kRefusal = MB_OK | MB_ICONHAND | MB_SETFOREGROUND;

// A text of the current language, looked up by string id.
std::wstring text(unsigned id)
{
    return CLangUtilities::getInstance().LoadStr(id);
}

const wchar_t* boolText(bool value)
{
    return value ? L"TRUE" : L"FALSE";
}

template <typename Dialog>
std::unique_ptr<Dialog> makeDialog()
{
    // std::nothrow makes a failed allocation give null instead of throwing. The dialogs get no
    // parent window.
    return std::unique_ptr<Dialog>(new (std::nothrow) Dialog(nullptr));
}

// Names one per line (each after a line break), and on one line for the log.
struct NameLines {
    std::wstring list;
    std::wstring inOneLine;
};

// Example: {"a.dll", "b.cab"} gives list "\na.dll\nb.cab" and inOneLine " a.dll, b.cab". No names
// give two empty strings.
NameLines nameLines(const std::vector<std::wstring>& names)
{
    NameLines lines;
    for (const std::wstring& name : names) {
        lines.list += L"\n" + name;
        lines.inOneLine += (lines.inOneLine.empty() ? L" " : L", ") + name;
    }
    return lines;
}

int systemMessageBox(const std::wstring& text, const std::wstring& caption, UINT type)
{
    return MessageBoxW(nullptr, text.c_str(), caption.c_str(), type);
}

}  // namespace

CDlgManager& CDlgManager::getInstance()
{
    // Never destroyed: its progress dialogs may still have threads when the process ends.
    static CDlgManager* const instance = new CDlgManager();
    return *instance;
}

// Every box goes through messageBox_, which starts as systemMessageBox.
CDlgManager::CDlgManager() : messageBox_(systemMessageBox) {}

CProgressDialog* CDlgManager::shows(std::unique_ptr<CProgressDialog>& dialog)
{
    // In Quiet attendance, no progress dialog is made or returned.
    return attendance_ == Attendance::Quiet ? nullptr : made(dialog);
}

CProgressDialog* CDlgManager::made(std::unique_ptr<CProgressDialog>& dialog)
{
    // The dialog is made on first use. When allocation fails the pointer stays null, and the next
    // call tries again.
    if (!dialog) {
        dialog = makeDialog<CProgressDialog>();
    }
    return dialog.get();
}

CInstallFinishDialog* CDlgManager::getInstallFinishDialog()
{
    if (!installFinishDialog_) {
        installFinishDialog_ = makeDialog<CInstallFinishDialog>();
    }
    return installFinishDialog_.get();
}

int CDlgManager::showBox(const std::wstring& message, UINT buttonsAndIcon)
{
    // The caption is the product name, and the type gets the current language's reading direction.
    return showBox(message, ProductName(),
                   MessageBoxType(buttonsAndIcon, CLangUtilities::getInstance().getBidiState()));
}

int CDlgManager::showBox(const std::wstring& message, const std::wstring& caption, UINT type)
{
    return messageBox_(message, caption, type);
}

void CDlgManager::freeze()
{
    // freeze and unfreeze make the progress dialog if it does not exist yet, and do nothing when
    // it cannot be made.
    if (CProgressDialog* progress = made(progressDialog_)) {
        progress->suspendProgressBar();
    }
}

void CDlgManager::unfreeze()
{
    if (CProgressDialog* progress = made(progressDialog_)) {
        progress->resumeProgressBar();
    }
}

bool CDlgManager::answeredOk(const wchar_t* fn, const std::wstring& operation, int answer, const wchar_t* okEnding,
                             Thaw thaw)
{
    // Any answer but IDOK counts as not confirmed, including 0 when the box could not be shown.
    // With Thaw::Never, the progress bar stays suspended even after OK.
    if (answer != IDOK) {
        SETUP_LOGF(fn, L"<== %s() Invalid option selected.", operation.c_str());
        return false;
    }
    SETUP_LOGF(fn, L"<== %s() Option OK selected%s", operation.c_str(), okEnding);
    if (thaw == Thaw::OnAnswer) {
        unfreeze();
    }
    return true;
}

std::optional<bool> CDlgManager::answeredYesNo(const wchar_t* fn, const std::wstring& operation, int answer)
{
    // Only a valid Yes or No resumes the progress bar. Any other answer gives nullopt and leaves
    // the bar frozen.
    if (answer != IDYES && answer != IDNO) {
        SETUP_LOGF(fn, L"<== %s() Invalid option selected.", operation.c_str());
        return std::nullopt;
    }
    SETUP_LOG(fn, L"<== " + operation + (answer == IDYES ? L"() Option YES selected." : L"() Option NO selected."));
    unfreeze();
    return answer == IDYES;
}

bool CDlgManager::showInstallFinishedDialog()
{
    const wchar_t* const fn = L"CDlgManager::showInstallFinishedDialog";
    SETUP_LOG(fn, L"==> showInstallFinishedDialog()");
    if (unattended()) {
        return answerUnattended(fn, L"showInstallFinishedDialog", true);
    }
    try {
        freeze();
        // When the finishDialog_ hook is set, it stands in for the modal dialog, and no dialog is
        // made.
        CInstallFinishDialog* const dialog = finishDialog_ ? nullptr : getInstallFinishDialog();
        if (!finishDialog_ && dialog == nullptr) {
            // A dialog that could not be allocated is turned into bad_alloc, so the catch below
            // logs it and returns false.
            throw std::bad_alloc();
        }
        const INT_PTR status = finishDialog_ ? finishDialog_() : dialog->DoModal();
        // Every status returns true, including IDCANCEL or an unknown one; only an exception gives
        // false.
        if (status == IDOK) {
            SETUP_LOG(fn, L"<== showInstallFinishedDialog() finished with status IDOK (Finish button is pressed)");
        } else if (status == IDCANCEL) {
            SETUP_LOG(fn, L"<== showInstallFinishedDialog() finished with status IDCANCEL (X window button is pressed)");
        } else {
            SETUP_LOGF(fn, L"<== showInstallFinishedDialog() WARNING: finished with unknown status: %d",
                                 static_cast<int>(status));
        }
        unfreeze();
        return true;
    } catch (...) {
        SETUP_LOG(fn, L"ERROR: Unknown exception caught!");
        return false;
    }
}

bool CDlgManager::showFinishedDialog(const std::wstring& message)
{
    const wchar_t* const fn = L"CDlgManager::showFinishedDialog";
    SETUP_LOG(fn, L"==> showFinishedDialog()");
    if (unattended()) {
        // The unattended log gets the message with the product name filled in, the same text the
        // box would show.
        return answerUnattended(fn, L"showFinishedDialog", true, FillProductName(message));
    }
    try {
        freeze();
        const int answer = showBox(FillProductName(message), kInformation);
        return answeredOk(fn, L"showFinishedDialog", answer, L".", Thaw::OnAnswer);
    } catch (...) {
        SETUP_LOG(fn, L"ERROR: Unknown exception caught!");
        return false;
    }
}

bool CDlgManager::showUnInstallationDialog()
{
    const wchar_t* const fn = L"CDlgManager::showUnInstallationDialog";
    SETUP_LOG(fn, L"==> showUnInstallationDialog()");
    if (unattended()) {
        return answerUnattended(fn, L"showUnInstallationDialog", true);
    }
    // The question is asked at most once: a second call returns false without asking.
    if (uninstallDlgShown_) {
        SETUP_LOG(fn, L"Uninstall dialog already shown.");
        return false;
    }
    freeze();
    const int answer = showBox(text(stringid::kUninstallation), kQuestion);
    // Marked before the answer is checked, so an invalid answer also uses up the one question.
    uninstallDlgShown_ = true;
    return answeredYesNo(fn, L"showUnInstallationDialog", answer).value_or(false);
}

bool CDlgManager::showDisconnectDeviceDialog()
{
    const wchar_t* const fn = L"CDlgManager::showDisconnectDeviceDialog";
    SETUP_LOG(fn, L"==> showDisconnectDeviceDialog()");
    if (unattended()) {
        return answerUnattended(fn, L"showDisconnectDeviceDialog", true);
    }
    // This warning neither freezes the progress bar nor, with Thaw::Never, resumes it.
    const int answer = showBox(text(stringid::kDisconnectDevice), kWarning);
    return answeredOk(fn, L"showDisconnectDeviceDialog", answer, L".", Thaw::Never);
}

bool CDlgManager::showOverInstallationDialog()
{
    const wchar_t* const fn = L"CDlgManager::showOverInstallationDialog";
    SETUP_LOGF(fn, L"==> showOverInstallationDialog() overinstallationDlgShown_=%s",
                         boolText(overinstallationDlgShown_));
    if (unattended()) {
        return answerUnattended(fn, L"showOverInstallationDialog", true);
    }
    // Later calls return the remembered answer without asking again.
    if (overinstallationDlgShown_) {
        SETUP_LOGF(fn, L"<== showOverInstallationDialog() Overinstallation dialog already shown. "
                             L"overinstallationAccepted_=%s",
                             boolText(overinstallationAccepted_));
        return overinstallationAccepted_;
    }
    freeze();
    const int answer = showBox(text(stringid::kOverInstallation), kQuestion);
    overinstallationDlgShown_ = true;
    const std::optional<bool> yes = answeredYesNo(fn, L"showOverInstallationDialog", answer);
    // An invalid answer leaves the remembered answer as it was, and this call returns false.
    if (yes) {
        overinstallationAccepted_ = *yes;
    }
    return yes.value_or(false);
}

bool CDlgManager::showNotEnoughDiscSpaceDialog(const std::wstring& strDisc)
{
    const wchar_t* const fn = L"CDlgManager::showNotEnoughDiscSpaceDialog";
    SETUP_LOGF(fn, L"==> showNotEnoughDiscSpaceDialog() CString strDisc=%s",
                         strDisc.empty() ? L"Not specified" : strDisc.c_str());
    if (unattended()) {
        return answerUnattended(fn, L"showNotEnoughDiscSpaceDialog", true, text(stringid::kNotEnoughDiscSpace));
    }
    freeze();
    // strDisc is only logged; the box shows the fixed text.
    const int answer = showBox(text(stringid::kNotEnoughDiscSpace), kError);
    return answeredOk(fn, L"showNotEnoughDiscSpaceDialog", answer, L"...", Thaw::Never);
}

bool CDlgManager::showMissingDependenciesDialog(const std::wstring& strDependencies)
{
    const wchar_t* const fn = L"CDlgManager::showMissingDependenciesDialog";
    SETUP_LOGF(fn, L"==> showMissingDependenciesDialog() strDependencies=%s", strDependencies.c_str());
    if (unattended()) {
        return answerUnattended(fn, L"showMissingDependenciesDialog", true, L"missing: " + strDependencies);
    }
    freeze();
    // The message is the first text, a blank line, the dependencies, and then the closing text.
    const std::wstring message = text(stringid::kDependenciesFirst) + L"\n\n" + strDependencies + L"\n" +
                                 text(stringid::kDependenciesLast);
    const int answer = showBox(message, kError);
    return answeredOk(fn, L"showMissingDependenciesDialog", answer, L"...", Thaw::Never);
}

bool CDlgManager::showBRRepairDialog()
{
    const wchar_t* const fn = L"CDlgManager::showBRRepairDialog";
    SETUP_LOG(fn, L"==> showBRRepairDialog()");
    if (unattended()) {
        return answerUnattended(fn, L"showBRRepairDialog", true);
    }
    freeze();
    // Returns true only for Yes; an invalid answer gives false.
    const int answer = showBox(text(stringid::kRepairQuestion), kQuestion);
    return answeredYesNo(fn, L"showBRRepairDialog", answer).value_or(false);
}

bool CDlgManager::showInterruptedDialog()
{
    const wchar_t* const fn = L"CDlgManager::showInterruptedDialog";
    SETUP_LOG(fn, L"==> showInterruptedDialog()");
    if (unattended()) {
        // The unattended log gets only the first part of the message.
        return answerUnattended(fn, L"showInterruptedDialog", true, text(stringid::kInterruptedFirst));
    }
    freeze();
    const int answer =
        showBox(text(stringid::kInterruptedFirst) + L"\n\n" + text(stringid::kInterruptedLast), kInformation);
    return answeredOk(fn, L"showInterruptedDialog", answer, L".", Thaw::OnAnswer);
}

bool CDlgManager::showFailedItemsDialog(unsigned headlineText, const std::vector<std::wstring>& items,
                                       const std::wstring& logFile)
{
    const wchar_t* const fn = L"CDlgManager::showFailedItemsDialog";
    SETUP_LOG(fn, L"==> showFailedItemsDialog()");
    const NameLines names = nameLines(items);
    if (unattended()) {
        return answerUnattended(fn, L"showFailedItemsDialog", true, text(headlineText) + names.inOneLine);
    }
    try {
        freeze();
        std::wstring message = text(headlineText) + L"\n" + names.list;
        // The log file's path is added only when one is given.
        if (!logFile.empty()) {
            message += L"\n\n" + text(stringid::kLogFileTells) + L"\n" + logFile;
        }
        const int answer = showBox(message, kWarning);
        return answeredOk(fn, L"showFailedItemsDialog", answer, L".", Thaw::OnAnswer);
    } catch (...) {
        SETUP_LOG(fn, L"ERROR: Unknown exception caught!");
        return false;
    }
}

bool CDlgManager::showRestartDialog(const std::wstring& caption)
{
    // Logged under the name the restart question has always had in the log.
    SETUP_LOG(L"CLogoff::ShowQuestionBox", L"Displaying Message Box");
    if (unattended()) {
        // When unattended, the restart is accepted unless noRestart_ was set through
        // setAttendance.
        return answerUnattended(L"CDlgManager::showRestartDialog", L"showRestartDialog", !noRestart_);
    }
    freeze();
    // The type is built here rather than through showBox(message, type) because this box takes the
    // caller's caption.
    const UINT type = MessageBoxType(kRestartQuestion, CLangUtilities::getInstance().getBidiState());
    const int answer = showBox(text(stringid::kRestart), caption, type);
    // The bar resumes whatever the answer. Anything but IDYES, including a box that failed, means
    // no restart.
    unfreeze();
    return answer == IDYES;
}

void CDlgManager::showRefusalDialog(unsigned textId, const std::wstring& caption, bool readingDirection)
{
    if (unattended()) {
        answerUnattended(L"CDlgManager::showRefusalDialog", L"showRefusalDialog", true, text(textId));
        return;
    }
    // Without readingDirection the box gets bidi state 0, whatever the language.
    const DWORD bidiState = readingDirection ? CLangUtilities::getInstance().getBidiState() : 0;
    showBox(text(textId), caption, MessageBoxType(kRefusal, bidiState));
}

void CDlgManager::showSealRefusal(const std::vector<std::wstring>& files, const std::wstring& caption, bool localised)
{
    // When not localised, the English text is used and the reading direction is left out, so
    // nothing is taken from the language's resources.
    const std::wstring headline = localised ? text(stringid::kSealBroken) : std::wstring(kSealBrokenEnglish);
    const NameLines names = nameLines(files);
    if (unattended()) {
        answerUnattended(L"CDlgManager::showSealRefusal", L"showSealRefusal", true, headline + names.inOneLine);
        return;
    }
    const DWORD bidiState = localised ? CLangUtilities::getInstance().getBidiState() : 0;
    showBox(headline + L"\n" + names.list, caption, MessageBoxType(kRefusal, bidiState));
}

void CDlgManager::showSetupFileRefusal(const std::wstring& message, const std::wstring& caption)
{
    if (unattended()) {
        answerUnattended(L"CDlgManager::showSetupFileRefusal", L"showSetupFileRefusal", true, message);
        return;
    }
    // The message is shown as given, with no reading direction.
    showBox(message, caption, MessageBoxType(kRefusal, 0));
}

void CDlgManager::setAttendance(Attendance attendance, bool noRestart)
{
    // Read by later calls: shows() decides on attendance_, and the unattended restart answer on
    // noRestart_.
    attendance_ = attendance;
    noRestart_ = noRestart;
}

bool CDlgManager::answerUnattended(const wchar_t* fn, const std::wstring& operation, bool answer,
                                   const std::wstring& message) const
{
    // With a message, the log tells what was not shown; without one, it tells the answer. Either
    // way, the answer is returned unchanged.
    if (!message.empty()) {
        SETUP_LOGF(fn, L"Unattended: %s() not shown: %s", operation.c_str(), message.c_str());
    } else {
        SETUP_LOG(fn, L"Unattended: " + operation + (answer ? L"() answered YES without a window."
                                                            : L"() answered NO without a window."));
    }
    return answer;
}
