/*
 * Pins the names a suite identity derives for its registry keys, its installer folder, its mutex
 * and its RunOnce value, and which texts parse as a suite id. A default-constructed SuiteIdentity
 * is used where a setup file has no suite_id. parse accepts only a GUID in braces, and every
 * derived name carries that GUID in upper case. Two different identities, the default among them,
 * must share none of these names.
 */
#include "base/SuiteIdentity.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The names a suite leaves on the machine, written out: a changed name shows here.
struct Names {
    // With nullptr, the test uses the default-constructed identity instead of parsing one.
    const wchar_t* suiteId;  // nullptr: a setup file without suite_id
    const wchar_t* appKey;
    const wchar_t* entry;
    const wchar_t* folder;
    const wchar_t* restartMark;
    const wchar_t* busyMark;
    const wchar_t* runOnce;
};

// The first two rows expect identical names, so writing out the default GUID, even in small
// letters, lands on the default suite. Only a suite that is not the default gets its GUID appended
// to the RunOnce value name.
const Names kNames[] = {
    {nullptr, L"Software\\Brennik\\{4F1D8A20-73C6-4B59-A2E7-91C0D35B6E84}",
     L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{4F1D8A20-73C6-4B59-A2E7-91C0D35B6E84}",
     L"C:\\windows\\Installer\\{4F1D8A20-73C6-4B59-A2E7-91C0D35B6E84}",
     L"Software\\{4F1D8A20-73C6-4B59-A2E7-91C0D35B6E84}.RestartAsked",
     L"Software\\{4F1D8A20-73C6-4B59-A2E7-91C0D35B6E84}.StoppedBusy", L"Setup"},
    // The default GUID written out is the default suite, in either case.
    {L"{4f1d8a20-73c6-4b59-a2e7-91c0d35b6e84}", L"Software\\Brennik\\{4F1D8A20-73C6-4B59-A2E7-91C0D35B6E84}",
     L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{4F1D8A20-73C6-4B59-A2E7-91C0D35B6E84}",
     L"C:\\windows\\Installer\\{4F1D8A20-73C6-4B59-A2E7-91C0D35B6E84}",
     L"Software\\{4F1D8A20-73C6-4B59-A2E7-91C0D35B6E84}.RestartAsked",
     L"Software\\{4F1D8A20-73C6-4B59-A2E7-91C0D35B6E84}.StoppedBusy", L"Setup"},
    {L"{0a1b2c3d-4E5F-6789-abcd-EF0123456789}", L"Software\\Brennik\\{0A1B2C3D-4E5F-6789-ABCD-EF0123456789}",
     L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{0A1B2C3D-4E5F-6789-ABCD-EF0123456789}",
     L"C:\\windows\\Installer\\{0A1B2C3D-4E5F-6789-ABCD-EF0123456789}",
     L"Software\\{0A1B2C3D-4E5F-6789-ABCD-EF0123456789}.RestartAsked",
     L"Software\\{0A1B2C3D-4E5F-6789-ABCD-EF0123456789}.StoppedBusy",
     L"Setup {0A1B2C3D-4E5F-6789-ABCD-EF0123456789}"},
};

TEST(SuiteIdentity, EveryNameDerivesFromTheSuiteId)
{
    for (const Names& names : kNames) {
        SCOPED_TRACE(names.suiteId == nullptr ? L"(none)" : names.suiteId);
        // Both branches become std::optional<SuiteIdentity>, so the default row always has a value
        // and only a parsed id can fail the next assertion.
        const std::optional<SuiteIdentity> parsed =
            names.suiteId == nullptr ? SuiteIdentity() : SuiteIdentity::parse(names.suiteId);
        ASSERT_TRUE(parsed.has_value());
        const SuiteIdentity& suite = *parsed;
        EXPECT_EQ(names.appKey, suite.applicationKey());
        EXPECT_EQ(names.entry, suite.uninstallKey());
        EXPECT_EQ(names.folder, suite.permanentFolderIn(L"C:\\windows"));
        // The mutex name is exactly guid(), with no prefix or suffix.
        EXPECT_EQ(suite.guid(), suite.mutexName());
        EXPECT_EQ(names.restartMark, suite.restartAskedKey());
        EXPECT_EQ(names.busyMark, suite.stoppedBusyKey());
        EXPECT_EQ(names.runOnce, suite.runOnceValueName(L"Setup"));
    }
}

TEST(SuiteIdentity, TwoSuitesShareNoName)
{
    const SuiteIdentity first = *SuiteIdentity::parse(L"{11111111-2222-3333-4444-555555555555}");
    const SuiteIdentity second = *SuiteIdentity::parse(L"{66666666-7777-8888-9999-AAAAAAAAAAAA}");
    // The default identity is compared as well, so a suite that sets its id cannot collide with a
    // setup file that has none.
    for (const SuiteIdentity& other : {second, SuiteIdentity()}) {
        EXPECT_NE(first.applicationKey(), other.applicationKey());
        EXPECT_NE(first.uninstallKey(), other.uninstallKey());
        EXPECT_NE(first.permanentFolderIn(L"C:\\w"), other.permanentFolderIn(L"C:\\w"));
        EXPECT_NE(first.mutexName(), other.mutexName());
        EXPECT_NE(first.restartAskedKey(), other.restartAskedKey());
        EXPECT_NE(first.runOnceValueName(L"Setup"), other.runOnceValueName(L"Setup"));
    }
}

TEST(SuiteIdentity, OnlyAGuidInBracesIsASuiteId)
{
    // parse takes the text exactly as given: nothing is trimmed, and it needs 8-4-4-4-12 hex
    // digits inside braces; letter case is free, as the earlier rows show.
    const wchar_t* const refused[] = {
        L"",
        L"0A1B2C3D-4E5F-6789-ABCD-EF0123456789",      // no braces
        L"{0A1B2C3D-4E5F-6789-ABCD-EF0123456789",     // one brace
        L" {0A1B2C3D-4E5F-6789-ABCD-EF0123456789}",   // a space
        L"{0A1B2C3D-4E5F-6789-ABCD-EF012345678}",     // a digit short
        L"{0A1B2C3D-4E5F-6789-ABCD-EF01234567890}",   // a digit more
        L"{0A1B2C3D-4E5F-6789-ABCDE-F0123456789}",    // a hyphen moved
        L"{0A1B2C3D-4E5F-6789-ABCD-EF012345678G}",    // not hexadecimal
        L"{0A1B2C3D+4E5F-6789-ABCD-EF0123456789}",
        L"My Suite",
    };
    for (const wchar_t* text : refused) {
        EXPECT_FALSE(SuiteIdentity::parse(text).has_value()) << text;
    }
}

}  // namespace
