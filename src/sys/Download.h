#pragma once
#include "base/ScopedHandle.h"
#include "base/Sha256.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Fetches an item's file over http or https into a folder only administrators may write, and
// hands it over only once its SHA-256 is the one expected: until then it is written beside the
// target under a temporary name (the target's name and ".partial"). The bytes arrive on a thread
// of their own and are hashed on the caller's while the next ones arrive, in the pass that writes
// them (the file is not read again). A download that was cut, cancelled or ended with Setup is
// continued from what the partial file holds, with a range request.
namespace download {

struct Request {
    std::wstring url;                     // http:// or https://
    std::wstring target;                  // full path of the verified file
    Sha256::Digest expected{};            // the file's SHA-256
    unsigned long long expectedSize = 0;  // 0: not known
};

struct Progress {
    unsigned long long done = 0;   // bytes of the file received
    unsigned long long total = 0;  // the file's size; 0: not known
    unsigned long long bytesPerSecond = 0;
};

enum class Status {
    Verified,         // the file is at the target, its SHA-256 the one expected, and held
    WrongHash,        // the server's file is not the one expected (SHA-256 or size); nothing kept
    NotFound,         // 404, 410
    Refused,          // 401, 403 and every other 4xx but 408 and 429
    NameNotResolved,  // the server's name is not known (no DNS, no such name)
    NoConnection,     // the server's port refused, no network, no route
    Stalled,          // the server stopped sending, and did again when tried again
    ServerFailed,     // 5xx, 408 or 429, still after the retries
    DiskFull,         // the target's disc is full; nothing kept
    Cancelled,        // the progress callback said stop
    Failed,           // anything else (a certificate not trusted, a connection cut every time ...)
};

struct Result {
    Status status = Status::Failed;
    DWORD error = 0;            // the Windows or WinHTTP error, or the HTTP status
    std::wstring actualSha256;  // the SHA-256 of what came: Verified, WrongHash (empty when the size told)
    unsigned long long bytes = 0;  // received over the network by this call
    DWORD milliseconds = 0;
    int retries = 0;
    // Verified: the target, open for reading and executing, shared for reading only (nothing may
    // change it while held).
    UniqueFile held;
};

// When an attempt that failed is made again, and how long the engine waits for data.
struct Settings {
    // The wait before each retry; their number is the number of retries.
    std::vector<DWORD> retryWaitsMs{1000, 3000, 10000};
    // How many of the retries may follow a server that stopped sending.
    int stallRetries = 2;
    // How long without data before an attempt has stalled (also the limit for resolving the
    // name, connecting and the response's headers).
    DWORD stallMs = 30000;
};

// Called on the caller's thread, about ten times a second, also while the engine waits; false
// stops the download at once (the request is closed, the partial file kept for a later call).
using ProgressCallback = std::function<bool(const Progress&)>;

// Fetches request.url into request.target (see above). The partial file of an earlier call is
// continued; it is kept after a failure to be continued later, but for WrongHash and DiskFull.
Result fetch(const Request& request, const ProgressCallback& progress, const Settings& settings = Settings());

// The status's name for the log: "Verified", "WrongHash" ...
const wchar_t* statusName(Status status);

}  // namespace download
