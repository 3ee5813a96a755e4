#pragma once
#include "sys/WinHttpApi.h"

#include <string>

// What one URL's downloads share: a WinHTTP session with the system's proxy settings, the stall
// time as its limits, and a connection to the URL's server. Redirections are followed as WinHTTP
// does by default, http to https included, never https to http. Certificates are checked by
// Windows, and there is no way to turn that off.
class HttpSession {
public:
    HttpSession(const std::wstring& url, DWORD stallMs);
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    // ERROR_SUCCESS when requests can be made; else the Windows or WinHTTP error.
    DWORD error() const { return error_; }
    HINTERNET connection() const { return connection_.get(); }
    bool secure() const { return secure_; }
    // The path and query to request.
    const std::wstring& object() const { return object_; }
    // Gives a request the proxy the user's settings choose for the URL; WinHTTP's own settings
    // (WINHTTP_ACCESS_TYPE_DEFAULT_PROXY) stand when they choose none.
    void useProxy(HINTERNET request) const;

private:
    bool open(DWORD stallMs);
    bool crack(const std::wstring& url);
    void chooseProxy(const std::wstring& url);
    bool automaticProxy(const std::wstring& url, bool detect, const wchar_t* scriptUrl);
    void namedProxy(const wchar_t* proxy, const wchar_t* bypass);

    DWORD error_ = ERROR_SUCCESS;
    UniqueInternet session_;
    UniqueInternet connection_;
    std::wstring host_;
    INTERNET_PORT port_ = 0;
    bool secure_ = false;
    std::wstring object_;
    DWORD proxyAccess_ = 0;  // 0: none chosen
    std::wstring proxy_;
    std::wstring bypass_;
};
