// Conditions that cannot be read: each is Undecidable with its reason, before anything is looked
// up, and SetupCheck's syntax check gives the same reason.
#include "DetectionCases.h"

#include <gtest/gtest.h>

using namespace detectcases;

namespace {

// A well-formed value path, so each case built from it fails only because of the part it adds or
// changes.
const std::wstring kValue = L"HKLM\\SOFTWARE\\Vendor\\Product\\Release";
// A well-formed braced code; the product cases below drop the braces or use a non-hex digit.
const std::wstring kCode = L"{5A0B1C01-0001-4E00-8A00-000000000015}";

// Each expected reason is matched as a substring, so a case names only the distinctive part of its
// message.
TEST(DetectSyntax, MalformedConditionsAreUndecidableWithTheirReason)
{
    struct Malformed {
        std::wstring condition;
        const wchar_t* reason;
    };
    // For example, "HKLM\Release" names no key because the last part is the value name. Unquoted
    // "Professional Plus" leaves three words after the operator. "1.x" is neither a number nor a
    // version, so only = and <> are allowed. A version part of twenty digits does not count as a
    // version.
    const Malformed cases[] = {
        {L"", L"the condition is empty"},
        {L"  \t ", L"the condition is empty"},
        {L"registry", L"names nothing to look for"},
        {L"regisrty " + kValue, L"unknown kind \"regisrty\""},
        {L"msi " + kCode, L"unknown kind \"msi\""},
        {L"registry HKXX\\SOFTWARE\\Vendor\\Release", L"unknown registry root \"HKXX\""},
        {L"registry HKEY_LOCAL_MACHIN\\SOFTWARE\\Release", L"unknown registry root"},
        {L"registry HKLM", L"names no key"},
        {L"registry HKLM\\Release", L"names no key"},
        {L"registry HKLM\\SOFTWARE\\\\Vendor\\Release", L"empty name"},
        {L"registry " + kValue + L" => 528040", L"unknown operator \"=>\""},
        {L"registry " + kValue + L" == 528040", L"unknown operator \"==\""},
        {L"registry " + kValue + L" != 528040", L"unknown operator \"!=\""},
        {L"registry " + kValue + L" >=", L"has no comparand"},
        {L"registry " + kValue + L">=528040", L"needs a blank on each side"},
        {L"registry " + kValue + L" >=528040", L"needs a blank on each side"},
        {L"registry " + kValue + L">= 528040", L"needs a blank on each side"},
        {L"registry " + kValue + L" >= 528040 528041", L"the last two words"},
        {L"registry HKLM\\SOFTWARE\\Vendor\\Edition = Professional Plus", L"the last two words"},
        {L"registry HKLM\\SOFTWARE\\Vendor\\Edition = \"Professional Plus", L"is not closed"},
        {L"registry HKLM\\SOFTWARE\\Vendor\\Edition = Professional\"", L"no opening one"},
        {L"registry HKLM\\SOFTWARE\\Vendor\\Edition \"Professional\"", L"follows an operator"},
        {L"registry HKLM\\SOFTWARE\\Vendor\\Edition =\"Professional\"", L"follows an operator"},
        {L"registry HKLM\\SOFTWARE\\Vendor\\ >= 1", L"a key has no value to compare"},
        {L"registry HKLM\\SOFTWARE\\Vendor\\Edition < \"Pro\"", L"compares only with = or <>"},
        {L"registry HKLM\\SOFTWARE\\Vendor\\Edition >= beta", L"compares only with = or <>"},
        {L"registry " + kValue + L" > 1.x", L"compares only with = or <>"},
        {L"file drivers\\vendor.sys", L"not a full path"},
        {L"file C:vendor.sys", L"not a full path"},
        {L"file C:\\Vendor\\a|b.sys", L"no path may hold"},
        {L"file C:\\Vendor\\driver.sys>=2.1", L"needs a blank on each side"},
        {L"file C:\\Vendor\\driver.sys >= new", L"is not a version"},
        {L"file C:\\Vendor\\driver.sys >= \"2.1\"", L"is not a version"},
        {L"file C:\\Vendor\\driver.sys = 2.1.", L"is not a version"},
        {L"file C:\\Vendor\\driver.sys = 2..1", L"is not a version"},
        {L"file C:\\Vendor\\driver.sys = 99999999999999999999", L"is not a version"},
        {L"product 5A0B1C01-0001-4E00-8A00-000000000015", L"is not a product code"},
        {L"product {5A0B1C01-0001-4E00-8A00-00000000001G}", L"is not a product code"},
        {L"product " + kCode + L" >= 1.x", L"is not a version"},
        {L"upgrade {5A0B1C01-0001-4E00-8A00-000000000015} extra", L"is not an upgrade code"},
        {L"upgrade " + kCode + L" = \"1.0\"", L"is not a version"},
    };
    // The same case must fail in the syntax check and in detection, with one reason for both.
    for (const Malformed& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.condition));
        const std::wstring reason = detection::syntaxError(c.condition);
        EXPECT_NE(std::wstring::npos, reason.find(c.reason)) << testing::PrintToString(reason);
        // Trying both views shows that the view plays no part: the condition is rejected before
        // any lookup.
        for (const bool item64Bit : {false, true}) {
            const detection::Finding finding = detection::detect(c.condition, item64Bit);
            // The message is the syntax check's own text and nothing is reported as found.
            EXPECT_STREQ("Undecidable", nameOf(finding.presence));
            EXPECT_EQ(reason, finding.error);
            EXPECT_EQ(L"", finding.found);
        }
    }
}

// These cover a UNC path, an environment variable in a path, a lower-case product code, an
// upper-case "V" and a quoted value holding blanks and "=".
TEST(DetectSyntax, WellFormedConditionsHaveNoSyntaxError)
{
    const std::wstring cases[] = {
        L"registry HKLM\\SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v4\\Full\\Release >= 528040",
        L"registry HKLM\\SOFTWARE\\Microsoft\\VisualStudio\\14.0\\VC\\Runtimes\\x86\\Version >= v14.30",
        L"registry64 HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Product\\",
        L"registry32 HKCU\\Software\\Vendor\\Product\\\\ = \"Default value\"",
        L"registry HKCR\\.txt\\\\ <> txtfile",
        L"registry HKU\\.DEFAULT\\Control Panel\\Desktop\\Wallpaper = \"\"",
        L"registry HKLM\\SOFTWARE\\Vendor\\Value With Blanks = \"a  b = c\"",
        L"file C:\\Program Files\\Common Files\\Vendor\\driver.sys >= 2.1.0.0",
        L"file \\\\server\\share\\tool.exe",
        L"file %SystemRoot%\\System32\\drivers\\vendor.sys >= 2.1",
        L"product {5a0b1c01-0001-4e00-8a00-000000000015} >= 2.1",
        L"upgrade {5A0B1C01-0001-4E00-8A00-000000000015} < V3",
    };
    for (const std::wstring& condition : cases) {
        // An empty reason means the condition is well formed.
        EXPECT_EQ(L"", detection::syntaxError(condition)) << testing::PrintToString(condition);
    }
}

}  // namespace
