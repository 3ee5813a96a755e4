#pragma once
#include "ui/SizeText.h"

#include <string>

// How far a download has come: the bytes done, the total (0 when unknown) and the speed.
struct DownloadProgress {
    unsigned long long done = 0;
    unsigned long long total = 0;
    unsigned long long bytesPerSecond = 0;

    bool totalKnown() const { return total != 0; }
};

// The texts of the download window in one language.
struct DownloadWording {
    std::wstring downloading;  // "Downloading %1": the item
    std::wstring doneOfTotal;  // "%1 of %2 (%3/s)": done, total, speed
    std::wstring doneOnly;     // "%1 (%2/s)": done, speed
    SizeUnits units;

    // The texts of Setup's current language, read from the resource library.
    static DownloadWording ofCurrentLanguage();
};

// "Downloading <item>".
std::wstring ItemLine(const DownloadWording& wording, const std::wstring& itemName);
// "<done> of <total> (<speed>/s)"; without the total when it is unknown.
std::wstring BytesLine(const DownloadWording& wording, const DownloadProgress& progress);

// The bar runs from 0 to kBarEnd: the share of the total done, cut down; 0 while the total is
// unknown, and the end for more than the total.
inline constexpr int kBarEnd = 1000;
int BarPosition(const DownloadProgress& progress);
