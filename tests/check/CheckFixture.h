#pragma once
#include "check/Finding.h"
#include "support/TestFiles.h"

#include <string>
#include <vector>

// A setup description file in a scratch folder, checked in this process or by SetupCheck.exe.
class CheckFixture {
public:
    enum class Encoding { Ansi, Utf16 };

    // Writes the text (lines ending in CR LF) as Setup.ini, in the given encoding.
    void write(const std::wstring& text, Encoding encoding = Encoding::Ansi);
    // Creates an empty file beside Setup.ini.
    void touch(const std::wstring& name);
    std::vector<Finding> check() const;

    // Lines 1-13: a suite without findings ([Install], [UnInstall], then [Settings], whose first
    // line is kSuiteIdLine); lines appended to it start at line 14, inside [Settings].
    static const std::wstring& cleanSuite();
    static constexpr const wchar_t kSuiteIdLine[] = L"suite_id={0A1B2C3D-4E5F-6789-ABCD-EF0123456789}\r\n";
    // "line severity key" for each finding, for readable comparisons.
    static std::vector<std::wstring> summary(const std::vector<Finding>& findings);

    testfiles::ScratchDir dir{L"chk"};
    std::wstring path = dir / L"Setup.ini";
};
