/*
 * Wraps one WinHTTP GET request. The constructor opens the request on the session's connection and
 * applies the proxy and an optional Range header. send() then waits for the headers, after which
 * status(), length(), range() and read() query the response. Errors stick in error_ through
 * failed(), so a failed constructor makes send() return false at once. abort() and the destructor
 * close the handle under lock_, and closed_ keeps the close from happening twice.
 */
#include "sys/HttpGet.h"

#include "log/Format.h"
#include "sys/SrwLocked.h"

HttpGet::HttpGet(const HttpSession& session, unsigned long long from)
{
    const WinHttpApi& api = WinHttpApi::get();
    // Stays true until a request handle exists, so abort() never closes a null handle.
    closed_ = true;
    if (session.error() != ERROR_SUCCESS) {
        error_ = session.error();
        return;
    }
    request_ = api.openRequest(session.connection(), L"GET", session.object().c_str(), nullptr, WINHTTP_NO_REFERER,
                               WINHTTP_DEFAULT_ACCEPT_TYPES, session.secure() ? WINHTTP_FLAG_SECURE : 0);
    if (request_ == nullptr) {
        failed();
        return;
    }
    closed_ = false;
    session.useProxy(request_);
    // Example: from = 1000 sends "Range: bytes=1000-", asking for everything from byte 1000 on; 0
    // asks for the whole body with no header.
    if (from > 0) {
        const std::wstring range = Format(L"Range: bytes=%I64u-", from);
        if (!api.addRequestHeaders(request_, range.c_str(), static_cast<DWORD>(range.size()),
                                   WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
            failed();
        }
    }
}

HttpGet::~HttpGet()
{
    abort();
}

void HttpGet::abort()
{
    SrwLocked locked(lock_);
    if (!closed_) {
        closed_ = true;
        WinHttpApi::get().closeHandle(request_);
    }
}

bool HttpGet::failed()
{
    // ERROR_WINHTTP_INTERNAL_ERROR stands in when the failing call set no error, so error() is
    // never ERROR_SUCCESS after a failure; the false result lets callers write return failed().
    error_ = GetLastError();
    if (error_ == ERROR_SUCCESS) {
        error_ = ERROR_WINHTTP_INTERNAL_ERROR;
    }
    return false;
}

bool HttpGet::send()
{
    if (error_ != ERROR_SUCCESS) {
        return false;
    }
    const WinHttpApi& api = WinHttpApi::get();
    if (!api.sendRequest(request_, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !api.receiveResponse(request_, nullptr)) {
        return failed();
    }
    return true;
}

DWORD HttpGet::status() const
{
    DWORD status = 0;
    DWORD size = sizeof(status);
    // The query's result is not checked; when it fails, status stays 0.
    WinHttpApi::get().queryHeaders(request_, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                   WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
    return status;
}

std::optional<std::wstring> HttpGet::header(DWORD query) const
{
    // Long enough for the headers asked for: a length or a range.
    wchar_t text[128] = {};
    // One character is held back so the text stays terminated; size is in bytes both ways, hence
    // the division below.
    DWORD size = sizeof(text) - sizeof(wchar_t);
    if (!WinHttpApi::get().queryHeaders(request_, query, WINHTTP_HEADER_NAME_BY_INDEX, text, &size,
                                        WINHTTP_NO_HEADER_INDEX)) {
        return std::nullopt;
    }
    return std::wstring(text, size / sizeof(wchar_t));
}

std::optional<unsigned long long> HttpGet::length() const
{
    const auto text = header(WINHTTP_QUERY_CONTENT_LENGTH);
    return text ? download::parseContentLength(*text) : std::nullopt;
}

std::optional<download::ContentRange> HttpGet::range() const
{
    const auto text = header(WINHTTP_QUERY_CONTENT_RANGE);
    return text ? download::parseContentRange(*text) : std::nullopt;
}

bool HttpGet::read(char* buffer, DWORD size, DWORD& got)
{
    got = 0;
    const WinHttpApi& api = WinHttpApi::get();
    // Bytes announced earlier are read before WinHTTP is asked again. queryDataAvailable waits for
    // data, and a 0 from it means the body has ended, which is returned as got = 0.
    if (available_ == 0) {
        if (!api.queryDataAvailable(request_, &available_)) {
            return failed();
        }
        if (available_ == 0) {
            return true;
        }
    }
    // Never asks for more than has arrived. Example: with 8192 bytes available and a size of 4096,
    // at most 4096 are read and the rest stay counted.
    if (!api.readData(request_, buffer, size < available_ ? size : available_, &got)) {
        return failed();
    }
    // Clamped so that available_ cannot wrap below zero.
    available_ -= got < available_ ? got : available_;
    return true;
}
