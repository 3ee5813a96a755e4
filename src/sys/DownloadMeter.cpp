/*
 * Times one download with GetTickCount. It decides when a progress report is due, turns byte
 * counts into a recent rate and an average rate, and logs each new tenth of a known total. Tick
 * differences are taken in unsigned DWORD arithmetic, so they stay correct when the counter wraps,
 * as long as each interval is shorter than the wrap.
 */
#include "sys/DownloadMeter.h"

#include "log/CLog.h"
#include "log/Format.h"

namespace download {

namespace {

constexpr DWORD kReportMs = 100;
constexpr DWORD kRateMs = 1000;

unsigned long long perSecond(unsigned long long bytes, DWORD milliseconds)
{
    // 0 ms gives 0 instead of a division by zero. For example, 512000 bytes in 250 ms gives
    // 2048000 bytes per second.
    return milliseconds == 0 ? 0 : bytes * 1000 / milliseconds;
}

}  // namespace

DownloadMeter::DownloadMeter(const std::wstring& url)
    : url_(url), start_(GetTickCount()), lastReport_(start_), sampleTime_(start_)
{
}

bool DownloadMeter::due() const
{
    return !reported_ || GetTickCount() - lastReport_ >= kReportMs;
}

Progress DownloadMeter::report(unsigned long long done, unsigned long long total)
{
    const DWORD now = GetTickCount();
    reported_ = true;
    lastReport_ = now;
    Progress progress;
    progress.done = done;
    progress.total = total;
    progress.bytesPerSecond = recentRate(done, now);
    logTenth(done, total);
    return progress;
}

// The rate between the sample and now (once that is a report's time apart), the sample renewed
// each second; a file that started again begins a new sample.
unsigned long long DownloadMeter::recentRate(unsigned long long done, DWORD now)
{
    // Fewer bytes than at the sample means the file began again from the start.
    if (done < sampleDone_) {
        sampleDone_ = done;
        sampleTime_ = now;
        rate_ = 0;
    }
    const DWORD since = now - sampleTime_;
    // Under 100 ms since the sample, the previous rate is returned unchanged.
    if (since >= kReportMs) {
        rate_ = perSecond(done - sampleDone_, since);
    }
    // After a second, the sample is renewed, so the rate covers the time since the last renewal.
    if (since >= kRateMs) {
        sampleDone_ = done;
        sampleTime_ = now;
    }
    return rate_;
}

void DownloadMeter::logTenth(unsigned long long done, unsigned long long total)
{
    // Nothing is logged when the total is unknown or has been reached.
    if (total == 0 || done >= total) {
        return;
    }
    // For example, 350 of 1000 bytes gives 3 and logs 30%; 399 gives 3 again and is not logged.
    const int tenths = static_cast<int>(done * 10 / total);
    if (tenths <= tenthsLogged_) {
        return;
    }
    tenthsLogged_ = tenths;
    SETUP_LOGF(L"DownloadMeter::report", L"Download of %s: %d%%, %I64u of %I64u bytes, %I64u KB/s", url_.c_str(),
                                               tenths * 10, done, total, rate_ / 1024);
}

DWORD DownloadMeter::elapsedMs() const
{
    // Measured from construction.
    return GetTickCount() - start_;
}

unsigned long long DownloadMeter::averageRate(unsigned long long bytes) const
{
    return perSecond(bytes, elapsedMs());
}

}  // namespace download
