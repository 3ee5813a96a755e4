#pragma once
#include "base/Sha256.h"
#include "sys/Download.h"
#include "sys/DownloadMeter.h"
#include "sys/DownloadPipe.h"
#include "sys/DownloadTransfer.h"
#include "sys/PartialFile.h"

#include <optional>
#include <vector>

namespace download {

// The hashing side of a download, on the caller's thread: hashes the partial file's bytes in
// order as the pipe hands them over (or, for those that are on disk only, as the file holds them),
// and reports progress between the steps, at least every tenth of a second.
class DownloadHasher {
public:
    enum class End {
        Hashed,          // every byte of the whole file
        TransferFailed,  // the transfer ended without the whole file
        Cancelled,       // the progress callback said stop
        Failed,          // hashing or reading the file failed: error()
    };

    DownloadHasher(DownloadPipe& pipe, PartialFile& file, const DownloadTransfer& transfer, DownloadMeter& meter,
                   unsigned long long expectedSize, const ProgressCallback& progress);

    End run();
    // The SHA-256 of the file once it is Hashed.
    std::optional<Sha256::Digest> digest() { return hash_->finish(); }
    DWORD error() const { return error_; }

private:
    bool take(const DownloadPipe::Step& step);
    bool hashFile(unsigned long long from, unsigned long long to);
    bool failed(DWORD error);
    bool report();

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

}  // namespace download
