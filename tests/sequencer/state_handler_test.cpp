/*
 * Runs CStateHandler and sequencer::addToMachinePath in process against the real registry.
 * StateHandlerTest checks that the run-once flags are added once and can be cleared, that
 * SwitchState takes its items from the setup-file section that matches the stored state, and which
 * reboot options return without asking anything. Each handler is built only after the registry
 * values it should see have been written. MachinePathTest saves the machine-wide Path value, with
 * its type, before each test and puts it back (or deletes it) afterwards, so that the appends made
 * here do not outlive the test.
 */
#include "registry/CRegistryUtils.h"
#include "sequencer/CStateHandler.h"
#include "sequencer/MachinePath.h"
#include "setupfile/CFileParser.h"
#include "support/RegTestKeys.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace {

// Cleans the application key and the run-once value before and after each test.
class StateHandlerTest : public testing::Test {
protected:
    // Cleaning in SetUp as well as TearDown means a value left behind by an earlier test cannot
    // reach this one.
    void SetUp() override { clean(); }
    void TearDown() override { clean(); }
    static void clean()
    {
        CRegistryUtils::getInstance().DeleteApplicationKey();
        CRegistryUtils::getInstance().DeleteRunValue();
    }
    static CRegistryUtils& reg() { return CRegistryUtils::getInstance(); }
    static std::wstring runValue()
    {
        std::wstring value;
        // The success flag of GetRunValue is dropped, so a missing entry is seen only as the text
        // left in value; the finish-flag test expects that text to be empty.
        reg().GetRunValue(value);
        return value;
    }
    static std::size_t count(const std::wstring& text, const std::wstring& part)
    {
        std::size_t n = 0;
        // The search goes on from pos + 1, so overlapping matches count too ("aa" in "aaa" gives
        // 2); the flags counted here cannot overlap themselves, so the count equals the number of
        // times a flag was appended.
        for (auto pos = text.find(part); pos != std::wstring::npos; pos = text.find(part, pos + 1)) {
            ++n;
        }
        return n;
    }
};

TEST_F(StateHandlerTest, RestartRejectedFlagIsAddedOnceAndCleared)
{
    CStateHandler handler;
    EXPECT_TRUE(handler.setRestartRejected());  // no run value yet: the default one gets the flag
    const std::wstring first = runValue();
    EXPECT_NE(std::wstring::npos, first.find(L" /startup /restart_rejected")) << first;
    // The second call returns false because the flag is already present, and the count on the next
    // line shows that it was not written twice.
    EXPECT_FALSE(handler.setRestartRejected());
    EXPECT_EQ(1u, count(runValue(), L"/restart_rejected"));
    // Clearing returns true only when there was a flag to remove, so the second clear returns
    // false.
    EXPECT_TRUE(handler.clearRestartRejected());
    EXPECT_EQ(std::wstring::npos, runValue().find(L"/restart_rejected"));
    EXPECT_FALSE(handler.clearRestartRejected());
}

TEST_F(StateHandlerTest, FinishFlagFollowsStateAndIsAddedOnce)
{
    EXPECT_FALSE(CStateHandler().setFinishFlag());  // no state written
    EXPECT_EQ(L"", runValue());
    // The sequence reads what it keeps in the registry when it starts.
    reg().SetStateValue(STATE_UNINSTALL);
    CStateHandler handler;
    EXPECT_TRUE(handler.setFinishFlag());
    EXPECT_TRUE(handler.setRestartRejected());
    // The /restart_rejected flag added in between changes the entry, yet setFinishFlag still finds
    // its own flag and refuses to add it again.
    EXPECT_FALSE(handler.setFinishFlag());
    const std::wstring value = runValue();
    // The leading space is part of the match, so the flag is appended as a separate argument.
    EXPECT_EQ(1u, count(value, L" /fUnInst"));
    EXPECT_EQ(1u, count(value, L" /restart_rejected"));
}

TEST_F(StateHandlerTest, SwitchStateSelectsSectionAndDefaultsToInstall)
{
    const std::wstring ini = testfiles::binDir() + L"\\test_sequencer.ini";
    testfiles::writeText(ini, L"[Settings]\r\napp_name=Seq\r\n[Install]\r\nname_1=I1\r\nname_2=I2\r\n"
                              L"[UnInstall]\r\nname_1=U1\r\n[Repair]\r\n[Dependencies]\r\nname_1=D1\r\n");
    // Expected result for one stored state: the item count and the name of item 1, or nullptr when
    // the section has no items.
    struct Case {
        int state;
        std::size_t items;
        const wchar_t* firstName;
    };
    // STATE_CHECK reads [Dependencies]; [Repair] is present but empty, so it yields 0 items.
    const Case cases[] = {
        {STATE_UNINSTALL, 1, L"U1"}, {STATE_CHECK, 1, L"D1"}, {STATE_REPAIR, 0, nullptr}, {STATE_INSTALL, 2, L"I1"}};
    // Each run reads the setup file and the state afresh; the sequencer ends the parser with it.
    for (const Case& c : cases) {
        reg().SetStateValue(c.state);
        CFileParser::getInstance().ParseIniFile();
        CStateHandler handler;
        handler.SwitchState();
        // ASSERT rather than EXPECT, so a wrong count ends the test before item 1 is looked up.
        ASSERT_EQ(c.items, handler.events().size()) << c.state;
        if (c.firstName) {
            EXPECT_EQ(c.firstName, CFileParser::GetEventValue(handler.events(), 1, L"name"));
        }
    }
    // A stored 0 still yields the two [Install] items, and the registry is left holding
    // STATE_INSTALL.
    reg().SetStateValue(0);
    CFileParser::getInstance().ParseIniFile();
    CStateHandler handler;
    handler.SwitchState();
    EXPECT_EQ(2u, handler.events().size());
    EXPECT_EQ(STATE_INSTALL, reg().GetStateValue());
    DeleteFileW(ini.c_str());
}

TEST_F(StateHandlerTest, RebootOptionsThatNeedNoQuestion)
{
    CStateHandler handler;
    // Neither "False" nor an empty option asks anything: both calls return true, whatever the
    // second argument is.
    EXPECT_TRUE(handler.PerformRebootIfSet(L"False", false));
    EXPECT_TRUE(handler.PerformRebootIfSet(L"", true));
    // Suppressed: a restart request is recorded, not asked.
    reg().SetPendingRebootSuppressedValue(STATE_PENDING_REBOOT_SUPPRESSED);
    // A new handler is built after the suppression value is written; the lower-case "true" still
    // counts as a restart request.
    EXPECT_TRUE(CStateHandler().PerformRebootIfSet(L"true", false));
    EXPECT_EQ(STATE_PENDING_REBOOT, reg().GetPendingRebootValue());
}

// The machine-wide Path is extended in place: its own entries and references stay as they are,
// whatever the type it was stored with, and it is written back expandable.
class MachinePathTest : public testing::Test {
protected:
    // This is the machine environment key whose Path value the tests change.
    const wchar_t* const key = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
    void SetUp() override { saved_ = regtest::readValue(HKEY_LOCAL_MACHINE, key, L"Path"); }
    void TearDown() override
    {
        // The saved type and bytes are written back unchanged; if no Path existed before, the one
        // the tests created is removed.
        if (saved_.exists) {
            regtest::writeValue(HKEY_LOCAL_MACHINE, key, L"Path", saved_.type, saved_.data);
        } else {
            regtest::deleteValue(HKEY_LOCAL_MACHINE, key, L"Path");
        }
    }
    regtest::RawValue saved_;
};

TEST_F(MachinePathTest, AppendsToTheStoredValueOfEitherType)
{
    // Each pass rewrites Path first, so the second pass does not see the folder that the first
    // pass appended.
    for (DWORD type : {static_cast<DWORD>(REG_SZ), static_cast<DWORD>(REG_EXPAND_SZ)}) {
        regtest::writeString(HKEY_LOCAL_MACHINE, key, L"Path", L"%SystemRoot%\\system32;C:\\Tools;", type);
        // The stored value already ends with ';', so no separator is added: the result is
        // "…;C:\Tools;C:\Common Files\Brennik", and %SystemRoot% stays unexpanded.
        sequencer::addToMachinePath(CRegistryUtils::getInstance(), L"C:\\Common Files\\Brennik", L"test");
        const auto raw = regtest::readValue(HKEY_LOCAL_MACHINE, key, L"Path");
        // A REG_SZ input also comes back as REG_EXPAND_SZ, so %SystemRoot% in the value is still
        // expanded when the value is read.
        EXPECT_EQ(static_cast<DWORD>(REG_EXPAND_SZ), raw.type);
        EXPECT_EQ(L"%SystemRoot%\\system32;C:\\Tools;C:\\Common Files\\Brennik",
                  regtest::readString(HKEY_LOCAL_MACHINE, key, L"Path"));
    }
}

TEST_F(MachinePathTest, PresentFolderOrUnreadableValueLeftAlone)
{
    // The folder is already present in another letter case; the comparison ignores case, so
    // neither the text nor the REG_SZ type changes.
    regtest::writeString(HKEY_LOCAL_MACHINE, key, L"Path", L"C:\\a;c:\\common files\\BRENNIK", REG_SZ);
    sequencer::addToMachinePath(CRegistryUtils::getInstance(), L"C:\\Common Files\\Brennik", L"test");
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), regtest::readValue(HKEY_LOCAL_MACHINE, key, L"Path").type);
    EXPECT_EQ(L"C:\\a;c:\\common files\\BRENNIK", regtest::readString(HKEY_LOCAL_MACHINE, key, L"Path"));

    // A REG_DWORD Path cannot be read as text and keeps its type.
    regtest::writeNumber(HKEY_LOCAL_MACHINE, key, L"Path", 7);
    sequencer::addToMachinePath(CRegistryUtils::getInstance(), L"C:\\Common Files\\Brennik", L"test");
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), regtest::readValue(HKEY_LOCAL_MACHINE, key, L"Path").type);

    // When there is no Path value at all, none is created.
    regtest::deleteValue(HKEY_LOCAL_MACHINE, key, L"Path");
    sequencer::addToMachinePath(CRegistryUtils::getInstance(), L"C:\\Common Files\\Brennik", L"test");
    EXPECT_FALSE(regtest::valueExists(HKEY_LOCAL_MACHINE, key, L"Path"));
}

}  // namespace
