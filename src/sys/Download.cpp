#include "sys/Download.h"

#include "log/CLog.h"
#include "log/Format.h"
#include "sys/DownloadMeter.h"
#include "sys/DownloadPipe.h"
#include "sys/DownloadPolicy.h"
#include "sys/DownloadTransfer.h"
#include "sys/PartialFile.h"

#include <optional>

namespace download {

namespace {

// Buffers between the transfer and the hasher: enough for the hasher's pace to vary.
constexpr size_t kBuffers = 8;
constexpr DWORD kBufferSize = 256 * 1024;
// The longest the hasher waits for bytes before it reports progress again.
constexpr DWORD kWaitMs = 100;

// The hashing side of a download, on the caller's thread: hashes the partial file's bytes in order
// as the pipe hands them over, and reports progress between the steps.
class Hasher {
public:
    enum class End { Hashed, TransferFailed, Cancelled, Failed };

    Hasher(DownloadPipe& pipe, PartialFile& file, const DownloadTransfer& transfer, DownloadMeter& meter,
           unsigned long long expectedSize, const ProgressCallback& progress)
        : pipe_(pipe), file_(file), transfer_(transfer), meter_(meter), expectedSize_(expectedSize), progress_(progress)
    {
        hash_.emplace();
    }

    End run()
    {
        for (;;) {
            if (meter_.due() && !report()) {
                return End::Cancelled;
            }
            const DownloadPipe::Step step = pipe_.next(kWaitMs);
            if (step.kind == DownloadPipe::Step::Kind::End) {
                return pipe_.complete() ? End::Hashed : End::TransferFailed;
            }
            if (!take(step)) {
                return End::Failed;
            }
        }
    }

    std::optional<Sha256::Digest> digest() { return hash_->finish(); }
    // Why hashing failed: the Windows error.
    DWORD error() const { return error_; }

private:
    bool take(const DownloadPipe::Step& step)
    {
        switch (step.kind) {
        case DownloadPipe::Step::Kind::Restart:
            hash_.emplace();
            return hash_->ok() || failed(GetLastError());
        case DownloadPipe::Step::Kind::Chunk: {
            const bool added = hash_->add(step.chunk->bytes.data(), step.chunk->size);
            pipe_.giveBack(step.chunk);
            return added || failed(GetLastError());
        }
        case DownloadPipe::Step::Kind::File:
            return hashFile(step.from, step.to);
        default:
            return true;
        }
    }

    bool hashFile(unsigned long long from, unsigned long long to)
    {
        buffer_.resize(kBufferSize);
        while (from < to) {
            const DWORD size = to - from < kBufferSize ? static_cast<DWORD>(to - from) : kBufferSize;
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

    bool failed(DWORD error)
    {
        error_ = error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE;
        return false;
    }

    bool report()
    {
        const unsigned long long total = transfer_.total() != 0 ? transfer_.total() : expectedSize_;
        const Progress progress = meter_.report(transfer_.position(), total);
        return !progress_ || progress_(progress);
    }

    DownloadPipe& pipe_;
    PartialFile& file_;
    const DownloadTransfer& transfer_;
    DownloadMeter& meter_;
    unsigned long long expectedSize_;
    const ProgressCallback& progress_;
    std::optional<Sha256> hash_;
    std::vector<char> buffer_;
    DWORD error_ = ERROR_SUCCESS;
};

void logStart(const Request& request, unsigned long long resumeFrom)
{
    const std::wstring size = request.expectedSize != 0 ? Format(L"%I64u bytes", request.expectedSize)
                                                        : std::wstring(L"size not known");
    const std::wstring resumed =
        resumeFrom != 0 ? Format(L"; continuing the %I64u bytes an earlier download left", resumeFrom) : std::wstring();
    SETUP_LOG(L"download::fetch", Format(L"Download starts: %s to %s, %s%s", request.url.c_str(),
                                         request.target.c_str(), size.c_str(), resumed.c_str()));
}

// `httpStatus`: the result's error is an HTTP status.
void logEnd(const Request& request, const Result& result, unsigned long long rate, bool httpStatus)
{
    const std::wstring& url = request.url;
    switch (result.status) {
    case Status::Verified:
        SETUP_LOG(L"download::fetch", Format(L"Download verified: %s, %I64u bytes received in %u ms (%I64u KB/s), %d retries",
                                             url.c_str(), result.bytes, static_cast<unsigned>(result.milliseconds),
                                             rate / 1024, result.retries));
        return;
    case Status::WrongHash:
        SETUP_LOG(L"download::fetch",
                  Format(L"ERROR: Download of %s is not the file expected: SHA-256 %s, expected %s; deleted", url.c_str(),
                         result.actualSha256.empty() ? L"not computed" : result.actualSha256.c_str(),
                         Sha256::hex(request.expected).c_str()));
        return;
    case Status::Cancelled:
        SETUP_LOG(L"download::fetch", Format(L"Download of %s cancelled after %I64u bytes; the partial file is kept",
                                             url.c_str(), result.bytes));
        return;
    default:
        SETUP_LOG(L"download::fetch",
                  Format(L"ERROR: Download of %s failed: %s, %s, after %I64u bytes, %u ms, %d retries", url.c_str(),
                         statusName(result.status), errorText(result.error, httpStatus).c_str(), result.bytes, static_cast<unsigned>(result.milliseconds), result.retries));
    }
}

// The file is whole: verified and put in place, or deleted.
void verify(const Request& request, PartialFile& file, Hasher& hasher, unsigned long long size, Result& result)
{
    const auto digest = hasher.digest();
    if (!digest) {
        result.status = Status::Failed;
        result.error = GetLastError();
        file.keep();
        return;
    }
    if (*digest != request.expected || (request.expectedSize != 0 && size != request.expectedSize)) {
        result.status = Status::WrongHash;
        result.actualSha256 = Sha256::hex(*digest);
        file.discard();
        return;
    }
    result.held = file.commit();
    if (!result.held) {
        result.error = GetLastError();
        result.status = failureOfError(result.error) == Failure::DiskFull ? Status::DiskFull : Status::Failed;
        return;
    }
    result.status = Status::Verified;
}

// What became of the download when the transfer or the hashing stopped before the file was whole.
void stopped(Hasher::End hashed, const Hasher& hasher, const DownloadTransfer::Outcome& outcome, PartialFile& file,
             Result& result)
{
    if (hashed == Hasher::End::Cancelled) {
        result.status = Status::Cancelled;
        result.error = ERROR_CANCELLED;
    } else if (hashed == Hasher::End::Failed) {
        result.status = Status::Failed;
        result.error = hasher.error();
    } else {
        result.status = outcome.status;
        result.error = outcome.error;
    }
    // A file that is not the one expected, or that filled the disc, is of no use to a later call.
    if (result.status == Status::WrongHash || result.status == Status::DiskFull) {
        file.discard();
    } else {
        file.keep();
    }
}

// One download into the partial file; `resumedFrom` tells what it continued.
Result fetchOnce(const Request& request, const ProgressCallback& progress, const Settings& settings,
                 unsigned long long& resumedFrom)
{
    DownloadMeter meter(request.url);
    Result result;
    PartialFile file(request.target);
    const DWORD opened = file.open();
    resumedFrom = opened == ERROR_SUCCESS ? file.sizeAtOpen() : 0;
    // More than the whole file cannot be a part of it.
    if (opened == ERROR_SUCCESS && request.expectedSize != 0 && resumedFrom > request.expectedSize) {
        file.truncate();
        resumedFrom = 0;
    }
    logStart(request, resumedFrom);
    if (opened != ERROR_SUCCESS) {
        result.error = opened;
        result.status = failureOfError(opened) == Failure::DiskFull ? Status::DiskFull : Status::Failed;
        logEnd(request, result, 0, false);
        return result;
    }
    DownloadPipe pipe(resumedFrom, kBuffers, kBufferSize);
    DownloadTransfer transfer(request, settings, file, pipe);
    Hasher hasher(pipe, file, transfer, meter, request.expectedSize, progress);
    if (!transfer.start()) {
        result.error = GetLastError();
        file.keep();
        logEnd(request, result, 0, false);
        return result;
    }
    const Hasher::End hashed = hasher.run();
    if (hashed == Hasher::End::Cancelled || hashed == Hasher::End::Failed) {
        pipe.close();
        transfer.cancel();
    }
    transfer.wait();
    const DownloadTransfer::Outcome& outcome = transfer.outcome();
    result.bytes = transfer.received();
    result.retries = outcome.retries;
    if (hashed == Hasher::End::Hashed) {
        verify(request, file, hasher, pipe.inFile(), result);
    } else {
        stopped(hashed, hasher, outcome, file, result);
    }
    result.milliseconds = meter.elapsedMs();
    logEnd(request, result, meter.averageRate(result.bytes), hashed == Hasher::End::TransferFailed && outcome.httpStatus);
    return result;
}

}  // namespace

Result fetch(const Request& request, const ProgressCallback& progress, const Settings& settings)
{
    unsigned long long resumedFrom = 0;
    Result result = fetchOnce(request, progress, settings, resumedFrom);
    if (result.status != Status::WrongHash || resumedFrom == 0) {
        return result;
    }
    // The bytes an earlier download left may be those of an older file of the same name.
    SETUP_LOG(L"download::fetch", Format(L"Download of %s: fetching the whole file again, without the bytes an "
                                         L"earlier download left",
                                         request.url.c_str()));
    Result again = fetchOnce(request, progress, settings, resumedFrom);
    again.bytes += result.bytes;
    again.milliseconds += result.milliseconds;
    again.retries += result.retries;
    return again;
}

const wchar_t* statusName(Status status)
{
    static const wchar_t* const kNames[] = {L"Verified",     L"WrongHash",    L"NotFound",  L"Refused",
                                            L"NameNotResolved", L"NoConnection", L"Stalled", L"ServerFailed",
                                            L"DiskFull",     L"Cancelled",    L"Failed"};
    const size_t index = static_cast<size_t>(status);
    return index < sizeof(kNames) / sizeof(kNames[0]) ? kNames[index] : L"Failed";
}

}  // namespace download
