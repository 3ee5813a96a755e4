/*
 * Writes a Setup.ini into the fixture's scratch folder, runs the in-process checker over it, and
 * supplies a clean suite plus a short text form of findings for comparisons. check reads the file
 * back from disc, so a test calls write, and touch for any files the setup file names, before
 * calling check.
 */
#include "CheckFixture.h"

#include "check/SetupChecker.h"
#include "check/SetupFileLoader.h"
#include "check/SetupFileText.h"
#include "log/Format.h"

#include <windows.h>

void CheckFixture::write(const std::wstring& text, Encoding encoding)
{
    if (encoding == Encoding::Utf16) {
        testfiles::writeText(path, text);
        return;
    }
    const AnsiText bytes = Narrow(text, CP_ACP);
    // The last byte of Narrow's result, a terminating zero, is left out of the file.
    testfiles::writeBytes(path, std::string(bytes.data(), bytes.size() - 1));
}

void CheckFixture::touch(const std::wstring& name)
{
    testfiles::writeBytes(dir / name, "");
}

std::vector<Finding> CheckFixture::check() const
{
    DWORD error = 0;
    const std::optional<SetupFileText> text = SetupFileText::read(path, error);
    // A file that SetupFileText cannot read yields an empty list of findings.
    return text ? SetupChecker::check(SetupFileLoader(path, *text).load()) : std::vector<Finding>();
}

const std::wstring& CheckFixture::cleanSuite()
{
    static const std::wstring text =
        L"[Install]\r\n"
        L"name_1=A\r\n"
        L"mode_1=INSTALL\r\n"
        L"exec_1=a.exe\r\n"
        L"detect_1=registry HKLM\\SOFTWARE\\Suite Maker\\Suite\\Version >= 1.0\r\n"
        L"[UnInstall]\r\n"
        L"name_1=A\r\n"
        L"mode_1=UNINSTALLMSI\r\n"
        L"upgrade_1={A5304A07-7E49-4FB7-92B9-335FAAD5A2CC}\r\n"
        L"[Settings]\r\n" +
        std::wstring(kSuiteIdLine) +
        L"app_name=Suite\r\n"
        L"app_version=1.0\r\n";
    return text;
}

std::vector<std::wstring> CheckFixture::summary(const std::vector<Finding>& findings)
{
    std::vector<std::wstring> lines;
    for (const Finding& f : findings) {
        lines.push_back(Format(L"%d ", f.line) + (f.severity == Severity::Error ? L"error " : L"warning ") + f.key);
    }
    return lines;
}
