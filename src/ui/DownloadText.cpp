/*
 * Builds the download window's texts and bar position from a DownloadProgress. The wording is read
 * from the current language's strings, then ItemLine and BytesLine fill its patterns with
 * FillArguments, writing sizes and speed with FormatSize in the wording's units. BarPosition maps
 * the bytes done onto 0 to kBarEnd without overflowing 64 bits.
 */
#include "ui/DownloadText.h"

#include "lang/CLangUtilities.h"
#include "lang/StringIds.h"
#include "ui/TextArguments.h"

#include <algorithm>
#include <climits>

DownloadWording DownloadWording::ofCurrentLanguage()
{
    CLangUtilities& lang = CLangUtilities::getInstance();
    DownloadWording wording;
    wording.downloading = lang.LoadStr(stringid::kDownloading);
    wording.doneOfTotal = lang.LoadStr(stringid::kDoneOfTotal);
    wording.doneOnly = lang.LoadStr(stringid::kDoneOnly);
    wording.units.bytes = lang.LoadStr(stringid::kBytes);
    wording.units.kilobytes = lang.LoadStr(stringid::kKilobytes);
    wording.units.megabytes = lang.LoadStr(stringid::kMegabytes);
    wording.units.gigabytes = lang.LoadStr(stringid::kGigabytes);
    wording.units.decimalSeparator = lang.LoadStr(stringid::kDecimalSeparator);
    return wording;
}

std::wstring ItemLine(const DownloadWording& wording, const std::wstring& itemName)
{
    return FillArguments(wording.downloading, {itemName});
}

std::wstring BytesLine(const DownloadWording& wording, const DownloadProgress& progress)
{
    const std::wstring done = FormatSize(progress.done, wording.units);
    const std::wstring speed = FormatSize(progress.bytesPerSecond, wording.units);
    // An unknown total is 0, so it picks the pattern without one rather than showing a total of
    // zero bytes.
    if (!progress.totalKnown()) {
        return FillArguments(wording.doneOnly, {done, speed});
    }
    return FillArguments(wording.doneOfTotal, {done, FormatSize(progress.total, wording.units), speed});
}

int BarPosition(const DownloadProgress& progress)
{
    if (!progress.totalKnown()) {
        return 0;
    }
    if (progress.done >= progress.total) {
        return kBarEnd;
    }
    constexpr unsigned long long kEnd = kBarEnd;
    // Here done is below total, so done * 1000 cannot overflow when total passes this check. For
    // example, 250 of 1000 bytes gives 250000 / 1000 = 250, always below kBarEnd.
    if (progress.total <= ULLONG_MAX / kEnd) {
        return static_cast<int>(progress.done * kEnd / progress.total);
    }
    // A total too large to multiply (beyond 18 million terabytes) is divided instead.
    return static_cast<int>(std::min(progress.done / (progress.total / kEnd), kEnd - 1));
}
