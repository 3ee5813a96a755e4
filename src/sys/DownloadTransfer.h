#pragma once
#include "base/ScopedHandle.h"
#include "sys/Download.h"
#include "sys/DownloadPipe.h"
#include "sys/DownloadPolicy.h"
#include "sys/PartialFile.h"

#include <atomic>
#include <optional>

class HttpGet;
class HttpSession;

namespace download {

// The transfer thread of a download: GETs the URL from the first byte the partial file lacks,
// writes what arrives to the file a buffer at a time (and what it has when an attempt ends) and
// hands each buffer on to the hasher through the pipe. After a failure that may pass it waits and
// tries again from where it stopped, as the policy says; a server that does not continue where
// asked makes it start the file again.
class DownloadTransfer {
public:
    struct Outcome {
        bool complete = false;             // the file is whole
        Failure failure = Failure::Other;  // else why not,
        Status status = Status::Failed;    // and what that means after the retries
        DWORD error = ERROR_SUCCESS;       // the Windows or WinHTTP error, or the HTTP status
        bool httpStatus = false;           // `error` is an HTTP status
        int retries = 0;
    };

    DownloadTransfer(const Request& request, const Settings& settings, PartialFile& file, DownloadPipe& pipe);
    // Cancels and waits for the thread.
    ~DownloadTransfer();
    DownloadTransfer(const DownloadTransfer&) = delete;
    DownloadTransfer& operator=(const DownloadTransfer&) = delete;

    // Starts the thread; false, with the Windows error in GetLastError(), when it cannot.
    bool start();
    // From another thread: stops as soon as it can (a request under way is closed).
    void cancel();
    // Waits until the thread has ended.
    void wait();

    // While it runs, from any thread: how much of the file has come (what the partial file held
    // and what was received since), the file's size when a response told it (else 0), and the
    // bytes received over the network.
    unsigned long long position() const;
    unsigned long long total() const;
    unsigned long long received() const;
    // Once it ended.
    const Outcome& outcome() const { return outcome_; }

private:
    struct Attempt {
        enum class End { Complete, Failed, Again, Cancelled } end = End::Failed;
        Failure failure = Failure::Other;
        DWORD error = ERROR_SUCCESS;
        bool httpStatus = false;
    };

    static DWORD WINAPI threadMain(void* self);
    void run();
    bool retryAfter(const Attempt& failed, int& stalls);
    Attempt attempt(const HttpSession& session);
    Attempt answer(HttpGet& get, unsigned long long offset);
    Attempt receive(HttpGet& get, unsigned long long end);
    Attempt fill(HttpGet& get, DownloadPipe::Chunk& chunk, unsigned long long end);
    std::optional<Attempt> startOver();
    bool cancelled() const;
    void track(HttpGet* get);
    void advance(unsigned long long position, DWORD received);
    void setTotal(unsigned long long total);

    const Request& request_;
    const Settings& settings_;
    PartialFile& file_;
    DownloadPipe& pipe_;
    // cancel() sets both: the flag is looked at between reads, the event ends a wait.
    std::atomic<bool> stop_{false};
    UniqueHandle cancel_;
    UniqueHandle thread_;
    bool useRanges_ = true;
    Outcome outcome_;

    mutable SRWLOCK lock_ = SRWLOCK_INIT;  // guards what follows
    HttpGet* current_ = nullptr;
    unsigned long long position_ = 0;
    unsigned long long total_ = 0;
    unsigned long long received_ = 0;
};

}  // namespace download
