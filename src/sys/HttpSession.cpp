/*
 * Prepares what one URL's requests share. crack() splits the URL into host, port, scheme and path,
 * and open() creates the WinHTTP session with the stall time as its timeouts. chooseProxy() then
 * picks a proxy from the user's Internet settings, and the constructor connects to the host. Each
 * step stops the chain on failure and leaves the reason in error_, which HttpGet checks before
 * making a request. useProxy() later copies the chosen proxy onto each request.
 */
#include "sys/HttpSession.h"

#include "log/CLog.h"
#include "log/Format.h"

namespace {

// A text WinHTTP allocated with GlobalAlloc (the proxy settings), freed with the object.
class GlobalText {
public:
    explicit GlobalText(LPWSTR text) : text_(text) {}
    ~GlobalText() { GlobalFree(text_); }
    GlobalText(const GlobalText&) = delete;
    GlobalText& operator=(const GlobalText&) = delete;

private:
    LPWSTR text_;
};

}  // namespace

HttpSession::HttpSession(const std::wstring& url, DWORD stallMs)
{
    // When the URL or the session fails, the proxy choice and the connection are skipped; error_
    // already holds the reason.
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
    // When WinHttpApi could not get all its functions, its own error is reported and none of them
    // is called.
    if (!api.complete) {
        error_ = api.error;
        return false;
    }
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof(parts);
    // Nonzero lengths with null pointers make WinHttpCrackUrl point into url rather than copy, so
    // the parts are only valid while url is; they are copied into members below.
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
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG user{};
    if (!WinHttpApi::get().userProxyConfig(&user)) {
        return;
    }
    // The three texts are owned from here and freed on every return; namedProxy copies proxy and
    // bypass before that happens.
    const GlobalText script(user.lpszAutoConfigUrl), proxy(user.lpszProxy), bypass(user.lpszProxyBypass);
    const bool detect = user.fAutoDetect != FALSE;
    // Automatic configuration (detection or a script) goes first; the user's fixed proxy applies
    // only when it is off or finds nothing.
    if ((detect || user.lpszAutoConfigUrl != nullptr) && automaticProxy(url, detect, user.lpszAutoConfigUrl)) {
        return;
    }
    if (user.lpszProxy != nullptr) {
        namedProxy(user.lpszProxy, user.lpszProxyBypass);
    }
}

bool HttpSession::automaticProxy(const std::wstring& url, bool detect, const wchar_t* scriptUrl)
{
    WINHTTP_AUTOPROXY_OPTIONS options{};
    options.dwFlags = (detect ? WINHTTP_AUTOPROXY_AUTO_DETECT : 0) | (scriptUrl ? WINHTTP_AUTOPROXY_CONFIG_URL : 0);
    options.dwAutoDetectFlags = detect ? WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A : 0;
    options.lpszAutoConfigUrl = scriptUrl;
    // Lets WinHTTP send the user's credentials when getting the configuration script asks for
    // them.
    options.fAutoLogonIfChallenged = TRUE;
    WINHTTP_PROXY_INFO chosen{};
    if (!WinHttpApi::get().proxyForUrl(session_.get(), url.c_str(), &options, &chosen)) {
        return false;
    }
    const GlobalText proxy(chosen.lpszProxy), bypass(chosen.lpszProxyBypass);
    // A result that names no proxy still counts as a choice: requests go direct, and the fixed
    // proxy is not tried after it.
    if (chosen.dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY && chosen.lpszProxy != nullptr) {
        namedProxy(chosen.lpszProxy, chosen.lpszProxyBypass);
    } else {
        proxyAccess_ = WINHTTP_ACCESS_TYPE_NO_PROXY;
    }
    return true;
}

void HttpSession::namedProxy(const wchar_t* proxy, const wchar_t* bypass)
{
    proxyAccess_ = WINHTTP_ACCESS_TYPE_NAMED_PROXY;
    // Copied because the caller's texts are freed when it returns.
    proxy_ = proxy;
    bypass_ = bypass != nullptr ? bypass : L"";
    SETUP_LOGF(L"HttpSession::namedProxy", L"Downloads of %s go through the proxy %s", host_.c_str(), proxy_.c_str());
}

void HttpSession::useProxy(HINTERNET request) const
{
    // With no choice made, the request keeps the session's WINHTTP_ACCESS_TYPE_DEFAULT_PROXY
    // settings.
    if (proxyAccess_ == 0) {
        return;
    }
    WINHTTP_PROXY_INFO info{};
    info.dwAccessType = proxyAccess_;
    // Empty strings are passed as null, so WinHTTP gets no list rather than an empty one.
    info.lpszProxy = proxy_.empty() ? nullptr : const_cast<LPWSTR>(proxy_.c_str());
    info.lpszProxyBypass = bypass_.empty() ? nullptr : const_cast<LPWSTR>(bypass_.c_str());
    WinHttpApi::get().setOption(request, WINHTTP_OPTION_PROXY, &info, sizeof(info));
}
