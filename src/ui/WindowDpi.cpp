/*
 * Reads pixel densities, preferring the per-window GetDpiForWindow, then the screen's LOGPIXELSY,
 * then 96. Newer user32 functions are looked up by name, once each in a function-local static, so
 * the program still runs where they are missing.
 */
#include "ui/WindowDpi.h"

namespace {

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using SetDialogDpiChangeBehaviorFunction = BOOL(WINAPI*)(HWND, int, int);

// DDC_DISABLE_ALL of Windows 10 version 1703.
constexpr int kDisableAllRescaling = 1;

// A function of user32, which every program with windows has loaded; null where Windows lacks it.
template <typename Function>
Function userFunction(const char* name)
{
    const HMODULE user = GetModuleHandleW(L"user32.dll");
    // The cast through void* turns GetProcAddress's FARPROC into the wanted pointer type.
    return user == nullptr ? nullptr : reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user, name)));
}

}  // namespace

namespace WindowDpi {

int scale(int pixels, UINT dpi)
{
    // For example, 10 pixels at 144 dpi gives 10 * 144 / 96 = 15.
    return MulDiv(pixels, static_cast<int>(dpi), static_cast<int>(kStandard));
}

UINT system()
{
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) {
        return kStandard;
    }
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : kStandard;
}

UINT of(HWND window)
{
    static const auto getDpiForWindow = userFunction<GetDpiForWindowFunction>("GetDpiForWindow");
    // A result of 0 (no function, no window, or an invalid window) falls back to the system
    // density.
    const UINT dpi = getDpiForWindow != nullptr && window != nullptr ? getDpiForWindow(window) : 0;
    return dpi != 0 ? dpi : system();
}

void takeOverRescaling(HWND dialog)
{
    static const auto setBehavior = userFunction<SetDialogDpiChangeBehaviorFunction>("SetDialogDpiChangeBehavior");
    if (setBehavior != nullptr) {
        setBehavior(dialog, kDisableAllRescaling, kDisableAllRescaling);
    }
}

}  // namespace WindowDpi
