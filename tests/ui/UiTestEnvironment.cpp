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
    return std::wstring(L"app_name=") + kProductName + L"\r\ncompany_name=" + kCompanyName + L"\r\nreadme_file=" +
           kReadmeFile + L"\r\n";
}

void removeApplicationKey()
{
    regtest::deleteTree(HKEY_CURRENT_USER, setupkeys::kAppKey);
}

}  // namespace

void prepareProcess()
{
    static const bool prepared = [] {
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
    ASSERT_TRUE(TestLog::enabled()) << "test_ui.ini did not switch the log on";
    removeApplicationKey();
    setLanguage(1033);
}

void UiTest::TearDown()
{
    removeApplicationKey();
    SetThreadLocale(locale_);
}

std::wstring screenshotDir()
{
    const std::wstring dir = testfiles::binDir() + L"..\\screenshots\\";
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
}

}  // namespace uitest
