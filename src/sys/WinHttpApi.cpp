/*
 * Fills a WinHttpApi on the first call to get() by looking up each function in winhttp.dll. The
 * lookups go through a SystemLibrary that stays loaded for the process's life, so the pointers
 * stay valid. A single missing function clears complete.
 */
#include "sys/WinHttpApi.h"

#include "sys/SystemLibrary.h"

namespace {

template <typename Function>
void take(const SystemLibrary& library, const char* name, Function& function, WinHttpApi& api)
{
    function = library.function<Function>(name);
    // Only the first failure is kept, because later lookups would leave their own error codes.
    // When the library failed to load, every lookup fails with the load's code.
    if (function == nullptr && api.complete) {
        api.complete = false;
        api.error = GetLastError();
    }
}

WinHttpApi load()
{
    static const SystemLibrary library(L"winhttp.dll");
    WinHttpApi api;
    api.complete = true;
    take(library, "WinHttpOpen", api.open, api);
    take(library, "WinHttpCloseHandle", api.closeHandle, api);
    take(library, "WinHttpCrackUrl", api.crackUrl, api);
    take(library, "WinHttpConnect", api.connect, api);
    take(library, "WinHttpOpenRequest", api.openRequest, api);
    take(library, "WinHttpSetTimeouts", api.setTimeouts, api);
    take(library, "WinHttpSetOption", api.setOption, api);
    take(library, "WinHttpAddRequestHeaders", api.addRequestHeaders, api);
    take(library, "WinHttpSendRequest", api.sendRequest, api);
    take(library, "WinHttpReceiveResponse", api.receiveResponse, api);
    take(library, "WinHttpQueryHeaders", api.queryHeaders, api);
    take(library, "WinHttpQueryDataAvailable", api.queryDataAvailable, api);
    take(library, "WinHttpReadData", api.readData, api);
    take(library, "WinHttpGetIEProxyConfigForCurrentUser", api.userProxyConfig, api);
    take(library, "WinHttpGetProxyForUrl", api.proxyForUrl, api);
    return api;
}

}  // namespace

const WinHttpApi& WinHttpApi::get()
{
    static const WinHttpApi api = load();
    return api;
}
