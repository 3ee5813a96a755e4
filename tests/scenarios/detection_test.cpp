// Items that say what tells that their component is there (detect_N), run by the real Setup.exe:
// an installer that ends with success and installed nothing fails honestly; a package that is
// installed already is not started again, and one that is gone is not removed.
#include "support/Scenario.h"

#include "support/SetupState.h"
#include "support/TestFiles.h"
#include "support/TestLog.h"

namespace scenario {
namespace {

using Tags = std::vector<std::wstring>;

const DWORD kRunMs = 240000;

class DetectionTest : public ScenarioTest {
protected:
    void SetUp() override
    {
        ScenarioTest::SetUp();
        markers_ = std::make_unique<testfiles::ScratchDir>(L"detected");
    }
    void TearDown() override
    {
        markers_.reset();
        ScenarioTest::TearDown();
    }

    std::wstring marker(const std::wstring& tag) const { return *markers_ / (tag + L".installed"); }

    // A program item whose condition looks for its marker; it creates the marker when `installs`.
    SetupIni::Keys detected(const std::wstring& tag, bool installs, const SetupIni::Keys& more = {})
    {
        SetupIni::Keys keys = {{L"detect", L"file " + marker(tag)}};
        keys.insert(keys.end(), more.begin(), more.end());
        return program(tag, installs ? L"create=" + marker(tag) : L"", keys);
    }

    DWORD runQuiet() { return setup().run(L"/quiet", kRunMs); }
    size_t logged(const std::wstring& prefix) { return TestLog::wholeFile(setup().logPath()).count(prefix); }

private:
    std::unique_ptr<testfiles::ScratchDir> markers_;
};

// It ended with 0 and its component is not there: the item failed, is recorded and reported,
// and the run does not end with success; the same command later runs it again, and this time
// it installs what it should.
TEST_F(DetectionTest, AnInstallerThatInstalledNothingFails)
{
    SetupIni ini = suite();
    ini.item(L"Install", detected(L"i1", false)).item(L"Install", detected(L"i2", true));
    write(ini);

    EXPECT_EQ(1603u, runQuiet());
    EXPECT_EQ((Tags{L"i1", L"i2"}), itemsRun());
    EXPECT_EQ(1u, logged(L"ERROR: Item 1 (Item i1) ended with 0, but what it installs is not present: file " +
                         marker(L"i1") + L", found no such file"));
    EXPECT_EQ(L"1001:1:0", setupstate::text(L"FailedItems").value_or(L""));
    EXPECT_TRUE(setupstate::uninstallEntryExists());

    SetupIni fixed = suite();
    fixed.item(L"Install", detected(L"i1", true)).item(L"Install", detected(L"i2", true));
    write(fixed);
    EXPECT_EQ(0u, runQuiet());
    EXPECT_EQ((Tags{L"i1", L"i2", L"i1"}), itemsRun());
    EXPECT_FALSE(setupstate::text(L"FailedItems").has_value());
}

// A vital component that its installer did not install rolls the installation back.
TEST_F(DetectionTest, AVitalInstallerThatInstalledNothingRollsBack)
{
    SetupIni ini = suite();
    ini.item(L"Install", detected(L"i1", true))
        .item(L"Install", detected(L"i2", false, {{L"vital", L"TRUE"}}))
        .item(L"Install", detected(L"i3", true))
        .item(L"UnInstall", program(L"u1"));
    write(ini);

    EXPECT_EQ(1603u, runQuiet());
    EXPECT_EQ((Tags{L"i1", L"i2", L"u1"}), itemsRun());
    EXPECT_FALSE(setupstate::uninstallEntryExists());
}

// The package's product is installed already: msiexec is not started for it, and the suite is
// listed. Once the product is gone, its removal item starts nothing either.
TEST_F(DetectionTest, AnInstalledPackageIsNotStartedAndAGoneOneNotRemoved)
{
    installPackage();
    SetupIni::Keys install = packageInstall();
    install.push_back({L"detect", std::wstring(L"product ") + kProductCode + L" >= 2.0"});
    SetupIni::Keys removal = packageRemoval();
    removal.push_back({L"detect", std::wstring(L"upgrade ") + kUpgradeCode});
    SetupIni ini = suite();
    ini.item(L"Install", install).item(L"Install", program(L"after")).item(L"UnInstall", removal);
    write(ini, true);

    EXPECT_EQ(0u, runQuiet());
    EXPECT_EQ(1u, logged(std::wstring(L"Item 1 (Package) is already present: product ") + kProductCode +
                         L" >= 2.0, found "));
    EXPECT_EQ(0u, logged(L"Creating process: MSIEXEC"));
    EXPECT_EQ((Tags{L"after"}), itemsRun());
    EXPECT_TRUE(setupstate::uninstallEntryExists());

    ASSERT_EQ(0u, runMsiexec(std::wstring(L"/x ") + kProductCode + L" /qn"));
    EXPECT_EQ(0u, setup().run(L"/uninstall /quiet", kRunMs));
    EXPECT_EQ(1u, logged(L"Item 1 (Package removal) is not present: upgrade "));
    EXPECT_EQ(0u, logged(L"Creating process: MSIEXEC"));
    EXPECT_FALSE(setupstate::uninstallEntryExists());
}

}  // namespace
}  // namespace scenario
