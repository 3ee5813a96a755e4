// The [Dependencies] check and the disc-space check over real files, a real Windows Installer
// package and the real drives of the test prefix.
#include "PrereqFixture.h"
#include "registry/CRegistryUtils.h"
#include "support/MsiPackage.h"
#include "support/TestFiles.h"

namespace {

const wchar_t* const kSuite = L"app_name=Seq Suite";
// The unknown upgrade code belongs to no package these tests build, so it can never map to an
// installed product.
const std::wstring kProductCode = L"{3C5E7A91-2B4D-4F60-8E1A-9D2C4B6F8A11}";
const std::wstring kUpgradeCode = L"{3C5E7A91-2B4D-4F60-8E1A-9D2C4B6F8B11}";
const std::wstring kUnknownUpgradeCode = L"{3C5E7A91-2B4D-4F60-8E1A-9D2C4B6F8BFF}";

// Builds the lines of one numbered [Dependencies] entry and leaves out empty parts, so a rule sees
// them as missing. For example, entry(3, L"Folder only", dir, L"") gives "dependency_3=Folder
// only\r\npath_3=" followed by dir.
std::wstring entry(int n, const std::wstring& name, const std::wstring& path, const std::wstring& binary,
                   const std::wstring& upgrade = L"")
{
    const std::wstring suffix = L"_" + std::to_wstring(n) + L"=";
    std::wstring lines = L"dependency" + suffix + name + L"\r\n";
    if (!path.empty()) {
        lines += L"path" + suffix + path + L"\r\n";
    }
    if (!binary.empty()) {
        lines += L"binary" + suffix + binary + L"\r\n";
    }
    if (!upgrade.empty()) {
        lines += L"upgrade" + suffix + upgrade + L"\r\n";
    }
    return lines;
}

}  // namespace

TEST_F(PrereqTest, EachDependencyIsDecidedByItsOwnRule)
{
    testfiles::ScratchDir folder(L"deps");
    // The scratch path ends in a separator, which is dropped here so that joining the path and
    // binary yields a single backslash.
    const std::wstring dir = folder.path().substr(0, folder.path().size() - 1);
    testfiles::writeText(folder / L"present.dll", L"x");
    // Entries 1 and 2 exist, by folder plus file and by full path. Entry 3 is missing because a
    // path alone never names a file, and entry 4 names a file that does not exist.
    useSetupFile(kSuite, L"[Dependencies]\r\n" + entry(1, L"Folder and file", dir, L"present.dll") +
                             entry(2, L"Full path", L"", folder / L"present.dll") +
                             entry(3, L"Folder only", dir, L"") +
                             entry(4, L"Absent file", dir, L"absent.dll") +
                             // The upgrade code alone decides: the files it names exist.
                             entry(5, L"Unknown product", dir, L"present.dll", kUnknownUpgradeCode));
    // A known internal state is set so the test can show that a failed check leaves it as it was.
    CRegistryUtils::getInstance().SetInternalStateValue(4);
    CStateHandler handler;
    EXPECT_FALSE(handler.evaluateDependencies());
    // Each of the five entries raises one event, present or not.
    EXPECT_EQ(5u, handler.events().size());
    EXPECT_EQ(4, CRegistryUtils::getInstance().GetInternalStateValue());
    ASSERT_EQ(1u, dialogs_.size());
    const std::wstring list = L"Folder only\nAbsent file\nUnknown product\n";
    // The box holds text 153, a blank line, then each missing entry's name on its own line in file
    // order, a blank line, and text 154.
    EXPECT_EQ(prereqtest::text(153) + L"\n\n" + list + L"\n" + prereqtest::text(154), dialogs_[0].text);
}

TEST_F(PrereqTest, NoDependenciesNeedNoCheck)
{
    useSetupFile(kSuite);
    CRegistryUtils::getInstance().SetInternalStateValue(2);
    CStateHandler handler;
    EXPECT_TRUE(handler.evaluateDependencies());
    EXPECT_TRUE(handler.events().empty());
    // With no [Dependencies] section the check passes, raises no event, shows no box and keeps the
    // internal state.
    EXPECT_EQ(2, CRegistryUtils::getInstance().GetInternalStateValue());
    EXPECT_TRUE(dialogs_.empty());
}

TEST_F(PrereqTest, InstalledProductOfTheUpgradeCodeIsPresentWhateverItsFiles)
{
    testfiles::ScratchDir folder(L"depmsi");
    MsiPackageDescription described;
    described.productCode = kProductCode;
    described.upgradeCode = kUpgradeCode;
    described.folderName = L"SeqDependency";
    MsiPackage package(described, folder / L"dependency.msi");
    // A real package is built and installed so that the upgrade code belongs to an installed
    // product. The entry's path and binary do not exist, yet the check passes.
    ASSERT_TRUE(package.built()) << package.buildOutput();
    ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), package.install());
    useSetupFile(kSuite, L"[Dependencies]\r\n" + entry(1, L"Installed product", L"C:\\nowhere", L"none.dll",
                                                        kUpgradeCode));
    CStateHandler handler;
    EXPECT_TRUE(handler.evaluateDependencies());
    EXPECT_TRUE(dialogs_.empty());
}

TEST_F(PrereqTest, DiscSpaceIsCheckedOnlyWithASize)
{
    struct Case {
        const wchar_t* size;
        const wchar_t* disc;
        bool expected;
    };
    // Without a size there is no check, even on the nonexistent drive Q. With a size, a drive that
    // does not exist or too little room fails.
    const Case cases[] = {
        {L"", L"", true},                      // no size: no check
        {L"", L"Q:\\", true},
        {L"1", L"", true},                     // drive C:\ by default
        {L"1", L"C:\\", true},
        {L"999999999999999999", L"", false},   // more than any drive has
        {L"1", L"Q:\\", false},                // a drive that does not exist has no room
    };
    for (const Case& c : cases) {
        useSetupFile(std::wstring(kSuite) + L"\r\ntotal_size=" + c.size + L"\r\ninstall_disc=" + c.disc);
        CStateHandler handler;
        EXPECT_EQ(c.expected, handler.CheckDiscSpace()) << c.size << " " << c.disc;
    }
    // A failed disc check called this way shows no box.
    EXPECT_TRUE(dialogs_.empty());
}
