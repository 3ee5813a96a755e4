/*
 * Renders findings as text. line gives one compiler-style line per finding, json puts each
 * finding's object into one array, and every string value passes through jsonString so that
 * JsonText quotes and escapes it.
 */
#include "check/FindingReport.h"

#include "base/JsonText.h"
#include "log/Format.h"

namespace FindingReport {

namespace {

const wchar_t* severityName(Severity severity)
{
    return severity == Severity::Error ? L"error" : L"warning";
}

std::wstring jsonObject(const std::wstring& file, const Finding& finding)
{
    return L"{\"file\": " + jsonString(file) + L", \"line\": " + Format(L"%d", finding.line) +
           L", \"severity\": " + jsonString(severityName(finding.severity)) + L", \"key\": " +
           jsonString(finding.key) + L", \"message\": " + jsonString(finding.message) + L"}";
}

}  // namespace

std::wstring line(const std::wstring& file, const Finding& finding)
{
    return file + Format(L":%d: ", finding.line) + severityName(finding.severity) + L": " + finding.message;
}

std::wstring json(const std::wstring& file, const std::vector<Finding>& findings)
{
    std::wstring text = L"[";
    for (size_t i = 0; i < findings.size(); ++i) {
        // Each object sits on its own line, indented two spaces, with a comma before every object
        // but the first.
        text += (i == 0 ? L"\n  " : L",\n  ") + jsonObject(file, findings[i]);
    }
    // With no findings the result is just "[]".
    return text + (findings.empty() ? L"]" : L"\n]");
}

std::wstring jsonString(const std::wstring& text)
{
    return JsonText::quoted(text);
}

}  // namespace FindingReport
