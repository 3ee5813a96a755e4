// The machine-wide environment writer and the values of the suite key.
#include "SetupTraces.h"
#include "registry/CRegistryUtils.h"
#include "support/TestLog.h"

#include <gtest/gtest.h>

using namespace setupkeys;
using Lines = std::vector<std::wstring>;

namespace {

// The machine-wide environment key, which holds the variables for all users.
const std::wstring kEnvironment = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
const std::wstring kSuiteLiteral = L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vellacor\\Tolvane for Smartphones\\";
// Used to make the registry refuse the write itself, so each writer's failure path runs.
const std::wstring kTooLongName(16400, L'n');  // beyond the registry's 16383 characters

class SuiteValuesTest : public ::testing::Test {
protected:
    // Removes the test variable even when an expectation failed.
    ~SuiteValuesTest() override { regtest::deleteValue(HKEY_LOCAL_MACHINE, kEnvironment, L"RegTestVar"); }

    Clean clean_;
    CRegistryUtils& utils_ = CRegistryUtils::getInstance();
};

// The old list is replaced, not appended to. The value is stored as REG_EXPAND_SZ, so %SystemRoot%
// stays unexpanded in the registry, and the 64-bit view shows the same text.
TEST_F(SuiteValuesTest, TheEnvironmentVariableReplacesTheWholeValueAsExpandable)
{
    regtest::writeString(HKEY_LOCAL_MACHINE, kEnvironment, L"RegTestVar", L"C:\\old;C:\\older");
    const std::wstring value = L"%SystemRoot%\\system32;C:\\Program Files\\Common Files\\Vellacor";
    TestLog log;
    EXPECT_TRUE(utils_.SetEnvironmentVariableForAll(L"RegTestVar", value));
    const auto stored = regtest::readValue(HKEY_LOCAL_MACHINE, kEnvironment, L"RegTestVar");
    EXPECT_EQ(static_cast<DWORD>(REG_EXPAND_SZ), stored.type);
    EXPECT_EQ(value, regtest::readString(HKEY_LOCAL_MACHINE, kEnvironment, L"RegTestVar"));
    EXPECT_EQ(value, regtest::readString(HKEY_LOCAL_MACHINE, kEnvironment, L"RegTestVar", KEY_WOW64_64KEY))
        << "SYSTEM is one key for 32-bit and 64-bit programs";
    EXPECT_EQ((Lines{L"Setting environment variable: RegTestVar=" + value,
                     L"Successfully set environment variable: " + value +
                         L" to registry key HKEY_LOCAL_MACHINE\\" + kEnvironment + L"\\RegTestVar"}),
              log.messages(L"CRegistryUtils::SetEnvironmentVariableForAll"));
}

TEST_F(SuiteValuesTest, RefusedWritesAreFailures)
{
    TestLog log;
    // The environment writer ends with the generic line, while SetREG_SZ logs the set-value
    // failure as its only line.
    EXPECT_FALSE(utils_.SetEnvironmentVariableForAll(kTooLongName, L"x"));
    EXPECT_EQ(L"ERROR: Unknown exception caught!", log.messages(L"CRegistryUtils::SetEnvironmentVariableForAll").back());
    EXPECT_FALSE(utils_.SetREG_SZ(kTooLongName, L"x"));
    EXPECT_EQ((Lines{L"reg_set_value_failure exception caught"}), log.messages(L"CRegistryUtils::SetREG_SZ"));
}

TEST_F(SuiteValuesTest, TheSuiteVersionLandsInTheViewOfTheProgram)
{
    TestLog log;
    EXPECT_TRUE(utils_.SetREG_SZ(L"TolvaneVersion", L"1.0.0.31"));
    // The success line joins the suite path directly to the value name, followed by ", value: "
    // and the text.
    EXPECT_EQ((Lines{L"Successfully set to registry key " + kSuiteLiteral + L"TolvaneVersion, value: 1.0.0.31"}),
              log.messages(L"CRegistryUtils::SetREG_SZ"));
    EXPECT_EQ(L"1.0.0.31", regtest::readString(HKEY_LOCAL_MACHINE, kSuiteKey, L"TolvaneVersion"));
    expectInOwnViewOnly(kSuiteKey, L"TolvaneVersion", L"1.0.0.31");
}

// A first read returns 0 and creates a REG_DWORD value. After 0x00010407 (66567) is stored, the
// getter returns only the low word, 0x0407 (1031), while its log line shows the full 66567.
TEST_F(SuiteValuesTest, TheSuiteLanguageIsTheLowWordAndZeroWhenNeverWritten)
{
    TestLog log;
    EXPECT_EQ(0, utils_.GetCurrTolvaneLanguageId());
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), regtest::readValue(HKEY_LOCAL_MACHINE, kSuiteKey, L"TolvaneLanguage").type);
    regtest::writeNumber(HKEY_LOCAL_MACHINE, kSuiteKey, L"TolvaneLanguage", 0x00010407);
    EXPECT_EQ(0x0407, utils_.GetCurrTolvaneLanguageId());
    EXPECT_EQ((Lines{L"Successfully get value 0 from registry key " + kSuiteLiteral + L"TolvaneLanguage",
                     L"Successfully get value 66567 from registry key " + kSuiteLiteral + L"TolvaneLanguage"}),
              log.messages(L"CRegistryUtils::GetCurrTolvaneLanguageId"));
}

TEST_F(SuiteValuesTest, AnUnopenableSuiteKeyFailsEachOperation)
{
    regtest::ReadOnlyKey locked(HKEY_LOCAL_MACHINE, kSuiteKey);
    ASSERT_TRUE(locked.locked());
    TestLog log;
    // A failed open returns 0xFFFF (65535) rather than 0, so failure differs from a value that was
    // never written.
    EXPECT_EQ(0xFFFF, utils_.GetCurrTolvaneLanguageId());
    EXPECT_EQ((Lines{L"Couldn't open key"}), log.messages(L"CRegistryUtils::GetCurrTolvaneLanguageId"));
    EXPECT_FALSE(utils_.SetREG_SZ(L"TolvaneVersion", L"1.0"));
    EXPECT_EQ((Lines{L"reg_open_key_failure exception caught"}), log.messages(L"CRegistryUtils::SetREG_SZ"));
    // Deleting the version fails too, ending with the generic line.
    EXPECT_FALSE(utils_.DeleteTolvaneVersion());
    EXPECT_EQ(L"ERROR: Unknown exception caught!", log.messages(L"CRegistryUtils::DeleteTolvaneVersion").back());
}

}  // namespace
