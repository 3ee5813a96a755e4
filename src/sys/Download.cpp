#include "sys/Download.h"

#include "log/CLog.h"
#include "log/Format.h"
#include "sys/DownloadHasher.h"
#include "sys/DownloadMeter.h"
#include "sys/DownloadPipe.h"
#include "sys/DownloadPolicy.h"
#include "sys/DownloadTransfer.h"
#include "sys/PartialFile.h"

namespace download {

namespace {

// Buffers between the transfer and the hasher: enough for the hasher's pace to vary.
constexpr size_t kBuffers = 8;
constexpr DWORD kBufferSize = 256 * 1024;

// One download into the partial file: opened (continuing what it holds), transferred on a thread of
// its own and hashed on the caller's, then verified and put in place, or kept for a later call, or
// deleted.
class OneDownload {
public:
    OneDownload(const Request& request, const ProgressCallback& progress, const Settings& settings)
        : request_(request), progress_(progress), settings_(settings), meter_(request.url), file_(request.target)
    {
    }

    Result run();
    // What the partial file held that this download continued.
    unsigned long long resumedFrom() const { return resumedFrom_; }

private:
    DWORD open();
    bool transferAndHash();
    void verify(DownloadHasher& hasher, unsigned long long size);
    void stopped(DownloadHasher::End hashed, const DownloadHasher& hasher, const DownloadTransfer::Outcome& outcome);
    void failed(DWORD error);
    void logStart() const;
    void logEnd(bool httpStatus) const;

    const Request& request_;
    const ProgressCallback& progress_;
    const Settings& settings_;
    DownloadMeter meter_;
    PartialFile file_;
    Result result_;
    unsigned long long resumedFrom_ = 0;
};

Result OneDownload::run()
{
    const DWORD opened = open();
    logStart();
    bool httpStatus = false;
    if (opened != ERROR_SUCCESS) {
        failed(opened);
    } else {
        httpStatus = transferAndHash();
    }
    result_.milliseconds = meter_.elapsedMs();
    logEnd(httpStatus);
    return std::move(result_);
}

DWORD OneDownload::open()
{
    const DWORD opened = file_.open();
    if (opened != ERROR_SUCCESS) {
        return opened;
    }
    resumedFrom_ = file_.sizeAtOpen();
    // More than the whole file cannot be a part of it.
    if (request_.expectedSize != 0 && resumedFrom_ > request_.expectedSize) {
        resumedFrom_ = 0;
        return file_.truncate();
    }
    return ERROR_SUCCESS;
}

// Whether the result's error is an HTTP status.
bool OneDownload::transferAndHash()
{
    DownloadPipe pipe(resumedFrom_, kBuffers, kBufferSize);
    DownloadTransfer transfer(request_, settings_, file_, pipe);
    DownloadHasher hasher(pipe, file_, transfer, meter_, request_.expectedSize, progress_);
    if (!transfer.start()) {
        failed(GetLastError());
        file_.keep();
        return false;
    }
    const DownloadHasher::End hashed = hasher.run();
    if (hashed == DownloadHasher::End::Cancelled || hashed == DownloadHasher::End::Failed) {
        pipe.close();
        transfer.cancel();
    }
    transfer.wait();
    result_.bytes = transfer.received();
    result_.retries = transfer.outcome().retries;
    if (hashed == DownloadHasher::End::Hashed) {
        verify(hasher, pipe.inFile());
    } else {
        stopped(hashed, hasher, transfer.outcome());
    }
    return hashed == DownloadHasher::End::TransferFailed && transfer.outcome().httpStatus;
}

// The file is whole: verified and put in place, or deleted.
void OneDownload::verify(DownloadHasher& hasher, unsigned long long size)
{
    const auto digest = hasher.digest();
    if (!digest) {
        failed(GetLastError());
        file_.keep();
        return;
    }
    result_.actualSha256 = Sha256::hex(*digest);
    if (*digest != request_.expected || (request_.expectedSize != 0 && size != request_.expectedSize)) {
        result_.status = Status::WrongHash;
        file_.discard();
        return;
    }
    result_.held = file_.commit();
    if (!result_.held) {
        failed(GetLastError());
        return;
    }
    result_.status = Status::Verified;
}

// The transfer or the hashing stopped before the file was whole.
void OneDownload::stopped(DownloadHasher::End hashed, const DownloadHasher& hasher,
                          const DownloadTransfer::Outcome& outcome)
{
    if (hashed == DownloadHasher::End::Cancelled) {
        result_.status = Status::Cancelled;
        result_.error = ERROR_CANCELLED;
    } else if (hashed == DownloadHasher::End::Failed) {
        failed(hasher.error());
    } else {
        result_.status = outcome.status;
        result_.error = outcome.error;
    }
    // A file that is not the one expected, or that filled the disc, is of no use to a later call.
    if (result_.status == Status::WrongHash || result_.status == Status::DiskFull) {
        file_.discard();
    } else {
        file_.keep();
    }
}

void OneDownload::failed(DWORD error)
{
    result_.error = error;
    result_.status = failureOfError(error) == Failure::DiskFull ? Status::DiskFull : Status::Failed;
}

void OneDownload::logStart() const
{
    const std::wstring size = request_.expectedSize != 0 ? Format(L"%I64u bytes", request_.expectedSize)
                                                         : std::wstring(L"size not known");
    const std::wstring resumed = resumedFrom_ != 0
                                     ? Format(L"; continuing the %I64u bytes an earlier download left", resumedFrom_)
                                     : std::wstring();
    SETUP_LOGF(L"download::fetch", L"Download starts: %s to %s, %s%s", request_.url.c_str(),
                                         request_.target.c_str(), size.c_str(), resumed.c_str());
}

// `httpStatus`: the result's error is an HTTP status.
void OneDownload::logEnd(bool httpStatus) const
{
    const wchar_t* const url = request_.url.c_str();
    const unsigned milliseconds = static_cast<unsigned>(result_.milliseconds);
    switch (result_.status) {
    case Status::Verified:
        SETUP_LOGF(L"download::fetch",
                  L"Download verified: %s, %I64u bytes received in %u ms (%I64u KB/s), %d retries, SHA-256 %s",
                         url, result_.bytes, milliseconds, meter_.averageRate(result_.bytes) / 1024, result_.retries,
                         result_.actualSha256.c_str());
        return;
    case Status::WrongHash:
        SETUP_LOGF(L"download::fetch",
                  L"ERROR: Download of %s is not the file expected: SHA-256 %s, expected %s; deleted", url,
                         result_.actualSha256.empty() ? L"not computed" : result_.actualSha256.c_str(),
                         Sha256::hex(request_.expected).c_str());
        return;
    case Status::Cancelled:
        SETUP_LOGF(L"download::fetch",
                  L"Download of %s cancelled after %I64u bytes; the partial file is kept", url, result_.bytes);
        return;
    default:
        SETUP_LOGF(L"download::fetch",
                  L"ERROR: Download of %s failed: %s, %s, after %I64u bytes, %u ms, %d retries", url,
                         statusName(result_.status), errorText(result_.error, httpStatus).c_str(), result_.bytes,
                         milliseconds, result_.retries);
    }
}

}  // namespace

Result fetch(const Request& request, const ProgressCallback& progress, const Settings& settings)
{
    OneDownload first(request, progress, settings);
    Result result = first.run();
    if (result.status != Status::WrongHash || first.resumedFrom() == 0) {
        return result;
    }
    // The bytes an earlier download left may be those of an older file of the same name.
    SETUP_LOGF(L"download::fetch", L"Download of %s: fetching the whole file again, without the bytes an "
                                         L"earlier download left",
                                         request.url.c_str());
    Result again = OneDownload(request, progress, settings).run();
    again.bytes += result.bytes;
    again.milliseconds += result.milliseconds;
    again.retries += result.retries;
    return again;
}

const wchar_t* statusName(Status status)
{
    static const wchar_t* const kNames[] = {L"Verified",        L"WrongHash",    L"NotFound", L"Refused",
                                            L"NameNotResolved", L"NoConnection", L"Stalled",  L"ServerFailed",
                                            L"DiskFull",        L"Cancelled",    L"Failed"};
    const size_t index = static_cast<size_t>(status);
    return index < sizeof(kNames) / sizeof(kNames[0]) ? kNames[index] : L"Failed";
}

}  // namespace download
