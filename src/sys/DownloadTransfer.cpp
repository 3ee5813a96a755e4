/*
 * Runs the transfer thread of one download. run() loops over attempt(), which sends a GET from
 * pipe_.inFile(); answer() judges the status and range, then receive() and fill() move the body
 * through pipe buffers into the partial file. Each step returns an Attempt whose End tells run()
 * to go on, finish, stop as cancelled or ask retryAfter() for a wait. The counters and the request
 * under way sit under lock_ for other threads, while only the transfer thread touches outcome_ and
 * useRanges_. However the loop ends, pipe_.end() tells the hasher whether the file is whole.
 */
#include "sys/DownloadTransfer.h"

#include "log/CLog.h"
#include "log/Format.h"
#include "sys/HttpGet.h"
#include "sys/HttpSession.h"
#include "sys/SrwLocked.h"

namespace download {

// A manual-reset event stays signalled once set, so every later wait on it returns at once.
// position_ starts at the bytes the file already holds.
DownloadTransfer::DownloadTransfer(const Request& request, const Settings& settings, PartialFile& file,
                                   DownloadPipe& pipe)
    : request_(request),
      settings_(settings),
      file_(file),
      pipe_(pipe),
      cancel_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      position_(pipe.inFile())
{
}

// The thread uses this object's members, so it has to end before they are destroyed.
DownloadTransfer::~DownloadTransfer()
{
    cancel();
    wait();
}

bool DownloadTransfer::start()
{
    if (!cancel_) {
        return false;
    }
    thread_.reset(CreateThread(nullptr, 0, &DownloadTransfer::threadMain, this, 0, nullptr));
    return thread_.valid();
}

void DownloadTransfer::cancel()
{
    // The flag is set before the lock is taken. attempt() checks it after track(), so a request is
    // either never sent or is aborted here.
    stop_ = true;
    if (cancel_) {
        SetEvent(cancel_.get());
    }
    // Under the lock, so attempt() cannot destroy the HttpGet between this read and abort().
    SrwLocked locked(lock_);
    if (current_ != nullptr) {
        current_->abort();
    }
}

void DownloadTransfer::wait()
{
    if (thread_) {
        WaitForSingleObject(thread_.get(), INFINITE);
    }
}

bool DownloadTransfer::cancelled() const
{
    return stop_;
}

unsigned long long DownloadTransfer::position() const
{
    SrwLocked locked(lock_);
    return position_;
}

unsigned long long DownloadTransfer::total() const
{
    SrwLocked locked(lock_);
    return total_;
}

unsigned long long DownloadTransfer::received() const
{
    SrwLocked locked(lock_);
    return received_;
}

void DownloadTransfer::advance(unsigned long long position, DWORD received)
{
    SrwLocked locked(lock_);
    // position is absolute (startOver() sets it back to 0), while received only grows, counting
    // every byte that came over the network.
    position_ = position;
    received_ += received;
}

void DownloadTransfer::setTotal(unsigned long long total)
{
    SrwLocked locked(lock_);
    total_ = total;
}

// The request under way, which cancel() closes; null between requests.
void DownloadTransfer::track(HttpGet* get)
{
    SrwLocked locked(lock_);
    current_ = get;
}

DWORD WINAPI DownloadTransfer::threadMain(void* self)
{
    static_cast<DownloadTransfer*>(self)->run();
    return 0;
}

void DownloadTransfer::run()
{
    // One session serves every attempt and retry of this download.
    const HttpSession session(request_.url, settings_.stallMs);
    int stalls = 0;
    for (;;) {
        const Attempt ended = attempt(session);
        // Again, used for a refetch without a range, goes round at once, with no wait and no retry
        // counted.
        if (ended.end == Attempt::End::Again) {
            continue;
        }
        if (ended.end == Attempt::End::Complete) {
            outcome_.complete = true;
            break;
        }
        // A cancel during a request can surface as a failed read, so the flag is checked too, and
        // the result is Cancelled rather than a failure.
        if (ended.end == Attempt::End::Cancelled || cancelled()) {
            outcome_.status = Status::Cancelled;
            break;
        }
        if (!retryAfter(ended, stalls)) {
            break;
        }
    }
    // Every way out of the loop reaches this, so the hasher learns that no more bytes come.
    pipe_.end(outcome_.complete);
}

// Records the failure as the outcome; whether to try again, after the wait the policy says (false
// when a cancel ends the wait).
bool DownloadTransfer::retryAfter(const Attempt& failed, int& stalls)
{
    // The decision uses the counts from before this failure. The outcome keeps this failure's
    // fields even if a later attempt completes the file.
    const Decision decision = decide(failed.failure, outcome_.retries, stalls, settings_);
    outcome_.failure = failed.failure;
    outcome_.status = decision.status;
    outcome_.error = failed.error;
    outcome_.httpStatus = failed.httpStatus;
    if (!decision.retry) {
        return false;
    }
    SETUP_LOGF(L"DownloadTransfer::retryAfter",
              L"Download of %s: %s (%s) at %I64u bytes; retry %d of %u in %u ms", request_.url.c_str(),
                     reasonOf(failed.failure), errorText(failed.error, failed.httpStatus).c_str(), position(),
                     outcome_.retries + 1, static_cast<unsigned>(settings_.retryWaitsMs.size()),
                     static_cast<unsigned>(decision.waitMs));
    // The wait is on the cancel event: anything but a timeout ends it as a cancel, with no further
    // retry.
    if (WaitForSingleObject(cancel_.get(), decision.waitMs) != WAIT_TIMEOUT) {
        outcome_.status = Status::Cancelled;
        return false;
    }
    ++outcome_.retries;
    // Counted only once the wait has passed; decide() caps it on the next failure.
    stalls += failed.failure == Failure::Stall ? 1 : 0;
    return true;
}

DownloadTransfer::Attempt DownloadTransfer::attempt(const HttpSession& session)
{
    // Once ranges are off, bytes left by a failed attempt cannot be continued, so the file is
    // emptied and fetched from 0.
    if (!useRanges_ && pipe_.inFile() > 0) {
        const auto failed = startOver();
        if (failed) {
            return *failed;
        }
    }
    const unsigned long long offset = pipe_.inFile();
    // The file already has the expected size, so nothing is requested.
    if (request_.expectedSize != 0 && offset == request_.expectedSize) {
        return Attempt{Attempt::End::Complete};
    }
    HttpGet get(session, offset);
    track(&get);
    Attempt ended;
    // Checked after track(): a cancel that came before track() is seen here, and a later one
    // aborts the request.
    if (cancelled()) {
        ended.end = Attempt::End::Cancelled;
    } else if (!get.send()) {
        ended.failure = failureOfError(get.error());
        ended.error = get.error();
    } else {
        ended = answer(get, offset);
    }
    // Cleared before get goes out of scope, so cancel() never aborts a destroyed request.
    track(nullptr);
    return ended;
}

// What the response's status and range say, and its body when it brings the bytes asked for.
DownloadTransfer::Attempt DownloadTransfer::answer(HttpGet& get, unsigned long long offset)
{
    const DWORD status = get.status();
    const auto range = get.range();
    switch (answerOf(offset, status, range)) {
    case Answer::Failed:
        // The HTTP status is kept as the error, with httpStatus set, for the log and the outcome.
        return Attempt{Attempt::End::Failed, failureOfStatus(status), status, true};
    case Answer::Complete:
        return Attempt{Attempt::End::Complete};
    case Answer::Refetch:
        SETUP_LOGF(L"DownloadTransfer::answer",
                  L"Download of %s: the server answered the range from byte %I64u with status %u; fetching "
                         L"the whole file again",
                         request_.url.c_str(), offset, static_cast<unsigned>(status));
        useRanges_ = false;
        // With ranges off, the next attempt asks for the whole file, and Again makes run() send it
        // at once.
        return startOver().value_or(Attempt{Attempt::End::Again});
    case Answer::Restart:
        SETUP_LOGF(L"DownloadTransfer::answer",
                  L"Download of %s: the server sends the whole file, not the bytes from %I64u on; starting "
                         L"again from 0",
                         request_.url.c_str(), offset);
        // The body already is the file from byte 0, so the file is emptied and this same response
        // is received.
        if (const auto failed = startOver()) {
            return *failed;
        }
        break;
    case Answer::Continue:
        break;
    }
    // Read again, because startOver() may have set it to 0.
    const unsigned long long from = pipe_.inFile();
    const auto length = get.length();
    // The file's size comes from the range's total, else from the body's length past where the
    // body starts, else it is unknown. E.g. from 1000 with "bytes 1000-4999/5000" gives 5000, and
    // a 200 from 0 with Content-Length 5000 gives 5000 too.
    const unsigned long long total = range && range->total != 0 ? range->total : length ? from + *length : 0;
    if (request_.expectedSize != 0 && total != 0 && total != request_.expectedSize) {
        SETUP_LOGF(L"DownloadTransfer::answer", L"Download of %s: the server's file has %I64u bytes, %I64u expected",
                                                      request_.url.c_str(), total, request_.expectedSize);
        return Attempt{Attempt::End::Failed, Failure::WrongSize};
    }
    setTotal(total);
    // The body should end at from plus its length; without a length, 0 lets the end of the
    // response decide.
    return receive(get, length ? from + *length : 0);
}

// The body, up to the file's byte `end` (0: up to the end of the response), a buffer at a time:
// each written to the file once it is full or the attempt ends, then handed to the hasher.
DownloadTransfer::Attempt DownloadTransfer::receive(HttpGet& get, unsigned long long end)
{
    for (;;) {
        DownloadPipe::Chunk* chunk = pipe_.take();
        // take() returns null only once the hasher has closed the pipe.
        if (chunk == nullptr) {
            return Attempt{Attempt::End::Cancelled};
        }
        const Attempt filled = fill(get, *chunk, end);
        // The chunk is written at pipe_.inFile(), the offset hand() will give it, so the file and
        // the pipe agree. Bytes read before a failed read are still written and handed, so a retry
        // continues after them.
        const DWORD error = chunk->size > 0 ? file_.write(pipe_.inFile(), chunk->bytes.data(), chunk->size) : ERROR_SUCCESS;
        if (error != ERROR_SUCCESS) {
            // An unwritten chunk is handed over empty: it goes back to free_ and inFile_ stays at
            // the last written byte.
            chunk->size = 0;
        }
        pipe_.hand(chunk);
        if (error != ERROR_SUCCESS) {
            return Attempt{Attempt::End::Failed, failureOfError(error), error};
        }
        if (filled.end != Attempt::End::Again) {
            return filled;
        }
    }
}

// Reads into the chunk until it is full (Again), the body ends or the attempt fails.
DownloadTransfer::Attempt DownloadTransfer::fill(HttpGet& get, DownloadPipe::Chunk& chunk, unsigned long long end)
{
    // The file offset of the chunk's first byte; inFile_ does not move until hand().
    const unsigned long long base = pipe_.inFile();
    while (chunk.size < chunk.bytes.size()) {
        if (cancelled()) {
            return Attempt{Attempt::End::Cancelled};
        }
        DWORD got = 0;
        if (!get.read(chunk.bytes.data() + chunk.size, static_cast<DWORD>(chunk.bytes.size()) - chunk.size, got)) {
            return Attempt{Attempt::End::Failed, failureOfError(get.error()), get.error()};
        }
        const unsigned long long at = base + chunk.size;
        if (got == 0) {
            // WinHTTP may end a body whose connection closed early as if it were complete.
            const bool whole = end == 0 || at == end;
            // E.g. with end 5000, a body that stops at byte 4800 is a Cut, which the policy
            // retries, while one that stops at 5000 is whole.
            return whole ? Attempt{Attempt::End::Complete}
                         : Attempt{Attempt::End::Failed, Failure::Cut, ERROR_WINHTTP_CONNECTION_ERROR};
        }
        // The bytes of a read that would pass the expected size are not kept: the chunk holds only
        // what came before that read.
        if (request_.expectedSize != 0 && at + got > request_.expectedSize) {
            return Attempt{Attempt::End::Failed, Failure::WrongSize};
        }
        chunk.size += got;
        // Progress is published per read, before the buffer is written, so position() may run
        // ahead of the file by up to one buffer.
        advance(at + got, got);
    }
    return Attempt{Attempt::End::Again};
}

// Empties the partial file once the hasher has let go of its bytes; what ended the attempt when
// that cannot be done.
std::optional<DownloadTransfer::Attempt> DownloadTransfer::startOver()
{
    // The hasher may still read the file's earlier bytes, so truncating waits until restart()
    // returns.
    if (!pipe_.restart()) {
        return Attempt{Attempt::End::Cancelled};
    }
    // Position and total go back to 0; received keeps counting what came over the network.
    advance(0, 0);
    setTotal(0);
    const DWORD error = file_.truncate();
    if (error != ERROR_SUCCESS) {
        return Attempt{Attempt::End::Failed, failureOfError(error), error};
    }
    return std::nullopt;
}

}  // namespace download
