// Which file an item starts: the copy of its file in the permanent folder, by its full path, never
// a file that Windows would find first in the folder Setup was started from. The medium may be
// written by someone who cannot change Setup.exe; Setup runs with administrator rights.
#include "support/Scenario.h"

#include "base/TextCase.h"
#include "support/Deadline.h"
#include "support/SetupState.h"
#include "support/TestFiles.h"
#include "support/TestLog.h"

namespace scenario {
namespace {

using Tags = std::vector<std::wstring>;

const DWORD kRunMs = 240000;
// A program that records no run and never ends with the exit code an item program is told to.
const wchar_t kStandIn[] = L"osprobe.exe";

class ItemStart : public ScenarioTest {
protected:
    DWORD runQuiet() { return setup().run(L"/quiet", kRunMs); }

    void plant(const std::wstring& name)
    {
        ASSERT_TRUE(testfiles::copy(testfiles::binDir() + kStandIn, setup().folder() + name));
    }
};

// "My Tool.exe" unquoted would start "My.exe" beside Setup first.
TEST_F(ItemStart, AProgramWithABlankInItsNameRunsItself)
{
    ASSERT_TRUE(testfiles::copy(testfiles::binDir() + kItemProgram, setup().folder() + L"My Tool.exe"));
    plant(L"My.exe");
    SetupIni ini = suite();
    ini.item(L"Install", {{L"name", L"Item 1"}, {L"exec", L"My Tool.exe"}, {L"mode", L"INSTALL"},
                          {L"args", L"item=1"}});
    write(ini);

    EXPECT_EQ(0u, runQuiet());
    EXPECT_EQ(Tags{L"1"}, itemsRun());
    const std::wstring copy = setupstate::permanentFolder() + L"\\My Tool.exe";
    EXPECT_EQ(1u, TestLog::wholeFile(setup().logPath()).count(L"Creating process: \"" + textcase::upper(copy) +
                                                              L"\" item=1"));
}

// The item program on the medium is replaced while item 1 runs: item 2 still runs the copy that
// Setup made before the first item, and the medium's file is not held by anything Setup started.
TEST_F(ItemStart, AProgramReplacedOnTheMediumWhileAnEarlierItemRunsIsNotWhatRuns)
{
    SetupIni ini = suite();
    ini.item(L"Install", program(L"1", L"delay=4000")).item(L"Install", program(L"2"));
    write(ini);

    setup().start(L"/quiet");
    ASSERT_TRUE(waitUntil([&] { return !TestLog::wholeFile(setup().logPath()).after(L"Creating process: ").empty(); },
                          kRunMs, 20));
    plant(kItemProgram);
    EXPECT_EQ(0u, setup().wait(kRunMs));
    EXPECT_EQ((Tags{L"1", L"2"}), itemsRun());
}

}  // namespace
}  // namespace scenario
