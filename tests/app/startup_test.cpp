#include "support/RegTestKeys.h"
#include "support/SetupKeys.h"
#include "support/SetupRunner.h"
#include "support/TestLog.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const wchar_t* const kMutexName = setupkeys::kGuid;

bool contains(const std::vector<std::wstring>& messages, const std::wstring& message)
{
    return std::find(messages.begin(), messages.end(), message) != messages.end();
}

TEST(Startup, LogsItsArgumentsAndEndsWithExitCodeZero)
{
    SetupRunner setup;
    setup.writeIni(L"app_name=Demo Suite");
    // "/fRep" ends the run right after the argument scan: no question, nothing installed.
    ASSERT_EQ(0u, setup.run(L"/fRep \"two words\""));

    const auto messages = setup.logMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(L"Singleton Class Created, Logging enabled", messages.front());
    EXPECT_TRUE(contains(messages, L"Nr of args:  3"));
    EXPECT_TRUE(contains(messages, L"__targs[0]: " + setup.setupPath()));
    EXPECT_TRUE(contains(messages, L"__targs[1]: /fRep"));
    EXPECT_TRUE(contains(messages, L"__targs[2]: two words"));
    EXPECT_EQ(L"Destroying Singleton Class. Trying to close Logfile", messages.back());

    // The parse that configures the log runs before logging is on: its own lines never appear.
    for (const auto& m : messages) {
        EXPECT_EQ(std::wstring::npos, m.find(L"Ini reader created")) << m;
    }
    // An unsealed Setup says so in one line, before anything else.
    const auto lines = setup.logLines();
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ(L"The suite is not sealed: its files are not checked against a seal", messages[1]);
    EXPECT_EQ(L"CSetupApp::InitInstance", TestLog::entryOf(lines[2]).function);
}

TEST(Startup, ASecondInstanceOnlyLogsAndLeaves)
{
    HANDLE first = CreateMutexW(nullptr, FALSE, kMutexName);
    ASSERT_NE(nullptr, first);
    SetupRunner setup;
    setup.writeIni(L"");
    const DWORD code = setup.run(L"");
    CloseHandle(first);

    EXPECT_EQ(0u, code);
    const std::vector<std::wstring> expected = {L"Singleton Class Created, Logging enabled",
                                                L"The suite is not sealed: its files are not checked against a seal",
                                                L"The running program's file is held unchanged while Setup runs: " +
                                                    setup.setupPath(),
                                                L"One instance is already running. Exit.",
                                                L"Destroying Singleton Class. Trying to close Logfile"};
    EXPECT_EQ(expected, setup.logMessages());
}

// Only a Setup of the same suite keeps Setup out: the mutex is named after the suite's identity.
TEST(Startup, TheMutexIsTheSuites)
{
    const std::wstring other = L"{0A1B2C3D-4E5F-6789-ABCD-EF0123456789}";
    struct Case {
        const wchar_t* what;
        std::wstring suiteIdLine;  // in [Settings]
        std::wstring heldMutex;    // held by a running Setup
        bool endsAtOnce;
    };
    const Case cases[] = {
        {L"the same suite, written in small letters", L"suite_id={0a1b2c3d-4e5f-6789-abcd-ef0123456789}", other, true},
        {L"another suite runs", L"suite_id=" + other, kMutexName, false},
        {L"a suite of its own beside the default one", L"", other, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HANDLE first = CreateMutexW(nullptr, FALSE, c.heldMutex.c_str());
        ASSERT_NE(nullptr, first);
        SetupRunner setup;
        setup.writeIni(c.suiteIdLine);
        EXPECT_EQ(0u, setup.run(L"/fRep"));
        CloseHandle(first);
        EXPECT_EQ(c.endsAtOnce, contains(setup.logMessages(), L"One instance is already running. Exit."));
        EXPECT_EQ(!c.endsAtOnce, contains(setup.logMessages(), L"__targs[1]: /fRep"));
        // The run that went ahead stored its language in its suite's application key.
        regtest::deleteTree(HKEY_CURRENT_USER, std::wstring(setupkeys::kBrennik) + L"\\" + other);
    }
}

TEST(Startup, NoLogUnlessTheSetupFileAsksForIt)
{
    SetupRunner setup;
    testfiles::writeText(setup.folder() + L"Setup.ini", L"[Settings]\r\nlog_enabled=FALSE\r\nlog_filename=" +
                                                            setup.logPath() + L"\r\n");
    EXPECT_EQ(0u, setup.run(L"/fRep"));
    EXPECT_FALSE(testfiles::exists(setup.logPath()));
}

}  // namespace
