#pragma once
#include "sys/DownloadPolicy.h"
#include "sys/HttpSession.h"

#include <optional>

// One GET of a session's URL, from a byte offset on (a range request when it is not 0): the
// response's status and headers, then its body as it arrives. Another thread may end it at any
// moment (abort()): Windows ends a call that waits at once, Wine when the wait's time is up.
class HttpGet {
public:
    HttpGet(const HttpSession& session, unsigned long long from);
    ~HttpGet();
    HttpGet(const HttpGet&) = delete;
    HttpGet& operator=(const HttpGet&) = delete;

    // Sends the request and waits for the response's headers; false: error() tells why.
    bool send();
    DWORD error() const { return error_; }

    DWORD status() const;
    // The Content-Length; nothing when the response has none.
    std::optional<unsigned long long> length() const;
    std::optional<download::ContentRange> range() const;

    // Waits until part of the body has arrived (up to the stall time) and reads what has, up to
    // `size` bytes; `got` is 0 at the body's end. False: error() tells why.
    bool read(char* buffer, DWORD size, DWORD& got);

    // Ends the request: its handle is closed (from any thread).
    void abort();

private:
    bool failed();
    std::optional<std::wstring> header(DWORD query) const;

    HINTERNET request_ = nullptr;  // valid for calls until closed
    SRWLOCK lock_ = SRWLOCK_INIT;  // guards the closing of request_
    bool closed_ = false;
    DWORD error_ = ERROR_SUCCESS;
    DWORD available_ = 0;  // bytes that have arrived and are not read yet
};
