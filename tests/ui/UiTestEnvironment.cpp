/*
 * Prepares the process once and brings each dialog test to a known state. prepareProcess writes
 * the settings through TestLog, parses them and hands the localisation object the product and
 * company names. UiTest::SetUp then removes the application key and sets US English. TearDown
 * removes the key again and restores the thread locale.
 */
#include "ui/UiTestEnvironment.h"

#include "lang/CLangUtilities.h"
#include "setupfile/CFileParser.h"
#include "support/RegTestKeys.h"
#include "support/SetupKeys.h"
#include "support/TestFiles.h"
#include "support/TestLog.h"

namespace uitest {

namespace {

std::wstring settingsText()
{
    // Lines separated by CRLF for the settings file: the application name, company name and readme
    // file.
    return std::wstring(L"app_name=") + kProductName + L"\r\ncompany_name=" + kCompanyName + L"\r\nreadme_file=" +
           kReadmeFile + L"\r\n";
}

// The test program declares what Setup's manifest declares: per-monitor awareness (version 2)
// where Windows has it, system awareness otherwise.
void declareDensityAwareness()
{
    using SetContext = BOOL(WINAPI*)(HANDLE);
    const HMODULE user = GetModuleHandleW(L"user32.dll");
    const auto setContext =
        reinterpret_cast<SetContext>(reinterpret_cast<void*>(GetProcAddress(user, "SetProcessDpiAwarenessContext")));
    // Windows defines the awareness contexts as small negative handle values. When the function is
    // absent or refuses the context, the process declares system awareness instead.
    const HANDLE perMonitorV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
    if (setContext == nullptr || !setContext(perMonitorV2)) {
        SetProcessDPIAware();
    }
}

void removeApplicationKey()
{
    regtest::deleteTree(HKEY_CURRENT_USER, setupkeys::kAppKey);
}

}  // namespace

void prepareProcess()
{
    // A function-local static runs the lambda only once per process, however many tests call this.
    static const bool prepared = [] {
        declareDensityAwareness();
        // This must come before ParseIniFile, because the parser reads the file that enable
        // writes.
        TestLog::enable(settingsText());
        CFileParser::getInstance().ParseIniFile();
        CLangUtilities& lang = CLangUtilities::getInstance();
        lang.setProductName(kProductName);
        lang.setCompanyName(kCompanyName);
        return true;
    }();
    (void)prepared;
}

void setLanguage(LANGID language)
{
    ASSERT_TRUE(CLangUtilities::getInstance().setCurrentLanguage(language, 1)) << "language " << language;
}

void UiTest::SetUp()
{
    prepareProcess();
    // The log must be on, since tests read what the dialogs write to it.
    ASSERT_TRUE(TestLog::enabled()) << "test_ui.ini did not switch the log on";
    removeApplicationKey();
    setLanguage(1033);
}

void UiTest::TearDown()
{
    removeApplicationKey();
    // Restores the locale read when the fixture was made, since setLanguage changes this thread's
    // locale.
    SetThreadLocale(locale_);
}

std::wstring screenshotDir()
{
    const std::wstring dir = testfiles::binDir() + L"..\\screenshots\\";
    // The result is ignored, so a folder that already exists is fine.
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
}

}  // namespace uitest
