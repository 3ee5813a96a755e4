/*
 * Runs the hashing loop on the caller's thread. Between steps taken from the pipe, it reports
 * progress whenever the meter says a report is due. It feeds each chunk, or each range of the
 * file, into a SHA-256 held in an optional, so a restart can replace the hash with a fresh one.
 * Chunks go back to the pipe once hashed. A failure stores a Windows error for error(), and run's
 * End tells the caller whether to verify the file or stop the transfer.
 */
#include "sys/DownloadHasher.h"

namespace download {

namespace {

// The longest the hasher waits for bytes before it reports progress again.
constexpr DWORD kWaitMs = 100;
// What the hasher reads of the file at a time.
constexpr DWORD kReadSize = 256 * 1024;

}  // namespace

DownloadHasher::DownloadHasher(DownloadPipe& pipe, PartialFile& file, const DownloadTransfer& transfer,
                               DownloadMeter& meter, unsigned long long expectedSize, const ProgressCallback& progress)
    : pipe_(pipe), file_(file), transfer_(transfer), meter_(meter), expectedSize_(expectedSize), progress_(progress)
{
    // A failed start is noticed only when run begins.
    hash_.emplace();
}

DownloadHasher::End DownloadHasher::run()
{
    if (!hash_->ok()) {
        failed(GetLastError());
        return End::Failed;
    }
    for (;;) {
        // The first report is due at once, and after that every 100 ms. Because next waits at most
        // kWaitMs, reports keep coming even while no bytes arrive.
        if (meter_.due() && !report()) {
            return End::Cancelled;
        }
        const DownloadPipe::Step step = pipe_.next(kWaitMs);
        if (step.kind == DownloadPipe::Step::Kind::End) {
            // Only a complete pipe means that every byte of the file was hashed.
            if (!pipe_.complete()) {
                return End::TransferFailed;
            }
            // The last report tells the whole file.
            return report() ? End::Hashed : End::Cancelled;
        }
        if (!take(step)) {
            return End::Failed;
        }
    }
}

bool DownloadHasher::take(const DownloadPipe::Step& step)
{
    switch (step.kind) {
    case DownloadPipe::Step::Kind::Restart:
        // The transfer began the file again, so what was hashed so far is thrown away.
        hash_.emplace();
        return hash_->ok() || failed(GetLastError());
    case DownloadPipe::Step::Kind::Chunk: {
        const bool added = hash_->add(step.chunk->bytes.data(), step.chunk->size);
        // The chunk is given back whether or not add succeeded, so no buffer is lost.
        pipe_.giveBack(step.chunk);
        return added || failed(GetLastError());
    }
    case DownloadPipe::Step::Kind::File:
        return hashFile(step.from, step.to);
    default:
        return true;
    }
}

bool DownloadHasher::hashFile(unsigned long long from, unsigned long long to)
{
    buffer_.resize(kReadSize);
    while (from < to) {
        // For example, from 0 to 600 KiB reads 256, then 256, then 88 KiB.
        const DWORD size = to - from < kReadSize ? static_cast<DWORD>(to - from) : kReadSize;
        const DWORD error = file_.read(from, buffer_.data(), size);
        if (error != ERROR_SUCCESS) {
            return failed(error);
        }
        if (!hash_->add(buffer_.data(), size)) {
            return failed(GetLastError());
        }
        from += size;
    }
    return true;
}

bool DownloadHasher::failed(DWORD error)
{
    // Never stores ERROR_SUCCESS, so error() after Failed is nonzero. Returning false lets callers
    // write `return failed(...)`.
    error_ = error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE;
    return false;
}

bool DownloadHasher::report()
{
    // The transfer's total is preferred; otherwise the expected size is used, and 0 means unknown.
    const unsigned long long total = transfer_.total() != 0 ? transfer_.total() : expectedSize_;
    const Progress progress = meter_.report(transfer_.position(), total);
    // With no callback, the download is never cancelled.
    return !progress_ || progress_(progress);
}

}  // namespace download
