// An item's file that its item fetches from the web: downloaded into the permanent folder when it
// is not there, verified against the SHA-256 known before the download (the seal's, else the
// item's own), and held unchanged while the item runs.
#include "sequencer/CStateHandler.h"

#include "log/CLog.h"
#include "log/Format.h"
#include "sys/CWinUtils.h"
#include "sys/Download.h"
#include "sequencer/ShownFetch.h"

namespace {

const wchar_t* const kRun = L"CStateHandler::Run";
// ERROR_INVALID_IMAGE_HASH, which not every SDK's headers name: the file is not the one expected.
const DWORD kNotTheExpectedFile = 577;

// The result the item is judged by when its file cannot be fetched: a cancel keeps its meaning.
DWORD resultOf(download::Status status)
{
    switch (status) {
    case download::Status::Cancelled: return 5;
    case download::Status::WrongHash: return kNotTheExpectedFile;
    default: return ERROR_INSTALL_SOURCE_ABSENT;
    }
}

}  // namespace

// The hash a fetched file must have: the seal's, which the author's tool took from the copy beside
// the setup file, else the item's sha256.
std::optional<download::Request> CStateHandler::fetchRequest(const ItemOptions& fa, int item) const
{
    download::Request request;
    request.url = fa.url;
    request.target = winUtils->GetApplicationDestinationDir() + L"\\" + fa.exec;
    if (const SealEntry* sealed = SealGuard::process().entryOf(fa.exec)) {
        request.expected = sealed->digest;
        request.expectedSize = sealed->size;
        return request;
    }
    if (const std::optional<Sha256::Digest> given = Sha256::fromHex(fa.sha256)) {
        request.expected = *given;
        return request;
    }
    SETUP_LOGF(kRun, L"ERROR: Item %d (%s): %s is not on the medium and its SHA-256 is not known (no sha256_%d, "
                           L"no seal): it is not fetched from %s",
                           item, fa.name.c_str(), fa.exec.c_str(), item, fa.url.c_str());
    return std::nullopt;
}

bool CStateHandler::fetchItemFile(const ItemOptions& fa, int item, UniqueFile& held, DWORD& result)
{
    const std::optional<download::Request> request = fetchRequest(fa, item);
    if (!request) {
        result = ERROR_INSTALL_SOURCE_ABSENT;
        return false;
    }
    SETUP_LOGF(kRun, L"Item %d (%s): fetching %s from %s", item, fa.name.c_str(), fa.exec.c_str(),
                           fa.url.c_str());
    download::Result fetched = sequencer::fetchShown(*request, run_.appName, fa.name.empty() ? fa.exec : fa.name);
    if (fetched.status == download::Status::Verified) {
        SETUP_LOGF(kRun, L"Item %d (%s): %s fetched and verified, held while the item runs", item,
                               fa.name.c_str(), request->target.c_str());
        held = std::move(fetched.held);
        return true;
    }
    if (fetched.status == download::Status::DiskFull) {
        stopForDiskFull(item, fa.name, request->target);
    }
    SETUP_LOGF(kRun, fetched.status == download::Status::Cancelled ? L"Item %d (%s): %s" : L"ERROR: Item %d (%s): %s",
                           item, fa.name.c_str(), sequencer::fetchFailure(*request, fetched).c_str());
    result = resultOf(fetched.status);
    return false;
}

// The disc is full: the item cannot be fetched now. The run stops before the item, which runs
// first when the same command is given again once there is room.
void CStateHandler::stopForDiskFull(int item, const std::wstring& name, const std::wstring& target)
{
    SETUP_LOGF(kRun, L"ERROR: Item %d (%s): the disc is full: %s could not be fetched; the run stops here, and the "
                           L"same command runs the item first",
                           item, name.c_str(), target.c_str());
    stopBeforeItem(item, RunEnding::NoDiscSpace);
}
