// The real Setup.exe through the install prerequisites to an item that fails while [UnInstall] is
// empty.
#include "registry/CRegistryUtils.h"
#include "support/Responder.h"
#include "support/SetupRunner.h"
#include "support/TestFiles.h"
#include "sys/CWinUtils.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class EmptyRollBackRunTest : public testing::Test {
protected:
    void SetUp() override { clean(); }
    void TearDown() override { clean(); }
    static void clean()
    {
        CRegistryUtils& reg = CRegistryUtils::getInstance();
        reg.DeleteApplicationKey();
        reg.DeleteRunValue();
        reg.DeleteUnInstallValue();
        testfiles::removeTree(CWinUtils().GetApplicationDestinationDir());
    }
    static bool has(const std::vector<std::wstring>& messages, const std::wstring& message)
    {
        return std::find(messages.begin(), messages.end(), message) != messages.end();
    }
};

// The roll-back of a failed first item meets an empty [UnInstall]: the run is finished as the end
// of a roll-back (the item after the failed one never runs), which ends with exit code 1.
TEST_F(EmptyRollBackRunTest, FailedItemBeforeTheLastFinishesAnEmptyRollBack)
{
    SetupRunner setup;
    testfiles::ScratchDir records(L"record");
    ASSERT_TRUE(testfiles::copy(testfiles::binDir() + L"itemprog.exe", setup.folder() + L"itemprog.exe"));
    SetEnvironmentVariableW(L"ITEM_RECORD", (records / L"items.record").c_str());  // Setup passes it on
    setup.writeIni(L"app_name=Rollback Suite\r\napp_version=1.0",
                   L"[Install]\r\nname_1=Fails\r\nexec_1=itemprog.exe\r\nmode_1=install\r\nargs_1=exit=-1\r\n"
                   L"name_2=Never\r\nexec_2=itemprog.exe\r\nmode_2=install\r\nargs_2=exit=0\r\n[UnInstall]\r\n");
    setup.start(L"");
    // The question about a connected device (a newer version installs, not overload mode).
    const WindowSnapshot question = Responder::waitFor(L"Rollback Suite", L"", 60000);
    ASSERT_NE(nullptr, question.window);
    EXPECT_TRUE(Responder::press(question.window, IDOK));
    EXPECT_EQ(1u, setup.wait());
    SetEnvironmentVariableW(L"ITEM_RECORD", nullptr);

    const auto messages = setup.logMessages();
    EXPECT_TRUE(has(messages, L"No argument passed, assuming STATE_INSTALL (preceeded by a STATE_CHECK)"));
    EXPECT_TRUE(has(messages, L"<== No dependencies specified, i.e. continue with installation."));
    EXPECT_TRUE(has(messages, L"Current version: 1.0 Old version: "));
    EXPECT_TRUE(has(messages, L"INSTALLSTATE_UNKNOWN, nothing was installed, uninstall (roll-back)"));
    EXPECT_TRUE(has(messages, L"FINISHED: STATE_UNINSTALL"));
    EXPECT_TRUE(has(messages, L"Skipping internal state value to 0 since rollback has been performed!"));
    EXPECT_FALSE(has(messages, L"<== Run()"));
    const std::string record = testfiles::readBytes(records / L"items.record");
    EXPECT_NE(std::string::npos, record.find("exit=-1")) << record;
    EXPECT_EQ(std::string::npos, record.find("exit=0")) << record;
    EXPECT_EQ(0, CRegistryUtils::getInstance().GetInternalStateValue());
}

}  // namespace
