/*
 * Calls InitCommonControlsEx for the requested classes through comctl32.dll, which a
 * function-local static loads on the first call only; a missing function makes the call return
 * false.
 */
#include "ui/CommonControls.h"

#include "sys/SystemLibrary.h"

#include <commctrl.h>

namespace CommonControls {

bool initialize(DWORD classes)
{
    using InitFunction = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    static const SystemLibrary library(L"comctl32.dll", SystemLibrary::Source::Assembly);
    const auto function = library.function<InitFunction>("InitCommonControlsEx");
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), classes};
    return function != nullptr && function(&controls);
}

}  // namespace CommonControls
