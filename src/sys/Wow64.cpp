/*
 * Answers whether Windows is 64-bit and turns WOW64 file-system redirection off for a scope.
 * IsWow64Process and the redirection functions are taken from kernel32 by name each time they are
 * used.
 */
#include "sys/Wow64.h"

namespace {

using IsWow64ProcessFunction = BOOL(WINAPI*)(HANDLE, PBOOL);
using DisableRedirection = BOOL(WINAPI*)(PVOID*);
using RevertRedirection = BOOL(WINAPI*)(PVOID);

// A function of kernel32, which every process has loaded; null where this Windows lacks it.
template <typename Function>
Function kernelFunction(const char* name)
{
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    return kernel == nullptr ? nullptr
                             : reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(kernel, name)));
}

bool askWindows()
{
    if (sizeof(void*) == 8) {
        return true;
    }
    const auto isWow64 = kernelFunction<IsWow64ProcessFunction>("IsWow64Process");
    BOOL wow64 = FALSE;
    // A missing IsWow64Process or a failed call counts as 32-bit Windows.
    return isWow64 != nullptr && isWow64(GetCurrentProcess(), &wow64) && wow64;
}

}  // namespace

namespace Wow64 {

bool windowsIs64Bit()
{
    static const bool answer = askWindows();
    return answer;
}

FileRedirectionOff::FileRedirectionOff(bool turnOff)
{
    if (!turnOff || sizeof(void*) == 8 || !windowsIs64Bit()) {
        return;
    }
    const auto disable = kernelFunction<DisableRedirection>("Wow64DisableWow64FsRedirection");
    // off_ is set only when the call succeeds, so the destructor reverts only what was turned off,
    // handing back the value saved here.
    off_ = disable != nullptr && disable(&saved_);
}

FileRedirectionOff::~FileRedirectionOff()
{
    const auto revert = off_ ? kernelFunction<RevertRedirection>("Wow64RevertWow64FsRedirection") : nullptr;
    if (revert != nullptr) {
        revert(saved_);
    }
}

}  // namespace Wow64
