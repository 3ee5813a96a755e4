// The final clean-up after an uninstallation, its steps and the emptiness test of the parents.
#include "SetupTraces.h"
#include "registry/CRegistryUtils.h"
#include "support/TestLog.h"

#include <gtest/gtest.h>

using namespace setupkeys;
using Lines = std::vector<std::wstring>;

namespace {

// A scratch key for the value-count cases; the fixture's destructor removes it.
const std::wstring kTestKey = L"Software\\RegCountTest";

class CleanUpTest : public ::testing::Test {
protected:
    // This body runs before the members are destroyed, so the scratch key goes first and clean_'s
    // destructor then removes the Setup traces.
    ~CleanUpTest() override { regtest::deleteTree(HKEY_CURRENT_USER, kTestKey); }

    // Everything an installation leaves, written by Setup's own operations.
    void install()
    {
        // Each ASSERT_TRUE returns from install() only, so a failed step leaves a partial
        // installation and the test body goes on.
        ASSERT_TRUE(utils_.SetRunValue());
        ASSERT_TRUE(utils_.WriteUnInstallValue(L"Tolvane", L"1.0.0.31", L"", L"", 0));
        ASSERT_TRUE(utils_.SetStateValue(1001));
        ASSERT_TRUE(utils_.SetInternalStateValue(0));
        ASSERT_TRUE(utils_.SetPendingRebootValue(2000));
        ASSERT_TRUE(utils_.SetPendingRebootSuppressedValue(2003));
        ASSERT_TRUE(utils_.setProgressDlgState(1001));
        ASSERT_TRUE(utils_.SetCurrDirValue(L"C:\\windows\\Installer\\x"));
        ASSERT_TRUE(utils_.SetREG_SZ(L"TolvaneVersion", L"1.0.0.31"));
        ASSERT_EQ(0, utils_.GetCurrTolvaneLanguageId());  // creates "TolvaneLanguage"
        // Written directly rather than through utils_, so the app key holds a value no deletion
        // step writes. Later expectations show it survives the value deletions.
        regtest::writeNumber(HKEY_CURRENT_USER, kAppKey, L"CurrentLanguage", 1033);
    }

    // No key or value of Setup in any hive or view.
    void expectNoTrace()
    {
        std::wstring run;
        EXPECT_FALSE(regtest::keyExists(HKEY_CURRENT_USER, kBrennik));
        EXPECT_FALSE(regtest::valueExists(HKEY_CURRENT_USER, kRunOnce, runValueName()));
        // HKLM is checked in both the 32-bit and 64-bit views, because where a value lands depends
        // on the bitness of the writer; HKCU is checked once.
        for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
            EXPECT_FALSE(regtest::valueExists(HKEY_LOCAL_MACHINE, kRunOnce, runValueName(), view));
            EXPECT_FALSE(regtest::keyExists(HKEY_LOCAL_MACHINE, kEntry, view));
            EXPECT_FALSE(regtest::keyExists(HKEY_LOCAL_MACHINE, kVellacor, view));
        }
    }

    // Constructed before the test body, it removes traces left by earlier runs; its destructor
    // cleans again after each test.
    Clean clean_;
    // The singleton is shared by every test in the program, so anything it keeps between calls
    // carries over.
    CRegistryUtils& utils_ = CRegistryUtils::getInstance();
};

// QuerySubKeyCnt counts values, not sub-keys, and returns one less, floored at zero: two values
// give 1, one gives 0, none gives 0. A key it cannot open gives -1.
TEST_F(CleanUpTest, QuerySubKeyCntCountsValuesLessOne)
{
    const std::wstring opened = L"Successfully open specified reg. key. HKEY_CURRENT_USER\\" + kTestKey;
    struct Case {
        const char* what;
        Lines values;
        bool withSubkey;
        int count;
        std::wstring result;
    };
    // Each case lists the value names to write, whether a child key is added, the expected return,
    // and the last log line. The empty name is the default value and is logged as "(Default)".
    const Case cases[] = {
        {"two values", {L"A", L"B"}, false, 1, L"QueryKey result (subKeyCnt=1)  Found sub keys:  1) A  2) B  "},
        {"one value", {L"A"}, false, 0, L"QueryKey result (subKeyCnt=0)  (No sub keys available) 1) A  "},
        {"nothing", {}, false, 0, L"QueryKey result (subKeyCnt=0)  (No sub keys available) "},
        {"a sub-key is not counted", {L"A"}, true, 0, L"QueryKey result (subKeyCnt=0)  (No sub keys available) 1) A  "},
        {"the default value", {L"", L"B"}, false, 1, L"QueryKey result (subKeyCnt=1)  Found sub keys:  1) (Default)  2) B  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The key is rebuilt for every case so values from an earlier case do not add to the
        // count.
        regtest::deleteTree(HKEY_CURRENT_USER, kTestKey);
        regtest::createKey(HKEY_CURRENT_USER, kTestKey);
        for (const auto& name : c.values) {
            regtest::writeNumber(HKEY_CURRENT_USER, kTestKey, name, 1);
        }
        if (c.withSubkey) {
            regtest::createKey(HKEY_CURRENT_USER, kTestKey + L"\\Child");
        }
        // A fresh log per case, so only this case's lines are compared.
        TestLog log;
        EXPECT_EQ(c.count, utils_.QuerySubKeyCnt(kTestKey, HKEY_CURRENT_USER));
        EXPECT_EQ((Lines{L"subKey: " + kTestKey, opened, L"No more data is available... i.e. no more subkeys...",
                         L"Successfully closed reg key.", c.result}),
                  log.messages(L"CRegistryUtils::QuerySubKeyCnt"));
    }
    // With the key gone, the open fails after the first log line and nothing else is logged.
    regtest::deleteTree(HKEY_CURRENT_USER, kTestKey);
    TestLog log;
    EXPECT_EQ(-1, utils_.QuerySubKeyCnt(kTestKey, HKEY_CURRENT_USER));
    EXPECT_EQ((Lines{L"subKey: " + kTestKey, L"ERROR: Failed to open reg key."}),
              log.messages(L"CRegistryUtils::QuerySubKeyCnt"));
    EXPECT_FALSE(regtest::keyExists(HKEY_CURRENT_USER, kTestKey)) << "the count creates nothing";
}

// Each deletion runs twice on one installation. The second round finds the value already gone, yet
// still returns true and logs the same success lines.
TEST_F(CleanUpTest, ValueDeletionsSucceedAlsoWhenThereIsNothingToDelete)
{
    install();
    struct Case {
        const wchar_t* function;
        bool (CRegistryUtils::*operation)();
        Lines lines;
    };
    const std::wstring app = L"HKEY_CURRENT_USER\\" + std::wstring(kAppKey);
    const Case cases[] = {
        {L"DeleteTolvaneVersion", &CRegistryUtils::DeleteTolvaneVersion,
         {L"Deleting TolvaneVersion...",
          L"Successfully deleted TolvaneVerion from registry key HKEY_LOCAL_MACHINE\\SOFTWARE\\Vellacor\\Tolvane for Smartphones\\"}},
        {L"DeleteProgressDlgState", &CRegistryUtils::DeleteProgressDlgState,
         {L"Deleting ProgressDlgState...", L"Successfully deleted ProgressDlgState from registry key " + app}},
        {L"DeletePendingRebootKeys", &CRegistryUtils::DeletePendingRebootKeys,
         {L"Deleting PendingReboot & PendingRebootSuppressed...",
          L"Successfully deleted PendingReboot & PendingRebootSuppressed from registry key " + app}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        // Round 0 removes the value; round 1 has nothing left to delete.
        for (int round = 0; round < 2; ++round) {
            TestLog log;
            EXPECT_TRUE((utils_.*c.operation)());
            EXPECT_EQ(c.lines, log.messages(std::wstring(L"CRegistryUtils::") + c.function));
        }
    }
    // TolvaneVersion leaves the suite key, while TolvaneLanguage, which none of the three
    // deletions touches, stays.
    EXPECT_FALSE(regtest::valueExists(HKEY_LOCAL_MACHINE, kSuiteKey, L"TolvaneVersion"));
    EXPECT_TRUE(regtest::valueExists(HKEY_LOCAL_MACHINE, kSuiteKey, L"TolvaneLanguage"));
    // The app key keeps only what the deletions leave; ProgressDlgState and both pending-reboot
    // values are gone. Both sides are sorted because listing order is not relied on.
    EXPECT_EQ(sorted(Lines{L"State", L"InternalState", L"CurrentDirectory", L"CurrentLanguage"}),
              sorted(regtest::valueNames(HKEY_CURRENT_USER, kAppKey)));
}

TEST_F(CleanUpTest, AfterAnInstallationNoTraceRemainsAndASecondRunSucceedsToo)
{
    install();
    {
        TestLog log;
        // When every step succeeds, DeleteRegKeys logs just its entry line and its result, and
        // each root step logs its count (qsCnt=0) before deleting.
        EXPECT_TRUE(utils_.DeleteRegKeys());
        EXPECT_EQ((Lines{L"==> DeleteRegKeys()", L"DeleteRegKeys returns TRUE"}),
                  log.messages(L"CRegistryUtils::DeleteRegKeys"));
        EXPECT_EQ((Lines{L"qsCnt=0", L"Trying to delete \"Brennik Root\"...",
                         L"Successfully deleted \"Brennik root\" from registry key HKEY_CURRENT_USER\\Software\\Brennik"}),
                  log.messages(L"CRegistryUtils::DeleteBrennikRoot"));
        EXPECT_EQ((Lines{L"qsCnt=0", L"Trying to deleting VELC Tolvane root...",
                         L"Successfully deleted VELC Tolvane root from registry key "
                         L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vellacor\\Tolvane for Smartphones\\"}),
                  log.messages(L"CRegistryUtils::DeleteVELCTolvaneRoot"));
        EXPECT_EQ((Lines{L"qsCnt=0", L"Trying to delete VELC root",
                         L"Successfully deleted VELC root from registry key HKEY_LOCAL_MACHINE\\SOFTWARE\\Vellacor\\"}),
                  log.messages(L"CRegistryUtils::DeleteVELCRoot"));
    }
    expectNoTrace();
    TestLog log;
    // Only the final line is compared on the second run; the step logs are not.
    EXPECT_TRUE(utils_.DeleteRegKeys()) << "its steps recreate the keys they open and remove them again";
    EXPECT_EQ(L"DeleteRegKeys returns TRUE", log.messages(L"CRegistryUtils::DeleteRegKeys").back());
    expectNoTrace();
}

// A foreign value in the suite key and a foreign sub-key under kBrennik keep those keys alive.
// DeleteRegKeys then returns FALSE, yet it still runs every step and logs one failure per root.
TEST_F(CleanUpTest, KeysThatHoldMoreStayAndEveryStepStillRuns)
{
    install();
    // With TolvaneLanguage also left, the suite key holds two values, so its count is 1 and that
    // root is reported as not empty.
    regtest::writeNumber(HKEY_LOCAL_MACHINE, kSuiteKey, L"InstalledBySomethingElse", 1);
    regtest::createKey(HKEY_CURRENT_USER, std::wstring(kBrennik) + L"\\Another Product");
    TestLog log;
    EXPECT_FALSE(utils_.DeleteRegKeys());
    // The failure lines show the root steps run in a fixed order: the suite root, then its parent,
    // then the kBrennik root.
    EXPECT_EQ((Lines{L"==> DeleteRegKeys()", L"Failed to delete VELC Tolvane root...", L"Failed to delete VELC root...",
                     L"Failed to delete Brennik root...", L"DeleteRegKeys returns FALSE"}),
              log.messages(L"CRegistryUtils::DeleteRegKeys"));
    EXPECT_EQ((Lines{L"qsCnt=1", L"VELC Tolvane root not empty"}), log.messages(L"CRegistryUtils::DeleteVELCTolvaneRoot"));
    EXPECT_EQ(L"ERROR: Failed to remove specified key!", log.messages(L"CRegistryUtils::DeleteVELCRoot").back())
        << "no values, but the suite key below it";
    // The kBrennik root has no values of its own, so deletion is tried, but the "Another Product"
    // sub-key stops it.
    EXPECT_EQ(L"ERROR: Failed to remove specified key!", log.messages(L"CRegistryUtils::DeleteBrennikRoot").back());
    // What the installation wrote is gone; what others keep stays.
    EXPECT_EQ(sorted(Lines{L"TolvaneLanguage", L"InstalledBySomethingElse"}),
              sorted(regtest::valueNames(HKEY_LOCAL_MACHINE, kSuiteKey)));
    // The app key below kBrennik is removed even though its parent stays.
    EXPECT_FALSE(regtest::keyExists(HKEY_CURRENT_USER, kAppKey));
    EXPECT_EQ((Lines{L"Another Product"}), regtest::subkeyNames(HKEY_CURRENT_USER, kBrennik));
    EXPECT_FALSE(regtest::keyExists(HKEY_LOCAL_MACHINE, kEntry));
    std::wstring run;
    // The run-once value is removed too; `run` only receives the output and is not checked.
    EXPECT_FALSE(utils_.GetRunValue(run));
}

// DeleteBrennikRoot deletes only when qsCnt is 0. Two values give qsCnt=1, and a missing key gives
// qsCnt=-1; both are reported as "not empty" and return false.
TEST_F(CleanUpTest, ARootWithValuesIsNotEmptyAndAMissingOneCountsAsNotEmpty)
{
    regtest::writeNumber(HKEY_CURRENT_USER, kBrennik, L"A", 1);
    regtest::writeNumber(HKEY_CURRENT_USER, kBrennik, L"B", 1);
    TestLog log;
    EXPECT_FALSE(utils_.DeleteBrennikRoot());
    EXPECT_EQ((Lines{L"qsCnt=1", L"\"Brennik root\" not empty"}), log.messages(L"CRegistryUtils::DeleteBrennikRoot"));
    regtest::deleteTree(HKEY_CURRENT_USER, kBrennik);
    TestLog missing;
    EXPECT_FALSE(utils_.DeleteBrennikRoot());
    EXPECT_EQ((Lines{L"qsCnt=-1", L"\"Brennik root\" not empty"}), missing.messages(L"CRegistryUtils::DeleteBrennikRoot"));
    EXPECT_FALSE(regtest::keyExists(HKEY_CURRENT_USER, kBrennik)) << "Brennik's parent is opened only to delete";
    // On an empty registry this step also fails. It still leaves kVellacor behind, because that
    // parent is opened, and so created, before anything is counted.
    EXPECT_FALSE(utils_.DeleteVELCTolvaneRoot());
    EXPECT_TRUE(regtest::keyExists(HKEY_LOCAL_MACHINE, kVellacor)) << "the Vellacor parent is opened first";
}

}  // namespace
