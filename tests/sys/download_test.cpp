// The download engine against a real web server on 127.0.0.1 (support/http_server.py) that
// misbehaves on request: what it hands over is the file expected, held; a transfer that was cut,
// stalled, cancelled or ended with its process goes on where it stopped; what retrying cannot mend
// fails at once.
#include "sys/Download.h"
#include "sys/DownloadPolicy.h"

#include "base/ScopedHandle.h"
#include "support/Deadline.h"
#include "support/HttpServer.h"
#include "support/SmallDisc.h"
#include "support/TestAuthority.h"
#include "support/TestFiles.h"
#include "support/TestLog.h"

#include <gtest/gtest.h>

#include <winhttp.h>
#include <winsock2.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using download::Status;
using testfiles::ScratchDir;

constexpr size_t kSmall = 1024 * 1024;
constexpr size_t kLarge = 8 * 1024 * 1024;
// A stall value of the table's cases: an error that means the server stopped sending.
constexpr DWORD kStallError = ~0u;

// Bytes no two positions of which repeat in a short stretch.
std::string contents(size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    unsigned state = seed;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 23);
    }
    return bytes;
}

Sha256::Digest digestOf(const std::string& bytes)
{
    return *Sha256::of(bytes.data(), bytes.size());
}

std::wstring widen(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

unsigned long long sizeOf(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        return 0;
    }
    return (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// A port of 127.0.0.1 that no one listens on: one the system just gave out and took back.
unsigned short unusedPort()
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    const SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof(address);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    closesocket(probe);
    WSACleanup();
    return ntohs(address.sin_port);
}

// Retries in a tenth of a second, stalls after two seconds: the product's policy, quicker.
download::Settings quick()
{
    download::Settings settings;
    settings.retryWaitsMs = {100, 100, 100};
    settings.stallMs = 2000;
    return settings;
}

// One web server for every test of the program, serving a small and a large file over http and
// https: made for the first test that needs it, ended after the last. Its authority is trusted
// from before the first secure connection to the end: Wine reads the trusted roots once a process.
struct Served {
    ScratchDir folder{L"served"};
    std::string small = contents(kSmall, 1);
    std::string large = contents(kLarge, 2);
    TestAuthority authority;
    std::unique_ptr<TrustedRoot> trusted;
    std::unique_ptr<HttpServer> server;

    Served()
    {
        testfiles::writeBytes(folder / L"file.bin", small);
        testfiles::writeBytes(folder / L"large.bin", large);
        trusted = std::make_unique<TrustedRoot>(authority);
        server = std::make_unique<HttpServer>(folder.path(), &authority);
    }
};

std::unique_ptr<Served>& served()
{
    static std::unique_ptr<Served> instance;
    return instance;
}

// The product's log is switched on before anything logs: the tests read the engine's lines.
class ServedEnvironment : public testing::Environment {
public:
    void SetUp() override { TestLog::enable(); }
    void TearDown() override { served().reset(); }
};

const auto* const registered = testing::AddGlobalTestEnvironment(new ServedEnvironment());

class DownloadTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!served()) {
            served() = std::make_unique<Served>();
        }
        ASSERT_TRUE(served()->authority.made());
        ASSERT_TRUE(served()->trusted->trusted()) << GetLastError();
        ASSERT_TRUE(server().running()) << server().output();
    }

    static HttpServer& server() { return *served()->server; }
    static const std::string& small() { return served()->small; }
    static const std::string& large() { return served()->large; }

    // The running test's name, as a URL may hold it.
    static std::wstring caseName()
    {
        std::wstring name = widen(testing::UnitTest::GetInstance()->current_test_info()->name());
        for (wchar_t& c : name) {
            c = c == L'/' ? L'-' : c;
        }
        return name;
    }

    // The test's own target on the server: the server counts requests by path and query.
    static std::wstring target(const std::wstring& file, const std::wstring& query)
    {
        return L"/" + file + L"?" + (query.empty() ? L"" : query + L"&") + L"case=" + caseName();
    }

    download::Request request(const std::wstring& url, const std::string& bytes, bool sizeKnown = true) const
    {
        download::Request request;
        request.url = url;
        request.target = dir_ / L"item.exe";
        request.expected = digestOf(bytes);
        request.expectedSize = sizeKnown ? bytes.size() : 0;
        return request;
    }

    std::vector<std::wstring> rangesOf(const std::wstring& target) const
    {
        std::vector<std::wstring> ranges;
        for (const HttpServer::Seen& seen : server().requestsOf(target)) {
            ranges.push_back(seen.range);
        }
        return ranges;
    }

    std::wstring item() const { return dir_ / L"item.exe"; }
    std::wstring partial() const { return dir_ / L"item.exe.partial"; }

    ScratchDir dir_{L"fetch"};
};

TEST_F(DownloadTest, AFetchedFileIsVerifiedAndHeld)
{
    TestLog log;
    const std::wstring path = target(L"file.bin", L"");
    download::Result result = download::fetch(request(server().url(path), small()), nullptr, quick());

    ASSERT_EQ(Status::Verified, result.status) << download::statusName(result.status) << " " << result.error;
    EXPECT_EQ(0u, result.error);
    EXPECT_EQ(Sha256::hex(digestOf(small())), result.actualSha256);
    EXPECT_EQ(kSmall, result.bytes);
    EXPECT_EQ(0, result.retries);
    EXPECT_EQ(small(), testfiles::readBytes(item()));
    EXPECT_FALSE(testfiles::exists(partial()));
    EXPECT_EQ(std::vector<std::wstring>{L""}, rangesOf(path));

    // Held: read and run by anyone, changed, replaced or deleted by no one.
    ASSERT_TRUE(result.held.valid());
    UniqueFile reader(CreateFileW(item().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(reader.valid()) << GetLastError();
    UniqueFile writer(CreateFileW(item().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(writer.valid());
    EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), GetLastError());
    EXPECT_FALSE(DeleteFileW(item().c_str()));
    reader.reset();
    result.held.reset();
    writer.reset(CreateFileW(item().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(writer.valid()) << GetLastError();

    EXPECT_EQ(1u, log.count(L"Download starts: " + server().url(path) + L" to " + item() + L", 1048576 bytes"));
    EXPECT_EQ(1u, log.count(L"Download verified: " + server().url(path) + L", 1048576 bytes received in "));
}

// What the server does, and what becomes of the download.
struct ServedCase {
    const char* name;
    const wchar_t* query;
    Status status;
    DWORD error;  // Result::error; kStallError: one that means a stall
    int retries;
    std::vector<std::wstring> ranges;  // the Range header of each request, in order
};

const ServedCase kServed[] = {
    {"NotFound", L"status=404", Status::NotFound, 404, 0, {L""}},
    {"Gone", L"status=410", Status::NotFound, 410, 0, {L""}},
    {"Forbidden", L"status=403", Status::Refused, 403, 0, {L""}},
    {"Unauthorized", L"status=401", Status::Refused, 401, 0, {L""}},
    {"BadRequest", L"status=400", Status::Refused, 400, 0, {L""}},
    {"ServerErrorTwice", L"status=500&times=2", Status::Verified, 0, 2, {L"", L"", L""}},
    {"ServerErrorAlways", L"status=503", Status::ServerFailed, 503, 3, {L"", L"", L"", L""}},
    {"BusyOnce", L"status=429&times=1", Status::Verified, 0, 1, {L"", L""}},
    {"CutOnce", L"cut=300000&times=1", Status::Verified, 0, 1, {L"", L"bytes=300000-"}},
    {"CutEveryTime",
     L"cut=100000",
     Status::Failed,
     ERROR_WINHTTP_CONNECTION_ERROR,
     3,
     {L"", L"bytes=100000-", L"bytes=200000-", L"bytes=300000-"}},
    // The server sends the whole file for the range: the partial file starts again from 0.
    {"RangeIgnored", L"cut=300000&times=1&norange=1", Status::Verified, 0, 1, {L"", L"bytes=300000-"}},
    // The server sends other bytes than those asked for: the whole file is fetched again.
    {"RangeWrong", L"cut=300000&times=1&badrange=1", Status::Verified, 0, 1, {L"", L"bytes=300000-", L""}},
    {"StallOnce", L"stall=200000&times=1", Status::Verified, 0, 1, {L"", L"bytes=200000-"}},
    {"StallEveryTime", L"stall=200000", Status::Stalled, kStallError, 2, {L"", L"bytes=200000-", L"bytes=400000-"}},
    {"NoLength", L"nolength=1", Status::Verified, 0, 0, {L""}},
};

class ServedDownload : public DownloadTest, public testing::WithParamInterface<ServedCase> {};

TEST_P(ServedDownload, EndsAsTheServerMakesIt)
{
    const ServedCase& served = GetParam();
    const std::wstring path = target(L"file.bin", served.query);
    download::Result result = download::fetch(request(server().url(path), small()), nullptr, quick());

    ASSERT_EQ(served.status, result.status) << download::statusName(result.status) << " " << result.error;
    if (served.error == kStallError) {
        EXPECT_EQ(download::Failure::Stall, download::failureOfError(result.error)) << result.error;
        // Each attempt waited the stall time for data.
        EXPECT_GE(result.milliseconds, static_cast<DWORD>(served.retries + 1) * quick().stallMs);
    } else {
        EXPECT_EQ(served.error, result.error);
    }
    EXPECT_EQ(served.retries, result.retries);
    EXPECT_EQ(served.ranges, rangesOf(path));
    if (served.status == Status::Verified) {
        EXPECT_TRUE(result.held.valid());
        EXPECT_EQ(small(), testfiles::readBytes(item()));
        EXPECT_FALSE(testfiles::exists(partial()));
    } else {
        // Nothing unverified at the target; what came is kept for a later call to continue.
        EXPECT_FALSE(result.held.valid());
        EXPECT_FALSE(testfiles::exists(item()));
        const std::string kept = testfiles::readBytes(partial());
        EXPECT_EQ(small().substr(0, kept.size()), kept);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ServedDownload, testing::ValuesIn(kServed),
                         [](const testing::TestParamInfo<ServedCase>& info) { return std::string(info.param.name); });

TEST_F(DownloadTest, WrongBytesAreDeletedAndTheirHashTold)
{
    const std::wstring path = target(L"file.bin", L"corrupt=1");
    std::string wrong = small();
    wrong[wrong.size() / 2] = static_cast<char>(wrong[wrong.size() / 2] ^ 0xFF);
    TestLog log;
    const download::Result result = download::fetch(request(server().url(path), small()), nullptr, quick());

    EXPECT_EQ(Status::WrongHash, result.status);
    EXPECT_EQ(Sha256::hex(digestOf(wrong)), result.actualSha256);
    EXPECT_EQ(0, result.retries);
    EXPECT_FALSE(result.held.valid());
    EXPECT_FALSE(testfiles::exists(item()));
    EXPECT_FALSE(testfiles::exists(partial()));
    EXPECT_EQ(1u, server().requestsOf(path).size());
    EXPECT_EQ(1u, log.count(L"ERROR: Download of " + server().url(path) + L" is not the file expected: SHA-256 " +
                            result.actualSha256 + L", expected " + Sha256::hex(digestOf(small()))));
}

TEST_F(DownloadTest, AFileOfAnotherSizeIsRefusedBeforeItsBytes)
{
    const std::wstring path = target(L"file.bin", L"");
    download::Request asked = request(server().url(path), small());
    asked.expectedSize = kSmall + 1;
    const download::Result result = download::fetch(asked, nullptr, quick());

    EXPECT_EQ(Status::WrongHash, result.status);
    EXPECT_EQ(L"", result.actualSha256);
    EXPECT_EQ(0u, result.bytes);
    EXPECT_FALSE(testfiles::exists(item()));
    EXPECT_FALSE(testfiles::exists(partial()));
}

// What the engine sees, the way a progress dialog sees it.
struct Reports {
    std::vector<download::Progress> all;
    DWORD start = GetTickCount();
    download::ProgressCallback callback(unsigned long long cancelAt = ~0ULL)
    {
        return [this, cancelAt](const download::Progress& progress) {
            all.push_back(progress);
            return progress.done < cancelAt;
        };
    }
};

TEST_F(DownloadTest, ProgressIsReportedAboutTenTimesASecondAndLoggedEveryTenth)
{
    // About 1.5 s for the file.
    const std::wstring path = target(L"file.bin", L"rate=700000");
    Reports reports;
    TestLog log;
    const download::Result result = download::fetch(request(server().url(path), small()), reports.callback(), quick());
    const DWORD elapsed = GetTickCount() - reports.start;

    ASSERT_EQ(Status::Verified, result.status) << result.error;
    ASSERT_GE(reports.all.size(), 5u);
    EXPECT_LE(reports.all.size(), elapsed / 100 + 2) << elapsed;
    unsigned long long done = 0;
    bool rate = false;
    for (const download::Progress& progress : reports.all) {
        EXPECT_GE(progress.done, done);
        EXPECT_EQ(kSmall, progress.total);
        done = progress.done;
        rate = rate || progress.bytesPerSecond > 0;
    }
    EXPECT_TRUE(rate);
    const std::vector<std::wstring> tenths = log.after(L"Download of " + server().url(path) + L": ");
    EXPECT_GE(tenths.size(), 5u);
    for (size_t i = 1; i < tenths.size(); ++i) {
        EXPECT_LT(std::stoi(tenths[i - 1]), std::stoi(tenths[i])) << tenths[i];
    }
}

TEST_F(DownloadTest, ATotalNotToldIsReportedAsNotKnown)
{
    const std::wstring path = target(L"file.bin", L"nolength=1");
    Reports reports;
    const download::Result result =
        download::fetch(request(server().url(path), small(), false), reports.callback(), quick());

    ASSERT_EQ(Status::Verified, result.status) << result.error;
    ASSERT_FALSE(reports.all.empty());
    for (const download::Progress& progress : reports.all) {
        EXPECT_EQ(0u, progress.total);
    }
}

TEST_F(DownloadTest, ACutIsLoggedWithItsRetryAndContinued)
{
    const std::wstring path = target(L"file.bin", L"cut=300000&times=1");
    TestLog log;
    const download::Result result = download::fetch(request(server().url(path), small()), nullptr, quick());

    ASSERT_EQ(Status::Verified, result.status) << result.error;
    EXPECT_EQ(1u, log.count(L"Download of " + server().url(path) +
                            L": the connection was cut (WinHTTP error 12030) at 300000 bytes; retry 1 of 3 in 100 ms"));
    // The bytes before the cut came once.
    EXPECT_EQ(kSmall, result.bytes);
}

TEST_F(DownloadTest, ACancelStopsAtOnceAndTheNextCallContinues)
{
    const std::wstring slow = target(L"large.bin", L"rate=1000000");
    Reports reports;
    DWORD cancelled = 0;
    const download::ProgressCallback cancel = [&](const download::Progress& progress) {
        if (progress.done < 1000000) {
            return true;
        }
        cancelled = GetTickCount();
        return false;
    };
    const download::Result stopped = download::fetch(request(server().url(slow), large()), cancel, quick());
    const DWORD stopping = GetTickCount() - cancelled;

    ASSERT_EQ(Status::Cancelled, stopped.status);
    EXPECT_LT(stopping, 1500u);
    EXPECT_FALSE(testfiles::exists(item()));
    const unsigned long long kept = sizeOf(partial());
    ASSERT_GE(kept, 1000000u);
    ASSERT_LT(kept, kLarge);

    const std::wstring path = target(L"large.bin", L"");
    const download::Result result = download::fetch(request(server().url(path), large()), nullptr, quick());
    ASSERT_EQ(Status::Verified, result.status) << result.error;
    EXPECT_EQ(large(), testfiles::readBytes(item()));
    EXPECT_EQ(std::vector<std::wstring>{L"bytes=" + std::to_wstring(kept) + L"-"}, rangesOf(path));
    EXPECT_EQ(kLarge - kept, result.bytes);
}

// Setup ended in the middle of a download: the next run continues what the partial file holds.
TEST_F(DownloadTest, ADownloadEndedWithItsProcessIsContinued)
{
    // The server stops sending after 700000 bytes; the engine would wait a minute for more.
    const std::wstring path = target(L"file.bin", L"stall=700000&times=1");
    std::wstring commandLine = L"\"" + testfiles::binDir() + L"fetchfile.exe\" \"" + server().url(path) + L"\" \"" +
                               item() + L"\" " + Sha256::hex(digestOf(small())) + L" " + std::to_wstring(kSmall) +
                               L" 60000";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        << GetLastError();
    UniqueHandle process(info.hProcess);
    UniqueHandle thread(info.hThread);
    // Ended once the partial file has stopped growing: what the engine wrote before the stall.
    unsigned long long kept = 0;
    const bool stalled = waitUntil(
        [&] {
            const unsigned long long now = sizeOf(partial());
            const bool steady = now > 0 && now == kept;
            kept = now;
            return steady;
        },
        60000, 1000);
    TerminateProcess(process.get(), 1);
    WaitForSingleObject(process.get(), 30000);
    ASSERT_TRUE(stalled);
    kept = sizeOf(partial());
    ASSERT_GT(kept, 0u);
    ASSERT_LE(kept, 700000u);

    const download::Result result = download::fetch(request(server().url(path), small()), nullptr, quick());
    ASSERT_EQ(Status::Verified, result.status) << result.error;
    EXPECT_EQ(small(), testfiles::readBytes(item()));
    EXPECT_EQ((std::vector<std::wstring>{L"", L"bytes=" + std::to_wstring(kept) + L"-"}), rangesOf(path));
    EXPECT_EQ(kSmall - kept, result.bytes);
}

// A partial file that a different file (an older one of the same name) left, continued: the result
// is wrong, and the whole file is fetched again.
TEST_F(DownloadTest, AStalePartialFileIsReplacedByTheWholeFile)
{
    const std::wstring path = target(L"file.bin", L"");
    testfiles::writeBytes(partial(), contents(400000, 7));
    TestLog log;
    const download::Result result = download::fetch(request(server().url(path), small()), nullptr, quick());

    ASSERT_EQ(Status::Verified, result.status) << result.error;
    EXPECT_EQ(small(), testfiles::readBytes(item()));
    EXPECT_EQ((std::vector<std::wstring>{L"bytes=400000-", L""}), rangesOf(path));
    EXPECT_EQ(1u, log.count(L"Download starts: " + server().url(path) + L" to " + item() +
                            L", 1048576 bytes; continuing the 400000 bytes an earlier download left"));
    EXPECT_EQ(1u, log.count(L"Download of " + server().url(path) + L": fetching the whole file again"));
}

struct PartialCase {
    const char* name;
    size_t length;      // of the partial file
    bool rightBytes;    // the start of the served file, or other bytes
    bool sizeKnown;     // the request tells the file's size
    std::vector<std::wstring> ranges;
};

// What an earlier download left, continued. A large file's partial file is hashed from the disc
// while the rest arrives.
const PartialCase kPartials[] = {
    {"HalfOfALargeFile", 6 * 1024 * 1024, true, true, {L"bytes=6291456-"}},
    {"TheWholeFile", kLarge, true, true, {}},
    {"TheWholeFileSizeNotKnown", kLarge, true, false, {L"bytes=8388608-"}},
    {"LongerThanTheFile", kLarge + 1000, false, false, {L"bytes=8389608-", L""}},
    {"LongerThanTheSizeExpected", kLarge + 1000, false, true, {L""}},
    {"Empty", 0, true, true, {L""}},
};

class PartialDownload : public DownloadTest, public testing::WithParamInterface<PartialCase> {};

TEST_P(PartialDownload, IsContinuedOrStartedAgain)
{
    const PartialCase& left = GetParam();
    const std::wstring path = target(L"large.bin", L"");
    testfiles::writeBytes(partial(), left.rightBytes ? large().substr(0, left.length) : contents(left.length, 9));
    const download::Result result =
        download::fetch(request(server().url(path), large(), left.sizeKnown), nullptr, quick());

    ASSERT_EQ(Status::Verified, result.status) << result.error;
    EXPECT_EQ(large(), testfiles::readBytes(item()));
    EXPECT_FALSE(testfiles::exists(partial()));
    EXPECT_EQ(left.ranges, rangesOf(path));
}

INSTANTIATE_TEST_SUITE_P(Cases, PartialDownload, testing::ValuesIn(kPartials),
                         [](const testing::TestParamInfo<PartialCase>& info) { return std::string(info.param.name); });

struct RedirectCase {
    const char* name;
    bool fromHttps;
    const wchar_t* code;
    const wchar_t* to;      // "path": another path of the server; "http", "https": the same on that scheme
    Status status;
    const wchar_t* scheme;  // of the request that followed; null: not followed
};

const RedirectCase kRedirects[] = {
    {"ToAnotherPath", false, L"302", L"path", Status::Verified, L"http"},
    {"Permanent", false, L"301", L"path", Status::Verified, L"http"},
    {"Temporary", true, L"307", L"path", Status::Verified, L"https"},
    {"HttpToHttps", false, L"301", L"https", Status::Verified, L"https"},
    {"HttpsToHttp", true, L"302", L"http", Status::Failed, nullptr},
};

class RedirectedDownload : public DownloadTest, public testing::WithParamInterface<RedirectCase> {};

TEST_P(RedirectedDownload, IsFollowedButNeverFromHttpsToHttp)
{
    const RedirectCase& redirect = GetParam();
    const bool toPath = std::wstring(redirect.to) == L"path";
    // Where the redirection leads: a target of this test's own.
    const std::wstring followed = toPath ? L"/file.bin?followed=" + caseName() : L"/file.bin?case=" + caseName();
    const std::wstring to = toPath ? L"%2Ffile.bin%3Ffollowed%3D" + caseName() : std::wstring(redirect.to);
    const std::wstring path = target(L"file.bin", L"redirect=" + std::wstring(redirect.code) + L"&to=" + to);
    const std::wstring url = redirect.fromHttps ? server().httpsUrl(path) : server().url(path);
    const download::Result result = download::fetch(request(url, small()), nullptr, quick());

    ASSERT_EQ(redirect.status, result.status) << download::statusName(result.status) << " " << result.error;
    EXPECT_EQ(0, result.retries);
    EXPECT_EQ(1u, server().requestsOf(path).size());
    const std::vector<HttpServer::Seen> after = server().requestsOf(followed);
    if (redirect.scheme != nullptr) {
        ASSERT_EQ(1u, after.size());
        EXPECT_EQ(redirect.scheme, after[0].scheme);
        EXPECT_EQ(small(), testfiles::readBytes(item()));
    } else {
        EXPECT_EQ(0u, after.size());
        EXPECT_FALSE(testfiles::exists(item()));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RedirectedDownload, testing::ValuesIn(kRedirects),
                         [](const testing::TestParamInfo<RedirectCase>& info) { return std::string(info.param.name); });

TEST_F(DownloadTest, HttpsWithATrustedAuthorityIsVerified)
{
    const std::wstring path = target(L"file.bin", L"");
    const download::Result result = download::fetch(request(server().httpsUrl(path), small()), nullptr, quick());

    ASSERT_EQ(Status::Verified, result.status) << result.error;
    EXPECT_EQ(small(), testfiles::readBytes(item()));
    const std::vector<HttpServer::Seen> seen = server().requestsOf(path);
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(L"https", seen[0].scheme);
}

// What fails where retrying cannot help fails at once, without a retry.
struct RefusalCase {
    const char* name;
    Status status;
    download::Failure failure;  // what the error means
};

const RefusalCase kRefusals[] = {
    {"PortClosed", Status::NoConnection, download::Failure::NoConnection},
    {"NameUnknown", Status::NameNotResolved, download::Failure::NameNotResolved},
    {"AuthorityNotTrusted", Status::Failed, download::Failure::Insecure},
};

class RefusedDownload : public DownloadTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedDownload, FailsAtOnce)
{
    const RefusalCase& refusal = GetParam();
    // A server whose authority no one trusts.
    std::unique_ptr<TestAuthority> stranger;
    std::unique_ptr<HttpServer> untrusted;
    std::wstring url;
    if (refusal.status == Status::NoConnection) {
        url = L"http://127.0.0.1:" + std::to_wstring(unusedPort()) + L"/file.bin";
    } else if (refusal.status == Status::NameNotResolved) {
        url = L"http://nonexistent.invalid/file.bin";
    } else {
        stranger = std::make_unique<TestAuthority>();
        ASSERT_TRUE(stranger->made());
        untrusted = std::make_unique<HttpServer>(served()->folder.path(), stranger.get());
        ASSERT_TRUE(untrusted->running()) << untrusted->output();
        url = untrusted->httpsUrl(L"/file.bin");
    }
    // The product's waits: a retry would show in the time.
    const download::Settings settings;
    const DWORD start = GetTickCount();
    const download::Result result = download::fetch(request(url, small()), nullptr, settings);
    const DWORD elapsed = GetTickCount() - start;

    EXPECT_EQ(refusal.status, result.status) << download::statusName(result.status) << " " << result.error;
    EXPECT_EQ(refusal.failure, download::failureOfError(result.error)) << result.error;
    EXPECT_EQ(0, result.retries);
    EXPECT_LT(elapsed, 10000u);
    EXPECT_FALSE(testfiles::exists(item()));
    EXPECT_FALSE(testfiles::exists(partial()));
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedDownload, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(DownloadTest, AFullDiscEndsTheDownloadAndLeavesNothing)
{
    SmallDisc disc(256 * 1024);
    if (!disc.mounted()) {
        GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    const std::wstring path = target(L"file.bin", L"");
    download::Request asked = request(server().url(path), small());
    asked.target = disc.path() + L"item.exe";
    const download::Result result = download::fetch(asked, nullptr, quick());

    EXPECT_EQ(Status::DiskFull, result.status) << download::statusName(result.status) << " " << result.error;
    EXPECT_EQ(download::Failure::DiskFull, download::failureOfError(result.error)) << result.error;
    EXPECT_EQ(0, result.retries);
    EXPECT_FALSE(testfiles::exists(asked.target));
    EXPECT_FALSE(testfiles::exists(asked.target + L".partial"));
}

}  // namespace
