/*
 * Runs a download with the shared dialog manager showing its progress, and words a failed
 * download's result for the log. fetchShown opens the download window, passes each progress report
 * to it, and closes the window after fetch returns. The value showDownloadProgress returns is
 * handed back to fetch from the callback.
 */
#include "sequencer/ShownFetch.h"

#include "log/Format.h"
#include "ui/CDlgManager.h"

namespace sequencer {

download::Result fetchShown(const download::Request& request, const std::wstring& caption,
                            const std::wstring& itemName)
{
    CDlgManager& dialogs = CDlgManager::getInstance();
    dialogs.beginDownload(caption, itemName);
    download::Result result = download::fetch(request, [&dialogs](const download::Progress& progress) {
        // Capturing the dialogs by reference holds because fetch calls the callback only while it
        // runs, before endDownload.
        return dialogs.showDownloadProgress(progress.done, progress.total, progress.bytesPerSecond);
    });
    dialogs.endDownload();
    return result;
}

std::wstring fetchFailure(const download::Request& request, const download::Result& result)
{
    switch (result.status) {
    case download::Status::WrongHash:
        return Format(L"the file fetched from %s is not the suite's: SHA-256 %s expected, %s received; it was deleted",
                      request.url.c_str(), Sha256::hex(request.expected).c_str(),
                      result.actualSha256.empty() ? L"(another size)" : result.actualSha256.c_str());
    case download::Status::Cancelled: return L"the download of " + request.url + L" was cancelled";
    case download::Status::DiskFull:
        return L"the disc is full: " + request.target + L" could not be fetched from " + request.url;
    // Every other status is logged with its name and the numeric error.
    default:
        return Format(L"it could not be fetched from %s: %s (error %u)", request.url.c_str(),
                      download::statusName(result.status), static_cast<unsigned>(result.error));
    }
}

}  // namespace sequencer
