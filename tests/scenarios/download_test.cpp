// Items whose file is fetched from the web (url_N), run by the real Setup.exe against a web server
// on 127.0.0.1 (support/http_server.py): a fetched and verified file runs; a file on the medium is
// used without a request; other bytes never run; a cut, and a Setup ended during the download, go
// on where they stopped; a server that is not there fails at once; /layout makes a medium that
// installs with the server gone; a sealed suite's seal decides what a fetched file must be.
#include "support/Scenario.h"

#include "base/Sha256.h"
#include "support/Deadline.h"
#include "support/HttpServer.h"
#include "support/SetupCheckRun.h"
#include "support/SetupState.h"
#include "support/TestFiles.h"
#include "support/TestLog.h"

#include <chrono>

namespace scenario {
namespace {

using Tags = std::vector<std::wstring>;

const DWORD kRunMs = 240000;
const wchar_t kFetched[] = L"fetched.exe";  // the item program, under the name its item fetches

class DownloadTest : public ScenarioTest {
protected:
    void SetUp() override
    {
        ScenarioTest::SetUp();
        site_ = std::make_unique<testfiles::ScratchDir>(L"site");
        ASSERT_TRUE(testfiles::copy(testfiles::binDir() + kItemProgram, *site_ / kFetched));
        server_ = std::make_unique<HttpServer>(site_->path());
        ASSERT_TRUE(server_->running()) << server_->output();
    }
    void TearDown() override
    {
        stopServer();
        site_.reset();
        ScenarioTest::TearDown();
    }

    HttpServer& server() { return *server_; }
    // Nothing listens where the setup file's urls point any more.
    void stopServer() { server_.reset(); }
    std::wstring site() const { return site_->path(); }

    static std::wstring hashOf(const std::wstring& path)
    {
        const std::string bytes = testfiles::readBytes(path);
        return Sha256::hex(*Sha256::of(bytes.data(), bytes.size()));
    }
    std::wstring fetchedHash() const { return hashOf(*site_ / kFetched); }

    // Item "f" fetches its program from `url` (with its hash unless `hash` is false); item "after"
    // runs the program on the medium.
    void writeSuite(const std::wstring& url, bool hash = true)
    {
        SetupIni::Keys fetched = {{L"name", L"Item f"},
                                  {L"exec", kFetched},
                                  {L"mode", L"INSTALL"},
                                  {L"args", L"item=f"},
                                  {L"url", url}};
        if (hash) {
            fetched.push_back({L"sha256", fetchedHash()});
        }
        SetupIni ini = suite();
        ini.item(L"Install", fetched).item(L"Install", program(L"after"));
        write(ini);
    }

    DWORD runQuiet() { return setup().run(L"/quiet", kRunMs); }
    size_t logged(const std::wstring& prefix) { return TestLog::wholeFile(setup().logPath()).count(prefix); }
    std::wstring fetchedCopy() const { return setupstate::permanentFolder() + L"\\" + kFetched; }

private:
    std::unique_ptr<testfiles::ScratchDir> site_;
    std::unique_ptr<HttpServer> server_;
};

TEST_F(DownloadTest, AFetchedAndVerifiedFileRuns)
{
    writeSuite(server().url(L"/fetched.exe"));
    EXPECT_EQ(0u, runQuiet());
    EXPECT_EQ((Tags{L"f", L"after"}), itemsRun());
    EXPECT_EQ(1u, server().requestsOf(L"/fetched.exe").size());
    EXPECT_EQ(1u, logged(L"Item 1 (Item f): " + fetchedCopy() + L" fetched and verified"));
    EXPECT_EQ(fetchedHash(), hashOf(fetchedCopy()));
}

// The file on the medium is the item's: nothing is asked of the server.
TEST_F(DownloadTest, AFileOnTheMediumIsUsedWithoutARequest)
{
    writeSuite(server().url(L"/fetched.exe"));
    ASSERT_TRUE(testfiles::copy(site() + kFetched, setup().folder() + kFetched));
    EXPECT_EQ(0u, runQuiet());
    EXPECT_EQ((Tags{L"f", L"after"}), itemsRun());
    EXPECT_TRUE(server().requests().empty());
}

// One byte changed on the server: the file is deleted, never started, and the item fails with
// 577; the log gives the url and both hashes.
TEST_F(DownloadTest, OtherBytesNeverRun)
{
    writeSuite(server().url(L"/fetched.exe?corrupt=1"));
    EXPECT_EQ(1603u, runQuiet());
    EXPECT_EQ((Tags{L"after"}), itemsRun());
    EXPECT_FALSE(testfiles::exists(fetchedCopy()));
    EXPECT_EQ(1u, logged(L"ERROR: Item 1 (Item f): the file fetched from " + server().url(L"/fetched.exe?corrupt=1") +
                         L" is not the suite's: SHA-256 " + fetchedHash() + L" expected, "));
    EXPECT_EQ(L"1001:1:577", setupstate::text(L"FailedItems").value_or(L""));
}

// The connection is cut once: the rest is asked for with a range, and the file is whole.
TEST_F(DownloadTest, ACutIsResumedWithARange)
{
    const std::wstring path = L"/fetched.exe?cut=20000&times=1";
    writeSuite(server().url(path));
    EXPECT_EQ(0u, runQuiet());
    EXPECT_EQ((Tags{L"f", L"after"}), itemsRun());
    const std::vector<HttpServer::Seen> seen = server().requestsOf(path);
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(L"", seen[0].range);
    EXPECT_EQ(L"bytes=20000-", seen[1].range);
    EXPECT_EQ(fetchedHash(), hashOf(fetchedCopy()));
}

// Setup ended while the file arrives: the same command later goes on from what arrived.
TEST_F(DownloadTest, ASetupEndedDuringTheDownloadGoesOnWhereItStopped)
{
    const std::wstring path = L"/fetched.exe?stall=600000&times=1";
    writeSuite(server().url(path));
    setup().start(L"/quiet");
    const std::wstring partial = fetchedCopy() + L".partial";
    ASSERT_TRUE(waitUntil([&] { return testfiles::readBytes(partial).size() >= 262144; }, kRunMs, 50));
    setup().kill();
    const size_t arrived = testfiles::readBytes(partial).size();

    EXPECT_EQ(0u, setup().run(L"/quiet", kRunMs));
    EXPECT_EQ((Tags{L"f", L"after"}), itemsRun());
    const std::vector<HttpServer::Seen> seen = server().requestsOf(path);
    ASSERT_EQ(2u, seen.size());
    EXPECT_NE(std::wstring::npos, seen[1].range.find(L"bytes="));
    EXPECT_GE(std::stoul(seen[1].range.substr(6)), arrived);
    EXPECT_EQ(fetchedHash(), hashOf(fetchedCopy()));
}

// Nobody listens: the item fails within seconds (no retry can mend it), and the log says why.
TEST_F(DownloadTest, AServerThatIsNotThereFailsAtOnce)
{
    writeSuite(L"http://127.0.0.1:9/fetched.exe");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(1603u, runQuiet());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
    EXPECT_EQ((Tags{L"after"}), itemsRun());
    EXPECT_EQ(1u, logged(L"ERROR: Item 1 (Item f): it could not be fetched from http://127.0.0.1:9/fetched.exe: "
                         L"NoConnection"));
}

// The person at the screen cancels the download through its window: the run's cancel, nothing of
// the item runs and no later item either.
TEST_F(DownloadTest, CancellingTheDownloadCancelsTheRun)
{
    const unsigned kDownloading = 175;
    writeSuite(server().url(L"/fetched.exe?rate=20000"));
    setup().start(L"");
    answer(kDisconnectDevice, IDOK);
    answer(kDownloading, IDCANCEL);
    EXPECT_EQ(1u, setup().wait(kRunMs));
    EXPECT_TRUE(itemsRun().empty());
    EXPECT_EQ(1u, logged(L"Item 1 (Item f): the download of " + server().url(L"/fetched.exe?rate=20000") +
                         L" was cancelled"));
}

// A file that no hash is known for is not fetched at all.
TEST_F(DownloadTest, AFileWithoutAKnownHashIsNotFetched)
{
    writeSuite(server().url(L"/fetched.exe"), false);
    EXPECT_EQ(1603u, runQuiet());
    EXPECT_TRUE(server().requests().empty());
    EXPECT_EQ(1u, logged(L"ERROR: Item 1 (Item f): fetched.exe is not on the medium and its SHA-256 is not known"));
}

// /layout writes a whole medium, fetching what the medium lacks; with the server gone, that
// medium installs.
TEST_F(DownloadTest, ALayoutInstallsWithoutTheServer)
{
    writeSuite(server().url(L"/fetched.exe"));
    testfiles::ScratchDir layout(L"layout");
    const std::wstring folder = layout / L"Suite Medium";
    EXPECT_EQ(0u, setup().run(L"/layout \"" + folder + L"\"", kRunMs));
    for (const wchar_t* name : {L"Setup.exe", L"Setup.ini", L"Ombrisk.dll", L"Pictavo.dll", kFetched, kItemProgram}) {
        EXPECT_TRUE(testfiles::exists(folder + L"\\" + name)) << name;
    }
    EXPECT_FALSE(setupstate::applicationKeyExists());
    EXPECT_FALSE(setupstate::permanentFolderExists());
    EXPECT_TRUE(itemsRun().empty());
    stopServer();

    SetupRunner offline;
    for (const wchar_t* name : {L"Setup.exe", L"Setup.ini", L"Ombrisk.dll", L"Pictavo.dll", kFetched, kItemProgram}) {
        ASSERT_TRUE(testfiles::copy(folder + L"\\" + name, offline.folder() + name)) << name;
    }
    EXPECT_EQ(0u, offline.run(L"/quiet", kRunMs));
    EXPECT_EQ((Tags{L"f", L"after"}), itemsRun());
}

// A sealed suite's medium leaves the fetched file out; the seal says what the file must be, and a
// server that serves other bytes has them refused.
TEST_F(DownloadTest, ASealedSuiteFetchesOnlyWhatItsSealNames)
{
    writeSuite(server().url(L"/fetched.exe"), false);
    ASSERT_TRUE(testfiles::copy(site() + kFetched, setup().folder() + kFetched));
    const SetupCheckRun sealed = SetupCheckRun::in(setup().folder(), L"--seal Setup.exe");
    ASSERT_EQ(0u, sealed.exitCode) << testing::PrintToString(sealed.output + sealed.errors);
    DeleteFileW((setup().folder() + kFetched).c_str());
    std::string other = testfiles::readBytes(site() + kFetched);
    other[other.size() / 2] ^= 1;
    testfiles::writeBytes(site() + kFetched, other);

    EXPECT_EQ(1603u, runQuiet());
    EXPECT_EQ((Tags{L"after"}), itemsRun());
    EXPECT_FALSE(testfiles::exists(fetchedCopy()));
}

}  // namespace
}  // namespace scenario
