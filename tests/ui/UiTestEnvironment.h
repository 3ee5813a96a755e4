// What the dialog tests share: the test program's setup file (log on, product name, readme file),
// the application key cleaned around each test and the current language. Tests read the log
// through support/TestLog.h.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace uitest {

inline constexpr const wchar_t* kProductName = L"Tolvane Suite";
inline constexpr const wchar_t* kCompanyName = L"Vellacor";
inline constexpr const wchar_t* kReadmeFile = L"readme.txt";

// Writes test_ui.ini beside the program (once; both prefixes share it), switches the log on,
// parses the file and gives the localisation object the product and company names.
void prepareProcess();

// The stored current language of Setup (and this thread's locale), as start-up sets it.
void setLanguage(LANGID language);

// The application key (state and language values) removed before and after each test, and the
// language set back to English (United States).
class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    LCID locale_ = GetThreadLocale();
};

// Where tests leave pictures of the dialogs: <build>/screenshots/.
std::wstring screenshotDir();

}  // namespace uitest
