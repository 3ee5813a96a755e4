#include "sys/HttpSession.h"

#include "log/CLog.h"
#include "log/Format.h"

namespace {

// The user's proxy settings; WinHTTP allocates their texts with GlobalAlloc.
struct UserProxySettings {
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
    UserProxySettings() = default;
    UserProxySettings(const UserProxySettings&) = delete;
    UserProxySettings& operator=(const UserProxySettings&) = delete;
    ~UserProxySettings()
    {
        GlobalFree(config.lpszAutoConfigUrl);
        GlobalFree(config.lpszProxy);
        GlobalFree(config.lpszProxyBypass);
    }
};

// The proxy an automatic configuration chose; the same allocation.
struct ChosenProxy {
    WINHTTP_PROXY_INFO info{};
    ChosenProxy() = default;
    ChosenProxy(const ChosenProxy&) = delete;
    ChosenProxy& operator=(const ChosenProxy&) = delete;
    ~ChosenProxy()
    {
        GlobalFree(info.lpszProxy);
        GlobalFree(info.lpszProxyBypass);
    }
};

}  // namespace

HttpSession::HttpSession(const std::wstring& url, DWORD stallMs)
{
    if (!crack(url) || !open(stallMs)) {
        return;
    }
    chooseProxy(url);
    connection_.reset(WinHttpApi::get().connect(session_.get(), host_.c_str(), port_, 0));
    if (!connection_) {
        error_ = GetLastError();
    }
}

bool HttpSession::crack(const std::wstring& url)
{
    const WinHttpApi& api = WinHttpApi::get();
    if (!api.complete) {
        error_ = api.error;
        return false;
    }
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof(parts);
    parts.dwSchemeLength = parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = ~0u;
    if (!api.crackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts)) {
        error_ = GetLastError();
        return false;
    }
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) {
        error_ = ERROR_WINHTTP_UNRECOGNIZED_SCHEME;
        return false;
    }
    host_.assign(parts.lpszHostName, parts.dwHostNameLength);
    port_ = parts.nPort;
    secure_ = parts.nScheme == INTERNET_SCHEME_HTTPS;
    object_.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
    object_.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (object_.empty()) {
        object_ = L"/";
    }
    return true;
}

bool HttpSession::open(DWORD stallMs)
{
    const WinHttpApi& api = WinHttpApi::get();
    session_.reset(api.open(L"Setup", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                            WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session_) {
        error_ = GetLastError();
        return false;
    }
    // Resolving, connecting, sending, and each wait for data (the response's headers too).
    const int limit = static_cast<int>(stallMs);
    DWORD responseLimit = stallMs;
    DWORD redirects = WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP;
    if (!api.setTimeouts(session_.get(), limit, limit, limit, limit) ||
        !api.setOption(session_.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseLimit, sizeof(responseLimit))) {
        error_ = GetLastError();
        return false;
    }
    // The default already; said here because it matters.
    api.setOption(session_.get(), WINHTTP_OPTION_REDIRECT_POLICY, &redirects, sizeof(redirects));
    return true;
}

void HttpSession::chooseProxy(const std::wstring& url)
{
    UserProxySettings user;
    if (!WinHttpApi::get().userProxyConfig(&user.config)) {
        return;
    }
    const bool detect = user.config.fAutoDetect != FALSE;
    if ((detect || user.config.lpszAutoConfigUrl != nullptr) &&
        automaticProxy(url, detect, user.config.lpszAutoConfigUrl)) {
        return;
    }
    if (user.config.lpszProxy != nullptr) {
        namedProxy(user.config.lpszProxy, user.config.lpszProxyBypass);
    }
}

bool HttpSession::automaticProxy(const std::wstring& url, bool detect, const wchar_t* scriptUrl)
{
    WINHTTP_AUTOPROXY_OPTIONS options{};
    options.dwFlags = (detect ? WINHTTP_AUTOPROXY_AUTO_DETECT : 0) | (scriptUrl ? WINHTTP_AUTOPROXY_CONFIG_URL : 0);
    options.dwAutoDetectFlags = detect ? WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A : 0;
    options.lpszAutoConfigUrl = scriptUrl;
    options.fAutoLogonIfChallenged = TRUE;
    ChosenProxy chosen;
    if (!WinHttpApi::get().proxyForUrl(session_.get(), url.c_str(), &options, &chosen.info)) {
        return false;
    }
    if (chosen.info.dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY && chosen.info.lpszProxy != nullptr) {
        namedProxy(chosen.info.lpszProxy, chosen.info.lpszProxyBypass);
    } else {
        proxyAccess_ = WINHTTP_ACCESS_TYPE_NO_PROXY;
    }
    return true;
}

void HttpSession::namedProxy(const wchar_t* proxy, const wchar_t* bypass)
{
    proxyAccess_ = WINHTTP_ACCESS_TYPE_NAMED_PROXY;
    proxy_ = proxy;
    bypass_ = bypass != nullptr ? bypass : L"";
    SETUP_LOG(L"HttpSession::namedProxy", Format(L"Downloads of %s go through the proxy %s", host_.c_str(), proxy_.c_str()));
}

void HttpSession::useProxy(HINTERNET request) const
{
    if (proxyAccess_ == 0) {
        return;
    }
    WINHTTP_PROXY_INFO info{};
    info.dwAccessType = proxyAccess_;
    info.lpszProxy = proxy_.empty() ? nullptr : const_cast<LPWSTR>(proxy_.c_str());
    info.lpszProxyBypass = bypass_.empty() ? nullptr : const_cast<LPWSTR>(bypass_.c_str());
    WinHttpApi::get().setOption(request, WINHTTP_OPTION_PROXY, &info, sizeof(info));
}
