/*
 * Implements the PrereqTest fixture so that sequencer code can run without windows or leftovers.
 * SetUp saves the current directory, clears the application key, run value and suite entry, and
 * installs a message-box function on the dialog manager that records each box and answers it.
 * TearDown reverses this in order: it puts back a function that shows real boxes, deletes the
 * setup file, drops the parser, cleans again and restores the directory. Between these,
 * useSetupFile lets each test write and parse its own test_sequencer.ini.
 */
#include "PrereqFixture.h"

#include "lang/CLangUtilities.h"
#include "registry/CRegistryUtils.h"
#include "setupfile/CFileParser.h"
#include "support/RegTestKeys.h"
#include "support/SetupKeys.h"
#include "support/TestFiles.h"
#include "ui/CDlgManager.h"

namespace prereqtest {

namespace {

// Both useSetupFile and TearDown use this one path, so the file a test writes is removed after
// that test.
std::wstring iniPath()
{
    return testfiles::binDir() + L"test_sequencer.ini";
}

}  // namespace

void setInstalledSuiteVersion(const std::wstring& version)
{
    // The value goes under the same HKLM suite entry that clean deletes, so a version set by one
    // test is gone before the next.
    regtest::writeString(HKEY_LOCAL_MACHINE, setupkeys::kEntry, L"DisplayVersion", version);
}

std::wstring currentDirectory()
{
    wchar_t dir[MAX_PATH] = {};
    // The return value is not checked; if the call fails, the zeroed buffer makes the result an
    // empty string.
    GetCurrentDirectoryW(MAX_PATH, dir);
    return dir;
}

std::wstring text(unsigned id)
{
    return CLangUtilities::getInstance().LoadStr(id);
}

}  // namespace prereqtest

void PrereqTest::SetUp()
{
    savedDirectory_ = prereqtest::currentDirectory();
    clean();
    // The function captures this, so TearDown must replace it before the fixture is destroyed. A
    // box counts as a refusal only when it has both MB_SETFOREGROUND and the stop-sign icon;
    // refusals never take an answer from the queue.
    CDlgManager::getInstance().setMessageBoxFunction(
        [this](const std::wstring& text, const std::wstring& caption, UINT type) {
            // A refusal comes to the foreground with a stop sign, and is only acknowledged.
            if ((type & MB_SETFOREGROUND) != 0 && (type & MB_ICONMASK) == MB_ICONHAND) {
                refusals_.push_back({text, caption, type});
                return IDOK;
            }
            dialogs_.push_back({text, caption, type});
            return answer();
        });
}

void PrereqTest::TearDown()
{
    // Captures nothing, so it can outlive the fixture.
    CDlgManager::getInstance().setMessageBoxFunction(
        [](const std::wstring& text, const std::wstring& caption, UINT type) {
            return MessageBoxW(nullptr, text.c_str(), caption.c_str(), type);
        });
    DeleteFileW(prereqtest::iniPath().c_str());
    // Dropped after the file is deleted so the next test parses its own file rather than reusing
    // this one's settings.
    CFileParser::destroyInstance();
    clean();
    // Done last so that a test that changed directory cannot affect the paths of later tests.
    SetCurrentDirectoryW(savedDirectory_.c_str());
}

void PrereqTest::clean()
{
    CRegistryUtils& reg = CRegistryUtils::getInstance();
    reg.DeleteApplicationKey();
    reg.DeleteRunValue();
    regtest::deleteTree(HKEY_LOCAL_MACHINE, setupkeys::kEntry);
}

// Example: with answers_ holding IDYES then IDNO, the first box gets IDYES, the second IDNO, and
// every later one IDOK.
int PrereqTest::answer()
{
    if (answers_.empty()) {
        return IDOK;
    }
    const int next = answers_.front();
    answers_.pop_front();
    return next;
}

void PrereqTest::useSetupFile(const std::wstring& settings, const std::wstring& sections)
{
    testfiles::writeText(prereqtest::iniPath(), L"[Settings]\r\n" + settings + L"\r\n" + sections);
    // The old instance is destroyed first so ParseIniFile reads the new file into a fresh parser.
    CFileParser::destroyInstance();
    CFileParser::getInstance().ParseIniFile();
}
