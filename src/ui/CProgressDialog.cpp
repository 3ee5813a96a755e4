// The window side of the progress dialog: its thread, its initialisation and its messages.
#include "ui/CProgressDialog.h"

#include "lang/CLangUtilities.h"
#include "log/CLog.h"
#include "log/Format.h"
#include "ui/PictureLibrary.h"
#include "ui/WindowDpi.h"
#include "ui/WindowLayout.h"

#include <commctrl.h>

#include <utility>

// The event is manual-reset and starts unset: once set, it stays set for every later wait until
// startThreads resets it for the next show.
CProgressDialog::CProgressDialog(HWND /*parent*/)
    : dialogReady_(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    SETUP_LOG(L"CProgressDialog::CProgressDialog", L"Created");
}

CProgressDialog::~CProgressDialog()
{
    // Both threads use the object: they end before it does.
    CloseDialog();
    SETUP_LOG(L"CProgressDialog::~CProgressDialog", L"Destroyed");
}

DWORD WINAPI CProgressDialog::DialogThread(LPVOID dialog)
{
    // The object that startThreads handed to CreateThread; this thread runs the dialog and its
    // message loop.
    auto* self = static_cast<CProgressDialog*>(dialog);
    try {
        SETUP_LOG(L"DialogThread", L"Dialog thread started");
        CLangUtilities& lang = CLangUtilities::getInstance();
        // The current language is applied again on this thread before runModal loads the template
        // in that language.
        lang.setCurrentLanguage(lang.getCurrentLanguageId(), 1);
        const INT_PTR result = self->runModal(kTemplateId);
        // Read at once, before SetEvent and the logging can overwrite it; runModal keeps the error
        // across DestroyWindow.
        const DWORD error = GetLastError();
        // Set here as well as in OnInitDialog, so that a dialog that never got a window still
        // releases the waits in LoopProgress, updateTexts and stopDialogThread instead of making
        // them run their full 5 seconds.
        SetEvent(self->dialogReady_.get());
        if (result == -1) {
            SETUP_LOGF(L"DialogThread", L"ERROR: DoModal returned -1, errCode: %d", static_cast<int>(error));
        }
        SETUP_LOG(L"DialogThread", L"Dialog thread stopped");
    } catch (...) {
        // Same release on an exception, so that no waiter is held up.
        SetEvent(self->dialogReady_.get());
        SETUP_LOG(L"DialogThread", L"ERROR: Unknown exception caught!");
    }
    return 0;
}

BOOL CProgressDialog::OnInitDialog()
{
    HWND dialog = window();
    // Atomic, because the progress thread reads it in setBar; from this store on, its posts reach
    // the bar.
    progressCtrl.store(item(kProgressBarId));
    textEdit = item(kTextId);
    iconStatic = item(kPictureId);
    if ((GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0) {
        WindowLayout::readRightToLeft(textEdit);
    }
    loadPicture();

    // Texts that updateTexts stored before the threads were started.
    SetWindowTextW(dialog, strTitle.c_str());
    SetWindowTextW(textEdit, strText.c_str());
    SendMessageW(iconStatic, STM_SETICON, reinterpret_cast<WPARAM>(hIcon.get()), 0);

    // For example, at 144 dots per inch the 100 extra pixels become 150.
    const int extraWidth = WindowDpi::scale(kExtraWidth, dpi());
    WindowLayout::widen(dialog, extraWidth);
    WindowLayout::widen(textEdit, extraWidth);
    WindowLayout::widen(progressCtrl.load(), extraWidth);
    WindowLayout::showTopmostCentred(dialog);
    // Only now do the progress thread's first wait and the main thread's text changes go on.
    SetEvent(dialogReady_.get());
    return TRUE;
}

void CProgressDialog::loadPicture()
{
    const PictureLibrary pictures;
    if (!pictures.loaded()) {
        SETUP_LOGF(L"CProgressDialog::OnInitDialog",
                  L"ERROR: Failed to load Pictavo.dll, errCode: %d", static_cast<int>(pictures.loadError()));
        return;
    }
    UniqueIcon icon = pictures.icon(PictureLibrary::kDialogIcon, WindowDpi::scale(kIconSize, dpi()));
    // The same icon serves as the caption's small icon and as the picture.
    SendMessageW(window(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon.get()));
    SendMessageW(iconStatic, STM_SETICON, reinterpret_cast<WPARAM>(icon.get()), 0);
    hIcon = std::move(icon);  // the icon shown before, no longer in use, goes
}

// Reloads the icon at the size for the new density, since the 32-pixel size is scaled by dpi().
void CProgressDialog::onDpiChanged()
{
    loadPicture();
}

bool CProgressDialog::onMessage(UINT message, WPARAM wParam, LPARAM, INT_PTR& answer)
{
    switch (message) {
    case WM_COMMAND:
        // Enter and Escape do nothing: the user cannot close the dialog.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            answer = TRUE;
            return true;
        }
        return false;
    case WM_DESTROY:
        // From here on setBar posts nothing, even though the progress thread may still be running
        // to the end.
        progressCtrl.store(nullptr);
        return false;
    default:
        return false;
    }
}
