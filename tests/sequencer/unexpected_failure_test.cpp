// A failure nothing in the sequencer expects (here: the restart question cannot be asked) ends the
// run with exit code 1 and a log line, and leaves the state values as they stood: the run-once
// entry's "/startup" then resumes the sequence where it stopped.
#include "PrereqFixture.h"

#include "registry/CRegistryUtils.h"
#include "support/Responder.h"
#include "support/SetupRunner.h"
#include "support/SetupState.h"
#include "support/TestFiles.h"
#include "support/TestLog.h"
#include "ui/CDlgManager.h"

#include <stdexcept>

namespace {

using prereqtest::text;

const wchar_t* const kSections = L"[Install]\r\nname_1=One\r\nexec_1=itemprog.exe\r\nmode_1=INSTALL\r\n"
                                 L"args_1=item=1 exit=3010\r\nname_2=Two\r\nexec_2=itemprog.exe\r\n"
                                 L"mode_2=INSTALL\r\nargs_2=item=2\r\n";

class UnexpectedFailure : public PrereqTest {
protected:
    void SetUp() override
    {
        PrereqTest::SetUp();
        setupstate::clean();
        SetEnvironmentVariableW(L"ITEM_RECORD", (records_ / L"items.record").c_str());
    }
    void TearDown() override
    {
        SetEnvironmentVariableW(L"ITEM_RECORD", nullptr);
        setupstate::clean();
        PrereqTest::TearDown();
    }

    std::string itemRecord() const { return testfiles::readBytes(records_ / L"items.record"); }

    testfiles::ScratchDir records_{L"records"};
};

TEST_F(UnexpectedFailure, EndsWithExitCodeOneAndTheStartupResumes)
{
    useSetupFile(L"app_name=Failing Suite\r\napp_version=1.0\r\nverbose=FALSE", kSections);
    CDlgManager::getInstance().setMessageBoxFunction([](const std::wstring& shown, const std::wstring&, UINT) {
        if (shown == text(159)) {
            throw std::runtime_error("no question possible");
        }
        return IDOK;
    });
    const TestLog log;
    RunOutcome outcome;
    {
        CStateHandler handler;
        outcome = handler.Run();
    }
    EXPECT_EQ(1, outcome.exitCode);
    EXPECT_FALSE(outcome.restartWindows);
    EXPECT_TRUE(log.contains(L"ERROR: Unknown exception caught! no question possible", L"CStateHandler::Run"));
    EXPECT_EQ(2u, setupstate::number(L"InternalState").value_or(0));
    EXPECT_EQ(2001u, setupstate::number(L"PendingReboot").value_or(0));
    std::wstring runValue;  // named after this program, which ran the sequence
    EXPECT_TRUE(CRegistryUtils::getInstance().GetRunValue(runValue));
    EXPECT_NE(std::string::npos, itemRecord().find("item=1")) << itemRecord();

    // The log-on after the restart: Setup resumes at the second item and finishes.
    SetupRunner setup;
    setup.writeIni(L"app_name=Failing Suite\r\napp_version=1.0\r\nverbose=FALSE", kSections);
    setup.start(L"/startup");
    const WindowSnapshot finished = Responder::waitFor(L"Failing Suite", L"", 120000);
    ASSERT_NE(nullptr, finished.window);
    Responder::press(finished.window, 1003);
    EXPECT_EQ(0u, setup.wait());
    const std::string record = itemRecord();
    EXPECT_NE(std::string::npos, record.find("item=2")) << record;
    EXPECT_EQ(record.find("item=1"), record.rfind("item=1")) << record;
    EXPECT_TRUE(setupstate::uninstallEntryExists());
}

}  // namespace
