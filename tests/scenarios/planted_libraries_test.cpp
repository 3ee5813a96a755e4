#include "support/Scenario.h"

#include "support/RegTestKeys.h"

#include <memory>
#include <string>

namespace scenario {
namespace {

// Libraries Setup uses that are not known DLLs, so that Windows looks for them along the search
// path, which starts in the program's folder: two it was once linked with (msi, comctl32), the one
// the common controls load for their look (uxtheme), and two that msi.dll loads with itself
// (cabinet, wintrust). Not version.dll, which Setup was linked with too: Wine's own user32 links it
// (Windows' does not), so Wine loads a planted copy into every program that uses windows; that
// Setup no longer links it is checked on its import table (tests/app).
const wchar_t* const kPlantedNames[] = {L"msi", L"comctl32", L"uxtheme", L"cabinet", L"wintrust"};

// Wine takes its own copy of a library before one it finds along the search path. "native,builtin"
// for Setup.exe alone (its key under AppDefaults in the prefix's registry) makes Wine search as
// Windows does for a library that is not a known DLL; put back at the end of the object's life.
class NativeFirstForSetup {
public:
    explicit NativeFirstForSetup(const std::wstring& library)
        : saved_(std::make_unique<regtest::SavedValue>(HKEY_CURRENT_USER, kOverrides, library))
    {
        EXPECT_EQ(ERROR_SUCCESS, regtest::writeString(HKEY_CURRENT_USER, kOverrides, library, L"native,builtin"));
    }
    ~NativeFirstForSetup()
    {
        saved_.reset();
        // The runner removes Setup.exe's key when it ends, which it can only do without a key below it.
        if (regtest::valueNames(HKEY_CURRENT_USER, kOverrides).empty()) {
            regtest::deleteTree(HKEY_CURRENT_USER, kOverrides);
        }
    }
    NativeFirstForSetup(const NativeFirstForSetup&) = delete;
    NativeFirstForSetup& operator=(const NativeFirstForSetup&) = delete;

private:
    static constexpr const wchar_t* kOverrides = L"Software\\Wine\\AppDefaults\\Setup.exe\\DllOverrides";
    std::unique_ptr<regtest::SavedValue> saved_;
};

// The library planted is the test's marker library: whatever process loads it leaves
// "<its path>.loaded", holding that process's program path.
class PlantedLibrary : public ScenarioTest, public testing::WithParamInterface<const wchar_t*> {
protected:
    std::wstring fileName() const { return std::wstring(GetParam()) + L".dll"; }

    void plant(const std::wstring& folder) const
    {
        ASSERT_TRUE(testfiles::copy(testfiles::binDir() + L"PlantedLibrary.dll", folder + fileName()));
    }

    // The program that loaded the library planted in `folder`; empty when none did.
    std::wstring loadedBy(const std::wstring& folder) const
    {
        const std::string bytes = testfiles::readBytes(folder + fileName() + L".loaded");
        return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    }
};

// The library planted beside Setup.exe and in the folder it is started in is never loaded, and a
// first installation still installs its package through msiexec and answers through its dialogs.
TEST_P(PlantedLibrary, IsNeverLoadedAndTheInstallationWorks)
{
    testfiles::ScratchDir startFolder(L"start");
    plant(setup().folder());
    plant(startFolder.path());
    SetupIni ini = suite();
    ini.setting(L"upgrade", kUpgradeCode).item(L"Install", packageInstall());
    write(ini, true);
    const NativeFirstForSetup nativeFirst(GetParam());

    ASSERT_NE(nullptr, setup().startCommandLine(L"\"" + setup().setupPath() + L"\"", startFolder.path()));
    answer(kDisconnectDevice, IDOK);
    finish();
    EXPECT_EQ(0u, setup().wait());

    EXPECT_EQ(L"", loadedBy(setup().folder()));
    EXPECT_EQ(L"", loadedBy(startFolder.path()));
    EXPECT_TRUE(packageInstalled());
    EXPECT_TRUE(logHas(L"compCnt=1, compOKCnt=1, compNOKCnt=0, compNECnt=0"));
}

INSTANTIATE_TEST_SUITE_P(Libraries, PlantedLibrary, testing::ValuesIn(kPlantedNames),
                         [](const testing::TestParamInfo<const wchar_t*>& info) {
                             std::string name;
                             for (const wchar_t* c = info.param; *c != L'\0'; ++c) {
                                 name += static_cast<char>(*c);
                             }
                             return name;
                         });

}  // namespace
}  // namespace scenario
