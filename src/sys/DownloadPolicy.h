#pragma once
#include "sys/Download.h"

#include <windows.h>

#include <optional>
#include <string>

// The download engine's decisions, as pure functions of what happened: which failures are tried
// again and after what wait, what a response to a range request means.
namespace download {

// What ended an attempt before the file's last byte.
enum class Failure {
    Cut,              // the connection ended early (reset, closed, a body shorter than announced)
    Stall,            // no data for the stall time
    ServerError,      // 5xx
    Busy,             // 408, 429: the server asks to be asked again
    Gone,             // 404, 410
    Forbidden,        // 401, 403 and every other 4xx
    NameNotResolved,  // no such name, or no DNS
    NoConnection,     // refused, no network, no route
    Insecure,         // the certificate was not trusted or the secure channel failed
    Unexpected,       // an answer that is no file (1xx, 204, a redirection not followed)
    WrongSize,        // the server's file has another size than the one expected
    DiskFull,
    Other,            // any other error (of Windows, WinHTTP, the disc)
};

struct Decision {
    bool retry = false;
    DWORD waitMs = 0;                // before the retry
    Status status = Status::Failed;  // the result when it is not retried
};

// Whether a failure is tried again after `retries` retries, `stalls` of them after a stall.
Decision decide(Failure failure, int retries, int stalls, const Settings& settings);
// Why an attempt ended, for the log ("the connection was cut").
const wchar_t* reasonOf(Failure failure);
// The failure an HTTP status other than 200 and 206 means.
Failure failureOfStatus(DWORD httpStatus);
// The failure a Windows or WinHTTP error means.
Failure failureOfError(DWORD error);
// For the log: "HTTP status 404", "WinHTTP error 12029", "Windows error 112"; empty for 0.
std::wstring errorText(DWORD error, bool httpStatus);

// A Content-Range header: "bytes first-last/total" (total may be "*"), or "bytes */total".
struct ContentRange {
    bool hasBytes = false;  // first and last are given
    unsigned long long first = 0;
    unsigned long long last = 0;
    unsigned long long total = 0;  // 0: "*"
};
std::optional<ContentRange> parseContentRange(const std::wstring& text);
// A Content-Length header: decimal digits.
std::optional<unsigned long long> parseContentLength(const std::wstring& text);

// What a response to a request for the file's bytes from `offset` on means.
enum class Answer {
    Continue,  // the bytes from `offset` on follow (206 that fits, or 200 to a request from 0)
    Restart,   // the whole file follows (200 to a range request): the partial file starts again
    Complete,  // the file ends at `offset` (416 telling that size): nothing more to fetch
    Refetch,   // a 416 or a range that does not fit: fetch the whole file again, without a range
    Failed,    // any other status: failureOfStatus() tells
};
Answer answerOf(unsigned long long offset, DWORD httpStatus, const std::optional<ContentRange>& range);

}  // namespace download
