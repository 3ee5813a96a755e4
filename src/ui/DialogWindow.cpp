/*
 * Loads the template through the language singleton, creates the dialog modeless with
 * CreateDialogIndirectParamW and drives it with its own GetMessage loop until endDialog sets
 * ended_. DialogProc finds the object through DWLP_USER, stored at WM_INITDIALOG, and hands each
 * message to route. Route handles WM_INITDIALOG and the density change itself and passes every
 * other message to the subclass's onMessage.
 */
#include "ui/DialogWindow.h"

#include "lang/CLangUtilities.h"
#include "log/CLog.h"
#include "ui/CommonControls.h"
#include "ui/WindowDpi.h"

#include <commctrl.h>

namespace {

// The module whose resources the dialog's controls may name: the resource library when it is
// loaded, otherwise the program itself.
HINSTANCE resourceModule(CLangUtilities& lang)
{
    HMODULE library = lang.getResourceHandle();
    return library != nullptr ? library : GetModuleHandleW(nullptr);
}

void registerCommonControls()
{
    // Registered before creation, so that the progress bar class named by a template exists.
    CommonControls::initialize(ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES);
}

}  // namespace

INT_PTR DialogWindow::runModal(unsigned templateId)
{
    CLangUtilities& lang = CLangUtilities::getInstance();
    const DLGTEMPLATE* dialogTemplate = lang.LoadDialogTemplate(templateId);
    if (dialogTemplate == nullptr) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return -1;
    }
    registerCommonControls();
    // Reset, so that a second run of the same object does not end at once with the old result.
    ended_ = false;
    result_ = 0;
    HWND dialog = CreateDialogIndirectParamW(resourceModule(lang), dialogTemplate, nullptr, &DialogWindow::DialogProc,
                                             reinterpret_cast<LPARAM>(this));
    if (dialog == nullptr) {
        return -1;
    }
    const INT_PTR result = messageLoop(dialog);
    // The loop's error is saved across DestroyWindow and restored, so the caller can log it.
    const DWORD error = GetLastError();
    DestroyWindow(dialog);
    // From here on window() answers null to every thread.
    window_.store(nullptr);
    SetLastError(error);
    return result;
}

INT_PTR DialogWindow::messageLoop(HWND dialog)
{
    while (!ended_) {
        MSG message;
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            // WM_QUIT ends the run as a dialog that could not run.
            return -1;
        }
        // Gives the dialog keyboard handling, such as Tab between controls and Enter or Escape
        // turned into IDOK or IDCANCEL commands.
        if (!IsDialogMessageW(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return result_;
}

void DialogWindow::endDialog(INT_PTR result)
{
    result_ = result;
    // The loop tests ended_ only after the current message has been dispatched.
    ended_ = true;
}

bool DialogWindow::onMessage(UINT, WPARAM, LPARAM, INT_PTR&)
{
    return false;
}

void DialogWindow::setMessageResult(LRESULT result) const
{
    SetWindowLongPtrW(window(), DWLP_MSGRESULT, result);
}

INT_PTR CALLBACK DialogWindow::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        if (message == WM_INITDIALOG) {
            auto* self = reinterpret_cast<DialogWindow*>(lParam);
            // Stored before routing, so that this message and every later one find the object.
            SetWindowLongPtrW(window, DWLP_USER, lParam);
            self->window_.store(window);
        }
        auto* self = reinterpret_cast<DialogWindow*>(GetWindowLongPtrW(window, DWLP_USER));
        if (self == nullptr) {
            return FALSE;  // messages before WM_INITDIALOG (WM_SETFONT) and after WM_NCDESTROY
        }
        const INT_PTR answer = self->route(message, wParam, lParam);
        if (message == WM_NCDESTROY) {
            // Cleared after WM_NCDESTROY has been routed, so that later messages find no object.
            SetWindowLongPtrW(window, DWLP_USER, 0);
        }
        return answer;
    } catch (...) {
        SETUP_LOG(L"DialogWindow::DialogProc", L"ERROR: Unknown exception caught!");
        return FALSE;
    }
}

BOOL DialogWindow::initialise()
{
    // dpi_ is set before OnInitDialog reads dpi(); the layout is recorded after, with the sizes
    // OnInitDialog left, such as the widened progress dialog.
    WindowDpi::takeOverRescaling(window());
    dpi_ = WindowDpi::of(window());
    const BOOL setFocus = OnInitDialog();
    layout_.take(window(), dpi_);
    return setFocus;
}

INT_PTR DialogWindow::route(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        return initialise();
    }
    // The new density comes from the high word of wParam, and the suggested rectangle from lParam.
    if (message == WindowDpi::kChangedMessage && lParam != 0) {
        dpi_ = HIWORD(wParam);
        layout_.apply(window(), dpi_, *reinterpret_cast<const RECT*>(lParam));
        onDpiChanged();
        return TRUE;
    }
    INT_PTR answer = FALSE;
    // A message that onMessage does not handle returns FALSE.
    return onMessage(message, wParam, lParam, answer) ? answer : FALSE;
}
