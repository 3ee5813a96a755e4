/*
 * Tests for the setup log. One group checks the entry layout through the static formatEntry alone.
 * The LogFile fixture gives each test its own scratch folder, then builds CLog objects from
 * LogSettings: whether logging is on, whether to append, the path, and optionally newFile. Each
 * CLog sits in its own scope so that its destructor writes the closing line before the file is
 * read back. The file is then checked as narrow bytes, or as lines whose message part messages()
 * cuts out.
 */
#include "log/CLog.h"
#include "support/TestFiles.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using testfiles::ScratchDir;

namespace {

// Fields not set here, such as wDayOfWeek, stay zero; formatEntry is only expected to use the
// date, the time and the milliseconds.
SYSTEMTIME at(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second, WORD ms)
{
    SYSTEMTIME t{};
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = second;
    t.wMilliseconds = ms;
    return t;
}

struct EntryCase {
    SYSTEMTIME time;
    std::wstring function;
    int line;
    std::wstring expected;
};

TEST(LogEntry, LayoutFillsWidthsAndWritesLongNamesWhole)
{
    const std::wstring name40(40, L'N');
    const std::wstring name41(41, L'M');
    // The date is yyyymmdd and the milliseconds have three digits (7 gives .007). The function
    // name is padded to 40 columns and then followed by one space, so an 18-character name gets 23
    // spaces. A 40-character name gets exactly one space, and a 41-character one is written whole,
    // not cut. The line number is not padded and may be negative.
    const std::vector<EntryCase> cases = {
        {at(2026, 3, 15, 14, 3, 9, 45), L"CStateHandler::Run", 812,
         L"20260315 14:03:09.045 CStateHandler::Run                       (L:812) [88][96] ==> Run()"},
        {at(2027, 1, 4, 9, 5, 3, 7), L"CStateHandler::Run", 7,
         L"20270104 09:05:03.007 CStateHandler::Run                       (L:7) [88][96] ==> Run()"},
        {at(2026, 12, 31, 23, 59, 59, 999), name40, 1, L"20261231 23:59:59.999 " + name40 + L" (L:1) [88][96] ==> Run()"},
        {at(2026, 12, 31, 0, 0, 0, 0), name41, -3, L"20261231 00:00:00.000 " + name41 + L" (L:-3) [88][96] ==> Run()"},
    };
    for (const auto& c : cases) {
        // The two numbers 88 and 96 come out in this order as [88][96] before the message.
        EXPECT_EQ(c.expected, CLog::formatEntry(c.time, c.function, c.line, 88, 96, L"==> Run()"));
    }
}

class LogFile : public ::testing::Test {
protected:
    ScratchDir dir{L"log"};
    std::wstring path = dir / L"setup.log";

    std::string bytes() const { return testfiles::readBytes(path); }
    std::vector<std::wstring> messages() const
    {
        std::vector<std::wstring> result;
        for (const auto& line : testfiles::readLines(path)) {
            // The search for "] " starts at " (L:", so the "]" of [88] is skipped (a "[" follows
            // it) and the match is the one after [96]. "… (L:12) [88][96] hello" gives "hello". A
            // line without " (L:" makes the second find start at npos, so it is kept whole.
            const size_t ids = line.find(L"] ", line.find(L" (L:"));
            result.push_back(ids == std::wstring::npos ? line : line.substr(ids + 2));
        }
        return result;
    }
};

TEST_F(LogFile, EnabledInAnyLetterCaseWritesHeaderEntriesAndClosingLineWithCrLf)
{
    // An empty append setting starts the file over, so each iteration reads exactly its own three
    // messages.
    for (const wchar_t* enabled : {L"TRUE", L"true", L"True"}) {
        {
            CLog log(LogSettings{enabled, L"", path});
            EXPECT_TRUE(log.write(L"Test::Case", 12, L"hello"));
        }
        const std::vector<std::wstring> expected = {L"Singleton Class Created, Logging enabled", L"hello",
                                                    L"Destroying Singleton Class. Trying to close Logfile"};
        EXPECT_EQ(expected, messages()) << enabled;
        const std::string content = bytes();
        // The 40-column padding of the function name holds in the file as well.
        EXPECT_NE(std::string::npos, content.find("Test::Case                               (L:12) ["));
        EXPECT_EQ("\r\n", content.substr(content.size() - 2));
        // No "\n\n" anywhere means every line ends in a single CR LF, with no extra newline added.
        EXPECT_EQ(std::string::npos, content.find("\n\n"));
    }
}

TEST_F(LogFile, AnythingButTrueWritesNothing)
{
    for (const wchar_t* enabled : {L"", L"FALSE", L"yes", L"1", L"TRUE "}) {
        {
            // Even with append set to "TRUE", a disabled log creates no file, and write still
            // reports true. "TRUE " shows that a trailing space is enough to disable it.
            CLog log(LogSettings{enabled, L"TRUE", path});
            EXPECT_FALSE(log.isEnabled());
            EXPECT_TRUE(log.write(L"Test::Case", 1, L"dropped"));
        }
        EXPECT_FALSE(testfiles::exists(path)) << enabled;
    }
}

TEST_F(LogFile, AppendKeepsEarlierRunsOverwriteEmptiesTheFile)
{
    { CLog log(LogSettings{L"TRUE", L"", path}); log.write(L"F", 1, L"first run"); }
    { CLog log(LogSettings{L"TRUE", L"true", path}); log.write(L"F", 1, L"second run"); }
    auto all = messages();
    // Each run adds a header, one message and a closing line, so two appended runs give 6, with
    // the messages at indexes 1 and 4.
    EXPECT_EQ(6u, all.size());
    EXPECT_EQ(L"first run", all[1]);
    EXPECT_EQ(L"second run", all[4]);

    { CLog log(LogSettings{L"TRUE", L"no", path}); log.write(L"F", 1, L"third run"); }
    all = messages();
    ASSERT_EQ(3u, all.size());
    EXPECT_EQ(L"third run", all[1]);
}

// A log in a folder others may write to is a new file: a file or link standing under its name is
// left untouched, and the next free name is taken. Written with CR LF as every log.
TEST_F(LogFile, ANewFileNeverOpensWhatStandsUnderItsName)
{
    const std::wstring victim = dir / L"victim.dat";
    testfiles::writeBytes(victim, "not the log's");
    // The log's own name is made a hard link to the victim file, and setup-2.log is taken, so
    // newFile must pick setup-3.log and change neither.
    ASSERT_TRUE(CreateHardLinkW(path.c_str(), victim.c_str(), nullptr)) << GetLastError();
    testfiles::writeBytes(dir / L"setup-2.log", "an earlier run's log");
    LogSettings settings{L"TRUE", L"TRUE", path};
    settings.newFile = true;
    std::wstring written;
    {
        CLog log(settings);
        log.write(L"F", 1, L"refused run");
        written = log.fileName();
    }
    EXPECT_EQ(dir / L"setup-3.log", written);
    EXPECT_EQ("not the log's", testfiles::readBytes(victim));
    EXPECT_EQ("an earlier run's log", testfiles::readBytes(dir / L"setup-2.log"));
    const std::string log = testfiles::readBytes(written);
    EXPECT_NE(std::string::npos, log.find("refused run\r\n"));
    EXPECT_EQ(std::string::npos, log.find("\n\n"));
}

TEST_F(LogFile, EmptyOrUnreachableFileNameStaysEnabledButWritesNowhere)
{
    // One name is empty and the other lies in a folder that does not exist; no folder is created
    // for it.
    for (const std::wstring& name : {std::wstring(), dir / L"missing\\folder\\setup.log"}) {
        CLog log(LogSettings{L"TRUE", L"", name});
        EXPECT_TRUE(log.isEnabled());
        EXPECT_TRUE(log.write(L"F", 1, L"goes nowhere"));
    }
    EXPECT_FALSE(testfiles::exists(dir / L"missing"));
}

TEST_F(LogFile, CharactersOutsideTheCodePageBecomeTheDefaultCharacter)
{
    {
        CLog log(LogSettings{L"TRUE", L"", path});
        log.write(L"F", 1, L"A\x4E2D\x6587Z");  // two CJK characters, not in an ANSI Latin code page
    }
    const std::string content = bytes();
    ASSERT_EQ(1252u, GetACP());
    EXPECT_NE(std::string::npos, content.find("] A??Z\r\n"));
}

TEST_F(LogFile, EntriesOfManyThreadsNeverInterleave)
{
    SKIP_UNLESS_CONCURRENT_THREADS_RELIABLE();
    // Eight threads write 200 entries each; the file must then hold 1600 lines plus the header and
    // the closing line.
    const int threads = 8;
    const int perThread = 200;
    {
        CLog log(LogSettings{L"TRUE", L"", path});
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&log, t] {
                for (int i = 0; i < perThread; ++i) {
                    log.write(L"Worker", i, L"thread " + std::to_wstring(t) + L" entry " + std::to_wstring(i) +
                                                std::wstring(60, L'x'));
                }
            });
        }
        for (auto& w : workers) {
            w.join();
        }
    }
    const auto lines = testfiles::readLines(path);
    ASSERT_EQ(static_cast<size_t>(threads * perThread + 2), lines.size());
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        // Column 22 is where the function name starts: 8 date characters, a space, 12 time
        // characters and a space. Together with the 60 x's at the end, this shows that no entry
        // was split or mixed with another.
        EXPECT_EQ(L"Worker", lines[i].substr(22, 6)) << lines[i];
        EXPECT_EQ(std::wstring(60, L'x'), lines[i].substr(lines[i].size() - 60)) << lines[i];
    }
}

}  // namespace
