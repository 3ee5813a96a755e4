// The download engine's decisions without a network: which failures are tried again and after
// what wait, what a Windows error or an HTTP status means, what a response to a range request
// says.
#include "sys/DownloadPolicy.h"

#include <gtest/gtest.h>

#include <winhttp.h>

namespace {

using download::Answer;
using download::ContentRange;
using download::Failure;
using download::Settings;
using download::Status;

struct RuleCase {
    Failure failure;
    bool retried;
    Status status;
};

// Only what may pass by the next attempt is retried; what retrying cannot mend ends at once.
const RuleCase kRules[] = {
    {Failure::Cut, true, Status::Failed},
    {Failure::Stall, true, Status::Stalled},
    {Failure::ServerError, true, Status::ServerFailed},
    {Failure::Busy, true, Status::ServerFailed},
    {Failure::Gone, false, Status::NotFound},
    {Failure::Forbidden, false, Status::Refused},
    {Failure::NameNotResolved, false, Status::NameNotResolved},
    {Failure::NoConnection, false, Status::NoConnection},
    {Failure::Insecure, false, Status::Failed},
    {Failure::Unexpected, false, Status::Failed},
    {Failure::WrongSize, false, Status::WrongHash},
    {Failure::DiskFull, false, Status::DiskFull},
    {Failure::Other, false, Status::Failed},
};

// Each failure is decided as a first attempt under the default settings: no retries and no stalls
// so far. reasonOf doubles as the label of a failing row, and every failure must have a non-empty
// one.
TEST(DownloadPolicy, RetriesOnlyWhatMayPass)
{
    const Settings settings;
    for (const RuleCase& rule : kRules) {
        const download::Decision first = download::decide(rule.failure, 0, 0, settings);
        EXPECT_EQ(rule.retried, first.retry) << download::reasonOf(rule.failure);
        EXPECT_EQ(rule.status, first.status) << download::reasonOf(rule.failure);
        EXPECT_NE(std::wstring(), download::reasonOf(rule.failure));
    }
}

// The second argument of decide is the number of retries already made, and it indexes
// retryWaitsMs. With the defaults, retries 1 gives 3000 ms. At retries 3 the list is used up, so
// there is no retry and the failure's own status stands.
TEST(DownloadPolicy, WaitsGrowAndRunOut)
{
    Settings settings;
    // The defaults are pinned first, so that the loop's indices into retryWaitsMs stay in range.
    ASSERT_EQ((std::vector<DWORD>{1000, 3000, 10000}), settings.retryWaitsMs);
    for (int retries = 0; retries < 3; ++retries) {
        const download::Decision decision = download::decide(Failure::ServerError, retries, 0, settings);
        EXPECT_TRUE(decision.retry) << retries;
        EXPECT_EQ(settings.retryWaitsMs[static_cast<size_t>(retries)], decision.waitMs) << retries;
    }
    const download::Decision last = download::decide(Failure::ServerError, 3, 0, settings);
    EXPECT_FALSE(last.retry);
    EXPECT_EQ(Status::ServerFailed, last.status);

    // The waits are the caller's: their number is the number of retries.
    settings.retryWaitsMs = {5};
    // A one-entry list allows a single retry after 5 ms. An empty list allows none, even for a
    // Cut, which kRules retries.
    EXPECT_EQ(5u, download::decide(Failure::Cut, 0, 0, settings).waitMs);
    EXPECT_FALSE(download::decide(Failure::Cut, 1, 0, settings).retry);
    settings.retryWaitsMs.clear();
    EXPECT_FALSE(download::decide(Failure::Cut, 0, 0, settings).retry);
}

// The third argument of decide counts the stalls so far, which is checked against stallRetries (2
// by default). It sits beside the retry count, which is checked against the length of
// retryWaitsMs. Either limit alone stops the retrying.
TEST(DownloadPolicy, AStallIsRetriedAsOftenAsAllowed)
{
    Settings settings;
    EXPECT_EQ(2, settings.stallRetries);
    EXPECT_EQ(30000u, settings.stallMs);
    EXPECT_TRUE(download::decide(Failure::Stall, 0, 0, settings).retry);
    EXPECT_TRUE(download::decide(Failure::Stall, 1, 1, settings).retry);
    // Two stalls already, with stallRetries 2: the third stall is not retried and ends as Stalled.
    const download::Decision third = download::decide(Failure::Stall, 2, 2, settings);
    EXPECT_FALSE(third.retry);
    EXPECT_EQ(Status::Stalled, third.status);
    // Retries after other failures do not count as stalls, but count.
    EXPECT_TRUE(download::decide(Failure::Stall, 2, 0, settings).retry);
    // Only one stall so far, but three retries have used up the three default waits, so there is
    // no retry.
    EXPECT_FALSE(download::decide(Failure::Stall, 3, 0, settings).retry);
    // With stallRetries 0 a stall is never retried, while other retryable failures still are.
    settings.stallRetries = 0;
    EXPECT_FALSE(download::decide(Failure::Stall, 0, 0, settings).retry);
    EXPECT_TRUE(download::decide(Failure::Cut, 0, 0, settings).retry);
}

// Besides the listed exceptions, 4xx maps to Forbidden and 5xx maps to ServerError. The rows
// include the edges 400, 451, 500 and 599. Statuses of the 1xx, 2xx and 3xx classes that reach
// here are Unexpected.
TEST(DownloadPolicy, HttpStatuses)
{
    const std::pair<DWORD, Failure> cases[] = {
        {404, Failure::Gone},        {410, Failure::Gone},         {408, Failure::Busy},
        {429, Failure::Busy},        {401, Failure::Forbidden},    {403, Failure::Forbidden},
        {400, Failure::Forbidden},   {451, Failure::Forbidden},    {500, Failure::ServerError},
        {502, Failure::ServerError}, {503, Failure::ServerError},  {599, Failure::ServerError},
        {204, Failure::Unexpected},  {302, Failure::Unexpected},   {100, Failure::Unexpected},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(entry.second, download::failureOfStatus(entry.first)) << entry.first;
    }
}

// Both WinHTTP and Winsock codes are mapped, so the same failure is recognised whichever layer
// reports it. ERROR_ACCESS_DENIED falls to Other, which kRules shows is never retried.
TEST(DownloadPolicy, WindowsAndWinHttpErrors)
{
    const std::pair<DWORD, Failure> cases[] = {
        {ERROR_WINHTTP_NAME_NOT_RESOLVED, Failure::NameNotResolved},
        {ERROR_WINHTTP_CANNOT_CONNECT, Failure::NoConnection},
        {WSAECONNREFUSED, Failure::NoConnection},
        {ERROR_NETWORK_UNREACHABLE, Failure::NoConnection},
        {WSAEHOSTUNREACH, Failure::NoConnection},
        {ERROR_WINHTTP_TIMEOUT, Failure::Stall},
        {WSAETIMEDOUT, Failure::Stall},  // Wine's receive that timed out
        {ERROR_WINHTTP_CONNECTION_ERROR, Failure::Cut},
        {WSAECONNRESET, Failure::Cut},
        {ERROR_WINHTTP_INVALID_SERVER_RESPONSE, Failure::Cut},
        {ERROR_WINHTTP_SECURE_FAILURE, Failure::Insecure},
        {ERROR_WINHTTP_SECURE_CHANNEL_ERROR, Failure::Insecure},
        {ERROR_WINHTTP_SECURE_INVALID_CA, Failure::Insecure},
        {ERROR_DISK_FULL, Failure::DiskFull},
        {ERROR_HANDLE_DISK_FULL, Failure::DiskFull},
        {ERROR_WINHTTP_REDIRECT_FAILED, Failure::Unexpected},
        {ERROR_ACCESS_DENIED, Failure::Other},
        {ERROR_WINHTTP_UNRECOGNIZED_SCHEME, Failure::Other},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(entry.second, download::failureOfError(entry.first)) << entry.first;
    }
    // The second argument says whether the code is an HTTP status. Otherwise the text names the
    // code as a WinHTTP or a Windows error by the code itself. A zero code yields empty text.
    EXPECT_EQ(L"HTTP status 404", download::errorText(404, true));
    EXPECT_EQ(L"WinHTTP error 12029", download::errorText(12029, false));
    EXPECT_EQ(L"Windows error 112", download::errorText(112, false));
    EXPECT_EQ(L"", download::errorText(0, false));
}

struct RangeCase {
    const wchar_t* text;
    bool valid;
    bool hasBytes;
    unsigned long long first, last, total;
};

// Accepted: the unit in any case, and values past 32 bits. Rejected: an unknown total with no
// bytes, last before first, last at or past the total, a missing total, another unit, trailing
// text, a missing first, and a total that overflows unsigned long long.
TEST(DownloadPolicy, ContentRangeHeaders)
{
    const RangeCase cases[] = {
        {L"bytes 0-99/100", true, true, 0, 99, 100},
        {L"bytes 1000-99999/100000", true, true, 1000, 99999, 100000},
        {L"Bytes 5-9/*", true, true, 5, 9, 0},
        {L"bytes */100000", true, false, 0, 0, 100000},
        {L"bytes 4294967296-8589934591/8589934592", true, true, 4294967296ULL, 8589934591ULL, 8589934592ULL},
        {L"bytes */*", false, false, 0, 0, 0},
        {L"bytes 9-5/100", false, false, 0, 0, 0},
        {L"bytes 0-100/100", false, false, 0, 0, 0},
        {L"bytes 0-99", false, false, 0, 0, 0},
        {L"items 0-99/100", false, false, 0, 0, 0},
        {L"bytes 0-99/100 extra", false, false, 0, 0, 0},
        {L"bytes -5/100", false, false, 0, 0, 0},
        {L"bytes 0-99/99999999999999999999999", false, false, 0, 0, 0},
        {L"", false, false, 0, 0, 0},
    };
    for (const RangeCase& entry : cases) {
        const auto range = download::parseContentRange(entry.text);
        // An ASSERT here ends the test at the first row whose validity differs, and the fields are
        // compared only when a range was parsed.
        ASSERT_EQ(entry.valid, range.has_value()) << entry.text;
        if (range) {
            EXPECT_EQ(entry.hasBytes, range->hasBytes) << entry.text;
            EXPECT_EQ(entry.first, range->first) << entry.text;
            EXPECT_EQ(entry.last, range->last) << entry.text;
            EXPECT_EQ(entry.total, range->total) << entry.text;
        }
    }
    // Only an all-digit value parses; a trailing letter or empty text gives no length.
    EXPECT_EQ(12345u, download::parseContentLength(L"12345").value_or(0));
    EXPECT_FALSE(download::parseContentLength(L"12a").has_value());
    EXPECT_FALSE(download::parseContentLength(L"").has_value());
}

// offset is the size of the partial file, which is where the request's range began. An offset of 0
// means no Range was asked for.
struct AnswerCase {
    unsigned long long offset;
    DWORD status;
    const wchar_t* range;  // the Content-Range header; null: none
    Answer answer;
};

// Continue needs a 200 to a plain request or a 206 whose range starts at the offset. A 416 is
// Complete only when the total equals the offset. Any other status fails.
TEST(DownloadPolicy, AnswersToRangeRequests)
{
    const AnswerCase cases[] = {
        {0, 200, nullptr, Answer::Continue},
        {500, 206, L"bytes 500-999/1000", Answer::Continue},
        // A server that ignores ranges sends the whole file: the partial file starts again.
        {500, 200, nullptr, Answer::Restart},
        // Bytes from elsewhere, or no range at all.
        {500, 206, L"bytes 0-999/1000", Answer::Refetch},
        {500, 206, nullptr, Answer::Refetch},
        // The partial file is the whole file already.
        {1000, 416, L"bytes */1000", Answer::Complete},
        // It is longer than the server's file, or the server does not say.
        {2000, 416, L"bytes */1000", Answer::Refetch},
        {2000, 416, nullptr, Answer::Refetch},
        // No range was asked for: nothing to fall back on.
        {0, 206, L"bytes 5-9/10", Answer::Failed},
        {0, 416, L"bytes */0", Answer::Failed},
        {0, 404, nullptr, Answer::Failed},
        {500, 503, nullptr, Answer::Failed},
    };
    for (const AnswerCase& entry : cases) {
        // A missing header and one that does not parse both reach answerOf as nullopt, so the two
        // are decided alike.
        const auto range = entry.range ? download::parseContentRange(entry.range) : std::nullopt;
        EXPECT_EQ(entry.answer, download::answerOf(entry.offset, entry.status, range))
            << entry.offset << " " << entry.status << " " << (entry.range ? "range" : "no range");
    }
}

}  // namespace
