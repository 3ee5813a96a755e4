/*
 * Maps what ended a download attempt onto a retry decision, a final status and a log reason
 * through one table. It turns HTTP statuses and Windows or WinHTTP errors into those failures. It
 * also parses the Content-Range and Content-Length headers and classifies a response to a range
 * request by its status and range. The functions keep no state: each result follows from the
 * arguments and the constant tables.
 */
#include "sys/DownloadPolicy.h"

#include "log/Format.h"

#include <winhttp.h>

#include <utility>

namespace download {

namespace {

// One row of kRules: whether the failure is retried, the status it ends with, and its log text.
struct Rule {
    Failure failure;
    bool retried;
    Status status;  // when it is not (or no longer) retried
    const wchar_t* reason;
};

// Only what may be gone by the next attempt is tried again: a cut, a stall, a failing or busy
// server. Where retrying cannot help (no such name, no connection, the server says no), the
// failure is final at once, so that a machine without network fails in seconds.
const Rule kRules[] = {
    {Failure::Cut, true, Status::Failed, L"the connection was cut"},
    {Failure::Stall, true, Status::Stalled, L"no data came for the stall time"},
    {Failure::ServerError, true, Status::ServerFailed, L"the server failed"},
    {Failure::Busy, true, Status::ServerFailed, L"the server asked to be asked again"},
    {Failure::Gone, false, Status::NotFound, L"the server has no such file"},
    {Failure::Forbidden, false, Status::Refused, L"the server refused the request"},
    {Failure::NameNotResolved, false, Status::NameNotResolved, L"the server's name was not resolved"},
    {Failure::NoConnection, false, Status::NoConnection, L"no connection to the server"},
    {Failure::Insecure, false, Status::Failed, L"the secure connection failed"},
    {Failure::Unexpected, false, Status::Failed, L"the server's answer is no file"},
    {Failure::WrongSize, false, Status::WrongHash, L"the server's file has another size than expected"},
    {Failure::DiskFull, false, Status::DiskFull, L"the disc is full"},
    {Failure::Other, false, Status::Failed, L"an error"},
};

// Linear search. A failure without a row falls back to the last row, Other, so that row has to
// stay last.
const Rule& ruleOf(Failure failure)
{
    for (const Rule& rule : kRules) {
        if (rule.failure == failure) {
            return rule;
        }
    }
    return kRules[sizeof(kRules) / sizeof(kRules[0]) - 1];
}

// Digits at `p`, moved past them; false without any or when they do not fit.
bool readNumber(const wchar_t*& p, unsigned long long& value)
{
    const wchar_t* const start = p;
    value = 0;
    // Overflow is checked before multiplying: value*10+digit fits only if value <= (max-digit)/10.
    // E.g. "18446744073709551615" parses, while "18446744073709551616" fails at its last digit. On
    // failure p is left mid-number, and the callers then give up.
    for (; *p >= L'0' && *p <= L'9'; ++p) {
        const unsigned digit = static_cast<unsigned>(*p - L'0');
        if (value > (~0ULL - digit) / 10) {
            return false;
        }
        value = value * 10 + digit;
    }
    return p != start;
}

// Moves past one expected character; otherwise returns false with p unchanged.
bool skip(const wchar_t*& p, wchar_t expected)
{
    if (*p != expected) {
        return false;
    }
    ++p;
    return true;
}

}  // namespace

Decision decide(Failure failure, int retries, int stalls, const Settings& settings)
{
    const Rule& rule = ruleOf(failure);
    Decision decision;
    // The status is set even when a retry follows, so the caller can record it either way.
    decision.status = rule.status;
    // retries indexes retryWaitsMs, so its length is the number of retries; stalls have their own
    // cap. E.g. with waits {1000, 5000}, retry 0 waits 1000 ms and retry 1 waits 5000 ms. Retry 2
    // is not made, and the rule's status is final. A negative count never retries.
    const bool retriesLeft = retries >= 0 && static_cast<size_t>(retries) < settings.retryWaitsMs.size();
    const bool stallsLeft = failure != Failure::Stall || stalls < settings.stallRetries;
    if (rule.retried && retriesLeft && stallsLeft) {
        decision.retry = true;
        decision.waitMs = settings.retryWaitsMs[static_cast<size_t>(retries)];
    }
    return decision;
}

const wchar_t* reasonOf(Failure failure)
{
    return ruleOf(failure).reason;
}

Failure failureOfStatus(DWORD httpStatus)
{
    // Single codes come before the ranges that hold them: 404 is Gone, 429 is Busy, 403 is
    // Forbidden and 503 is ServerError. 1xx, 2xx and 3xx are Unexpected.
    if (httpStatus == 404 || httpStatus == 410) {
        return Failure::Gone;
    }
    if (httpStatus == 408 || httpStatus == 429) {
        return Failure::Busy;
    }
    if (httpStatus >= 400 && httpStatus < 500) {
        return Failure::Forbidden;
    }
    if (httpStatus >= 500 && httpStatus < 600) {
        return Failure::ServerError;
    }
    return Failure::Unexpected;
}

Failure failureOfError(DWORD error)
{
    static const std::pair<DWORD, Failure> kErrors[] = {
        {ERROR_WINHTTP_NAME_NOT_RESOLVED, Failure::NameNotResolved},
        {WSAHOST_NOT_FOUND, Failure::NameNotResolved},
        {WSATRY_AGAIN, Failure::NameNotResolved},
        {WSANO_DATA, Failure::NameNotResolved},
        {ERROR_WINHTTP_CANNOT_CONNECT, Failure::NoConnection},
        {ERROR_CONNECTION_REFUSED, Failure::NoConnection},
        {WSAECONNREFUSED, Failure::NoConnection},
        {ERROR_NETWORK_UNREACHABLE, Failure::NoConnection},
        {ERROR_HOST_UNREACHABLE, Failure::NoConnection},
        {WSAENETUNREACH, Failure::NoConnection},
        {WSAEHOSTUNREACH, Failure::NoConnection},
        {WSAENETDOWN, Failure::NoConnection},
        {ERROR_WINHTTP_TIMEOUT, Failure::Stall},
        // Wine reports a receive that timed out with the socket's own error.
        {WSAETIMEDOUT, Failure::Stall},
        {ERROR_TIMEOUT, Failure::Stall},
        {ERROR_SEM_TIMEOUT, Failure::Stall},
        {ERROR_WINHTTP_CONNECTION_ERROR, Failure::Cut},
        {ERROR_WINHTTP_INVALID_SERVER_RESPONSE, Failure::Cut},
        {ERROR_WINHTTP_RESEND_REQUEST, Failure::Cut},
        {WSAECONNRESET, Failure::Cut},
        {WSAECONNABORTED, Failure::Cut},
        {ERROR_NETNAME_DELETED, Failure::Cut},
        {ERROR_CONNECTION_ABORTED, Failure::Cut},
        {ERROR_WINHTTP_SECURE_CERT_DATE_INVALID, Failure::Insecure},
        {ERROR_WINHTTP_SECURE_CERT_CN_INVALID, Failure::Insecure},
        {ERROR_WINHTTP_SECURE_INVALID_CA, Failure::Insecure},
        {ERROR_WINHTTP_SECURE_CERT_REV_FAILED, Failure::Insecure},
        {ERROR_WINHTTP_SECURE_CHANNEL_ERROR, Failure::Insecure},
        {ERROR_WINHTTP_SECURE_INVALID_CERT, Failure::Insecure},
        {ERROR_WINHTTP_SECURE_CERT_REVOKED, Failure::Insecure},
        {ERROR_WINHTTP_SECURE_FAILURE, Failure::Insecure},
        {ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE, Failure::Insecure},
        {ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED, Failure::Insecure},
        {ERROR_DISK_FULL, Failure::DiskFull},
        {ERROR_HANDLE_DISK_FULL, Failure::DiskFull},
        {ERROR_WINHTTP_REDIRECT_FAILED, Failure::Unexpected},
    };
    // Linear search over the table. An error not in it is Other, which the rules do not retry.
    for (const auto& entry : kErrors) {
        if (entry.first == error) {
            return entry.second;
        }
    }
    return Failure::Other;
}

std::wstring errorText(DWORD error, bool httpStatus)
{
    if (error == ERROR_SUCCESS) {
        return std::wstring();
    }
    // WinHTTP's codes start at WINHTTP_ERROR_BASE. The HTTP status flag wins, so 404 reads "HTTP
    // status 404" and 112 reads "Windows error 112".
    const bool winHttp = error >= WINHTTP_ERROR_BASE && error < WINHTTP_ERROR_BASE + 1000;
    const wchar_t* kind = httpStatus ? L"HTTP status" : winHttp ? L"WinHTTP error" : L"Windows error";
    return Format(L"%s %u", kind, static_cast<unsigned>(error));
}

std::optional<ContentRange> parseContentRange(const std::wstring& text)
{
    const wchar_t* p = text.c_str();
    while (*p == L' ') {
        ++p;
    }
    // The unit is matched without regard to case and needs its single space, e.g. "Bytes
    // 100-199/1000".
    if (_wcsnicmp(p, L"bytes ", 6) != 0) {
        return std::nullopt;
    }
    p += 6;
    ContentRange range;
    // Without "*" a first-last pair is required, with last not below first: "bytes 100-199/..."
    // gives first 100 and last 199.
    if (!skip(p, L'*')) {
        range.hasBytes = true;
        if (!readNumber(p, range.first) || !skip(p, L'-') || !readNumber(p, range.last) ||
            range.last < range.first) {
            return std::nullopt;
        }
    }
    if (!skip(p, L'/')) {
        return std::nullopt;
    }
    const bool totalKnown = !skip(p, L'*');
    // A known total must exceed last, so "bytes 0-999/1000" is accepted and "bytes 0-1000/1000" is
    // rejected. A "*" total leaves total at 0.
    if (totalKnown && (!readNumber(p, range.total) || (range.hasBytes && range.last >= range.total))) {
        return std::nullopt;
    }
    // "bytes */*" says nothing.
    if (!range.hasBytes && !totalKnown) {
        return std::nullopt;
    }
    while (*p == L' ') {
        ++p;
    }
    // Only trailing spaces may follow; anything else makes the whole header invalid.
    return *p == L'\0' ? std::optional<ContentRange>(range) : std::nullopt;
}

std::optional<unsigned long long> parseContentLength(const std::wstring& text)
{
    const wchar_t* p = text.c_str();
    unsigned long long length = 0;
    // Digits only: leading spaces, a sign or an empty value give nullopt.
    return readNumber(p, length) && *p == L'\0' ? std::optional<unsigned long long>(length) : std::nullopt;
}

Answer answerOf(unsigned long long offset, DWORD httpStatus, const std::optional<ContentRange>& range)
{
    // A 206 fits only when its range starts at the requested offset.
    const bool fits = range && range->hasBytes && range->first == offset;
    switch (httpStatus) {
    case 200:
        // A 200 to a request from a later byte means the server ignored the range and sends the
        // file from byte 0.
        return offset == 0 ? Answer::Continue : Answer::Restart;
    case 206:
        // A misplaced 206 while resuming is answered by fetching the file again; at offset 0 there
        // is nothing to fall back to.
        return fits ? Answer::Continue : offset > 0 ? Answer::Refetch : Answer::Failed;
    case 416:
        if (offset == 0) {
            return Answer::Failed;
        }
        return range && !range->hasBytes && range->total == offset ? Answer::Complete : Answer::Refetch;
    default:
        return Answer::Failed;
    }
}

}  // namespace download
