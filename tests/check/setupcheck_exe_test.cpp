// SetupCheck.exe as a build pipeline runs it: a process, its exit code and its output.
#include "CheckFixture.h"
#include "log/Format.h"
#include "support/SetupCheckRun.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <map>

namespace {

using Outcome = SetupCheckRun;

// Each test in this file starts SetupCheck through this one call, with `folder` as the folder it
// runs in and `arguments` passed as they stand, then reads the exit code and output from the
// returned run.
Outcome runSetupCheck(const std::wstring& folder, const std::wstring& arguments)
{
    return SetupCheckRun::in(folder, arguments);
}

// Reads back what --json prints: an array of flat objects whose values are strings or numbers.
class JsonFindings {
public:
    // The text is copied, and reading starts at position 0. One JsonFindings reads one output
    // once, because `at_` only moves forward.
    explicit JsonFindings(const std::wstring& text) : text_(text) {}

    // An empty array "[]" gives no objects. A comma after an object is skipped when present. A
    // mismatch is reported as a non-fatal test failure with its position, and reading goes on.
    std::vector<std::map<std::wstring, std::wstring>> read()
    {
        std::vector<std::map<std::wstring, std::wstring>> objects;
        expect(L'[');
        while (peek() == L'{') {
            objects.push_back(object());
            if (peek() == L',') {
                ++at_;
            }
        }
        expect(L']');
        return objects;
    }

private:
    // Every value is kept as text. A quoted value is unescaped and a number keeps its digits, so
    // {"line":14} gives "line" -> "14". A repeated key keeps its last value.
    std::map<std::wstring, std::wstring> object()
    {
        std::map<std::wstring, std::wstring> fields;
        expect(L'{');
        while (peek() == L'"') {
            const std::wstring key = string();
            expect(L':');
            fields[key] = peek() == L'"' ? string() : number();
            if (peek() == L',') {
                ++at_;
            }
        }
        expect(L'}');
        return fields;
    }

    std::wstring string()
    {
        expect(L'"');
        std::wstring value;
        while (at_ < text_.size() && text_[at_] != L'"') {
            wchar_t c = text_[at_++];
            if (c == L'\\') {
                c = text_[at_++];
                c = c == L'n' ? L'\n' : c == L't' ? L'\t' : c == L'r' ? L'\r' : c;
                if (c == L'u') {
                    c = static_cast<wchar_t>(std::stoi(text_.substr(at_, 4), nullptr, 16));
                    at_ += 4;
                }
            }
            value += c;
        }
        expect(L'"');
        return value;
    }

    // Only unsigned decimal digits are taken: no sign, fraction or exponent. Where none follow,
    // the result is empty and the next expect() reports the stray character.
    std::wstring number()
    {
        const size_t start = at_;
        while (at_ < text_.size() && iswdigit(text_[at_])) {
            ++at_;
        }
        return text_.substr(start, at_ - start);
    }

    // Skipping blanks moves `at_` for good. L'\0' at the end of the text stops the loops in read()
    // and object().
    wchar_t peek()
    {
        while (at_ < text_.size() && iswspace(text_[at_])) {
            ++at_;
        }
        return at_ < text_.size() ? text_[at_] : L'\0';
    }

    // `at_` advances even on a mismatch, so one wrong character does not stall the loops.
    void expect(wchar_t c)
    {
        EXPECT_EQ(c, peek()) << "at " << at_;
        ++at_;
    }

    std::wstring text_;
    size_t at_ = 0;
};

// Lines 1-13; appended lines go into [Settings].
const std::wstring& kClean = CheckFixture::cleanSuite();

// The five file names are touched in the fixture's folder before the demo suite is checked. A
// clean run must give exit code 0 and print nothing at all.
TEST(SetupCheckExe, TheDemoSuiteIsClean)
{
    CheckFixture demo;
    ASSERT_TRUE(testfiles::copy(testfiles::binDir() + L"..\\..\\scripts\\demo\\Setup.ini", demo.path));
    for (const wchar_t* file :
         {L"DemoRuntime.msi", L"DemoDrivers.msi", L"DemoApplication.msi", L"DemoHelp.msi", L"welcome.exe"}) {
        demo.touch(file);
    }
    const Outcome outcome = runSetupCheck(demo.dir.path(), L"");  // Setup.ini of the current folder
    EXPECT_EQ(0u, outcome.exitCode);
    EXPECT_EQ(L"", outcome.output);
}

// Only warnings still give 0, an error gives 1, and a missing file or an unknown option gives 2.
// Each case gets a fresh fixture with a.exe touched.
TEST(SetupCheckExe, ExitCodeTellsErrorsWarningsAndUnreadableFiles)
{
    struct Case {
        std::wstring text;
        std::wstring arguments;
        DWORD exitCode;
    };
    const Case cases[] = {
        {kClean, L"Setup.ini", 0},
        {kClean + L"total_size=100\r\n", L"Setup.ini", 0},  // a warning
        {kClean + L"verbose=yes\r\n", L"Setup.ini", 1},
        {kClean, L"Absent.ini", 2},
        {kClean, L"Setup.ini --bogus", 2},
    };
    for (const Case& c : cases) {
        CheckFixture file;
        file.touch(L"a.exe");
        file.write(c.text);
        EXPECT_EQ(c.exitCode, runSetupCheck(file.dir.path(), c.arguments).exitCode) << c.arguments << " " << c.text;
    }
}

TEST(SetupCheckExe, PrintsOneCompilerStyleLinePerFinding)
{
    CheckFixture file;
    file.touch(L"a.exe");
    file.write(kClean + L"verbose=yes\r\ntotal_size=1\r\n");
    const Outcome outcome = runSetupCheck(file.dir.path(), L"Setup.ini");
    EXPECT_EQ(L"Setup.ini:14: error: verbose \"yes\" is neither TRUE nor FALSE; Setup reads it as FALSE\n"
              L"Setup.ini:15: warning: total_size without install_disc: the free space of C:\\ is tested, wherever "
              L"the suite is installed\n",
              outcome.output);
}

// The JSON output must match, object by object and in order, what the in-process check() finds.
// The third appended line carries quotes, a backslash and a non-ASCII character that must come
// back through the escapes. Exit code 1 means at least one finding is an error.
TEST(SetupCheckExe, JsonOutputReadsBackAsTheFindings)
{
    CheckFixture file;
    file.touch(L"a.exe");
    file.write(kClean + L"APP_NAME=x\r\ntotal_size=1\r\nupgrade=\"{x}\" \\ \u00e9\r\n");
    const std::vector<Finding> expected = file.check();
    ASSERT_EQ(3u, expected.size());

    const Outcome outcome = runSetupCheck(file.dir.path(), L"--json Setup.ini");
    EXPECT_EQ(1u, outcome.exitCode);
    const auto objects = JsonFindings(outcome.output).read();
    ASSERT_EQ(expected.size(), objects.size()) << outcome.output;
    for (size_t i = 0; i < objects.size(); ++i) {
        // "line" is compared as decimal text, because number() keeps the digits as they were
        // printed.
        const std::map<std::wstring, std::wstring> wanted = {
            {L"file", L"Setup.ini"},
            {L"line", Format(L"%d", expected[i].line)},
            {L"severity", expected[i].severity == Severity::Error ? L"error" : L"warning"},
            {L"key", expected[i].key},
            {L"message", expected[i].message}};
        EXPECT_EQ(wanted, objects[i]);
    }
}

}  // namespace
