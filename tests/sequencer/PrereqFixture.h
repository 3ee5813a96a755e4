#pragma once
#include "sequencer/CStateHandler.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <string>
#include <vector>

namespace prereqtest {

// One message box as Setup asked for it.
struct Box {
    std::wstring text;
    std::wstring caption;
    UINT type = 0;
};

// The suite's version as the list of installed programs shows it.
void setInstalledSuiteVersion(const std::wstring& version);
std::wstring currentDirectory();
// A string of the resource library in the current language.
std::wstring text(unsigned id);

}  // namespace prereqtest

// A clean application key, run value and suite entry; test_sequencer.ini written beside the test
// program; every message box recorded and answered from a queue (IDOK once it is empty), so that
// no window comes up. The current directory is put back afterwards.
class PrereqTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the setup file ([Settings] lines, then further sections) and parses it afresh.
    static void useSetupFile(const std::wstring& settings, const std::wstring& sections = L"");

    std::deque<int> answers_;
    std::vector<prereqtest::Box> dialogs_;   // questions and messages
    std::vector<prereqtest::Box> refusals_;  // refusals of the run

private:
    int answer();
    static void clean();
    std::wstring savedDirectory_;
};
