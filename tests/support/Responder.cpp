/*
 * Finds visible top-level windows by their caption and static text, records what a window shows
 * (caption, styles, button captions with their control ids, static text, whether an icon is set)
 * and presses its buttons by posting clicks. waitFor repeats an EnumWindows search through
 * waitUntil until a window matches or the time runs out, then snapshots it; pressByCaption looks
 * the button up in a fresh snapshot and presses it by id. The snapshot's buttons and buttonIds are
 * filled in pairs, so the same index names one button in both.
 */
#include "support/Responder.h"

#include "support/Deadline.h"

namespace {

std::wstring windowText(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    // One character more than the length leaves room for the NUL that GetWindowTextW writes; the
    // resize then drops it, so a length of 5 gives a 6-character buffer and a 5-character result.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(window, &text[0], length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

std::wstring className(HWND window)
{
    wchar_t name[64] = {};
    // A class name longer than 63 characters comes back cut off; the "Button" and "Static" names
    // compared below fit.
    GetClassNameW(window, name, 64);
    return name;
}

// Drops every '&', so a caption "&Yes" compares equal to "Yes"; a doubled "&&" vanishes as well.
std::wstring withoutAmpersand(std::wstring text)
{
    std::wstring out;
    for (wchar_t c : text) {
        if (c != L'&') out += c;
    }
    return out;
}

struct Search {
    std::wstring caption;
    std::wstring text;
    HWND found = nullptr;
};

BOOL CALLBACK visitTopLevel(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<Search*>(param);
    if (!IsWindowVisible(window)) {
        return TRUE;
    }
    const WindowSnapshot shot = Responder::snapshot(window);
    if (shot.caption.find(search->caption) == std::wstring::npos ||
        shot.text.find(search->text) == std::wstring::npos) {
        return TRUE;
    }
    // An empty caption and text are found in every window, so such a search only accepts a window
    // with at least one button.
    if (search->caption.empty() && search->text.empty() && shot.buttons.empty()) {
        return TRUE;
    }
    search->found = window;
    // FALSE stops EnumWindows at the first matching window.
    return FALSE;
}

BOOL CALLBACK visitChild(HWND child, LPARAM param)
{
    auto* shot = reinterpret_cast<WindowSnapshot*>(param);
    const std::wstring cls = className(child);
    if (_wcsicmp(cls.c_str(), L"Button") == 0) {
        shot->buttons.push_back(withoutAmpersand(windowText(child)));
        // Pushed right after the caption so that buttons[i] and buttonIds[i] describe the same
        // control.
        shot->buttonIds.push_back(GetDlgCtrlID(child));
    } else if (_wcsicmp(cls.c_str(), L"Static") == 0) {
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        // An icon static only sets hasIcon; text statics are joined with newlines, empty ones
        // skipped.
        if ((style & SS_TYPEMASK) == SS_ICON) {
            shot->hasIcon = SendMessageW(child, STM_GETICON, 0, 0) != 0;
        } else {
            const std::wstring text = windowText(child);
            if (!text.empty()) {
                shot->text += (shot->text.empty() ? L"" : L"\n") + text;
            }
        }
    }
    return TRUE;
}

}  // namespace

WindowSnapshot Responder::snapshot(HWND window)
{
    WindowSnapshot shot;
    shot.window = window;
    shot.caption = windowText(window);
    shot.style = GetWindowLongW(window, GWL_STYLE);
    shot.exStyle = GetWindowLongW(window, GWL_EXSTYLE);
    EnumChildWindows(window, visitChild, reinterpret_cast<LPARAM>(&shot));
    return shot;
}

WindowSnapshot Responder::waitFor(const std::wstring& caption, const std::wstring& text, DWORD timeoutMs)
{
    HWND found = nullptr;
    const bool shown = waitUntil(
        [&] {
            // A fresh Search on every attempt, so a window found earlier but gone since is not
            // kept.
            Search search{caption, text, nullptr};
            EnumWindows(visitTopLevel, reinterpret_cast<LPARAM>(&search));
            found = search.found;
            return found != nullptr;
        },
        timeoutMs, 100);
    // On timeout the default WindowSnapshot comes back, without a window.
    return shown ? snapshot(found) : WindowSnapshot();
}

bool Responder::press(HWND window, int buttonId)
{
    HWND button = GetDlgItem(window, buttonId);
    if (button == nullptr) {
        return false;
    }
    // Posted, not sent: the call returns once the button is found, without waiting for the dialog
    // to handle the click.
    PostMessageW(button, BM_CLICK, 0, 0);
    return true;
}

bool Responder::pressByCaption(HWND window, const std::wstring& caption)
{
    const WindowSnapshot shot = snapshot(window);
    for (size_t i = 0; i < shot.buttons.size(); ++i) {
        // Exact comparison with the ampersand-free caption; the first equal button wins.
        if (shot.buttons[i] == caption) {
            return press(window, shot.buttonIds[i]);
        }
    }
    return false;
}

bool Responder::waitGone(HWND window, DWORD timeoutMs)
{
    return waitUntil([window] { return !IsWindow(window); }, timeoutMs);
}
