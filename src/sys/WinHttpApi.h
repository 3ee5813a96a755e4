#pragma once
#include "base/ScopedHandle.h"

#include <windows.h>
#include <winhttp.h>

// The WinHTTP functions the download engine calls, taken from winhttp.dll of the system folder when
// first needed and kept for the life of the process. Setup does not import the library: it is no
// known DLL, so that an import would load a copy planted beside Setup.exe.
struct WinHttpApi {
    decltype(&::WinHttpOpen) open = nullptr;
    decltype(&::WinHttpCloseHandle) closeHandle = nullptr;
    decltype(&::WinHttpCrackUrl) crackUrl = nullptr;
    decltype(&::WinHttpConnect) connect = nullptr;
    decltype(&::WinHttpOpenRequest) openRequest = nullptr;
    decltype(&::WinHttpSetTimeouts) setTimeouts = nullptr;
    decltype(&::WinHttpSetOption) setOption = nullptr;
    decltype(&::WinHttpAddRequestHeaders) addRequestHeaders = nullptr;
    decltype(&::WinHttpSendRequest) sendRequest = nullptr;
    decltype(&::WinHttpReceiveResponse) receiveResponse = nullptr;
    decltype(&::WinHttpQueryHeaders) queryHeaders = nullptr;
    decltype(&::WinHttpQueryDataAvailable) queryDataAvailable = nullptr;
    decltype(&::WinHttpReadData) readData = nullptr;
    decltype(&::WinHttpGetIEProxyConfigForCurrentUser) userProxyConfig = nullptr;
    decltype(&::WinHttpGetProxyForUrl) proxyForUrl = nullptr;

    // Whether every function was found; otherwise `error` tells why (the failed load or look-up).
    bool complete = false;
    DWORD error = ERROR_SUCCESS;

    static const WinHttpApi& get();
};

struct InternetHandleTraits {
    using Type = HINTERNET;
    static Type invalid() { return nullptr; }
    static void close(Type handle) { WinHttpApi::get().closeHandle(handle); }
};
// A session, connection or request handle of WinHTTP.
using UniqueInternet = ScopedHandle<InternetHandleTraits>;
