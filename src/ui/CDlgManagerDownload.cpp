// The download's window, as the dialog manager shows it.
#include "ui/CDlgManager.h"

#include "lang/CLangUtilities.h"
#include "lang/StringIds.h"
#include "log/CLog.h"
#include "ui/TextArguments.h"

#include <new>

void CDlgManager::beginDownload(const std::wstring& caption, const std::wstring& itemName)
{
    const wchar_t* const fn = L"CDlgManager::beginDownload";
    SETUP_LOGF(fn, L"==> beginDownload() caption=\"%s\", item=\"%s\"", caption.c_str(), itemName.c_str());
    try {
        if (attendance_ == Attendance::Quiet) {
            const std::wstring line =
                FillArguments(CLangUtilities::getInstance().LoadStr(stringid::kDownloading), {itemName});
            answerUnattended(fn, L"beginDownload", true, line);
            return;
        }
        if (!downloadDialog_) {
            downloadDialog_.reset(new (std::nothrow) CDownloadDialog());
        }
        if (downloadDialog_) {
            downloadDialog_->show(caption, itemName);
        }
    } catch (...) {
        SETUP_LOG(fn, L"ERROR: Unknown exception caught!");
    }
}

bool CDlgManager::showDownloadProgress(unsigned long long done, unsigned long long total,
                                       unsigned long long bytesPerSecond)
{
    if (!downloadDialog_) {
        return true;
    }
    try {
        downloadDialog_->update(DownloadProgress{done, total, bytesPerSecond});
    } catch (...) {
        SETUP_LOG(L"CDlgManager::showDownloadProgress", L"ERROR: Unknown exception caught!");
    }
    return !downloadDialog_->cancelled();
}

void CDlgManager::endDownload()
{
    if (downloadDialog_) {
        downloadDialog_->close();
    }
    SETUP_LOG(L"CDlgManager::endDownload", L"<== endDownload()");
}
