#pragma once
#include "sys/Download.h"

#include <windows.h>

#include <string>

namespace download {

// Measures a download for its progress reports and log: the time since it began, the rate of the
// last seconds, a report at most every tenth of a second, and a log line at each tenth of the file.
class DownloadMeter {
public:
    explicit DownloadMeter(const std::wstring& url);

    // Whether a progress report is due (a tenth of a second since the last one).
    bool due() const;
    // The report of `done` bytes of `total` (0: not known), logged when it passes a tenth.
    Progress report(unsigned long long done, unsigned long long total);
    DWORD elapsedMs() const;
    // Bytes per second over the whole time so far.
    unsigned long long averageRate(unsigned long long bytes) const;

private:
    void logTenth(unsigned long long done, unsigned long long total);
    unsigned long long recentRate(unsigned long long done, DWORD now);

    std::wstring url_;
    DWORD start_;
    DWORD lastReport_;
    bool reported_ = false;
    int tenthsLogged_ = 0;
    // A sample up to a second old, the base of the recent rate.
    DWORD sampleTime_;
    unsigned long long sampleDone_ = 0;
    unsigned long long rate_ = 0;
};

}  // namespace download
