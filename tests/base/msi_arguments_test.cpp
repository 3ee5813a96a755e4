// The files an msiexec command line takes from disc besides its package.
#include "base/MsiArguments.h"

#include <gtest/gtest.h>

namespace {

using Files = std::vector<std::wstring>;

// One row of the referencedFiles table; the expected files are compared as a whole vector, so
// their order and spelling matter.
struct Case {
    const char* name;
    const wchar_t* arguments;
    Files files;
};

// Lets googletest print a failing case by its name alone.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class MsiArgumentFiles : public testing::TestWithParam<Case> {};

TEST_P(MsiArgumentFiles, AreFoundInEveryForm)
{
    EXPECT_EQ(GetParam().files, msiarguments::referencedFiles(GetParam().arguments));
}

// These rows show the rules. TRANSFORMS and PATCH match in any case, but not inside a longer name.
// Entries split at ';', and empty entries are dropped. A leading ':' marks an embedded transform,
// while a leading '@' or '|' is stripped. /p and /update take the next word. A repeated name
// counts once, in its first spelling.
const Case kCases[] = {
    {"None", L"/qn REBOOT=ReallySuppress ALLUSERS=1", {}},
    {"Empty", L"", {}},
    {"OneTransform", L"/qn TRANSFORMS=custom.mst", {L"custom.mst"}},
    {"TransformList", L"TRANSFORMS=a.mst;b.mst /qn", {L"a.mst", L"b.mst"}},
    {"QuotedWithBlanks", L"/qn TRANSFORMS=\"my custom.mst;lang\\1031.mst\"", {L"my custom.mst", L"lang\\1031.mst"}},
    {"LowerCaseProperty", L"transforms=a.mst", {L"a.mst"}},
    {"EmbeddedTransformIsNoFile", L"TRANSFORMS=:embedded.mst;@secured.mst;|C:\\full\\path.mst",
     {L"secured.mst", L"C:\\full\\path.mst"}},
    {"EmptyEntries", L"TRANSFORMS=;a.mst;;", {L"a.mst"}},
    {"PatchProperty", L"/qn PATCH=fix1.msp;fix2.msp", {L"fix1.msp", L"fix2.msp"}},
    {"PatchSwitch", L"/p fix.msp /qn", {L"fix.msp"}},
    {"UpdateSwitchList", L"-update \"a fix.msp;b.msp\" /quiet", {L"a fix.msp", L"b.msp"}},
    {"SwitchInOtherCase", L"/P fix.msp /UPDATE other.msp", {L"fix.msp", L"other.msp"}},
    {"SwitchAtTheEndNamesNothing", L"/qn /p", {}},
    {"ElsewhereIsStillNamed", L"TRANSFORMS=%TEMP%\\custom.mst PATCH=\\\\server\\share\\fix.msp",
     {L"%TEMP%\\custom.mst", L"\\\\server\\share\\fix.msp"}},
    {"EachOnce", L"TRANSFORMS=a.mst PATCH=A.MST /p a.mst", {L"a.mst"}},
    {"SimilarPropertiesAreNotFiles", L"MYTRANSFORMS=x.mst PATCHNEWPACKAGE=1 /package a.msi", {}},
};

// The name generator turns each Case::name into a test name, so those names must be unique and
// valid googletest names.
INSTANTIATE_TEST_SUITE_P(Forms, MsiArgumentFiles, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// What an install item hands to msiexec: names and switches in upper case, values as written.
struct NamesCase {
    const char* name;
    const wchar_t* written;
    const wchar_t* passed;
};

void PrintTo(const NamesCase& c, std::ostream* out) { *out << c.name; }

class MsiArgumentNames : public testing::TestWithParam<NamesCase> {};

TEST_P(MsiArgumentNames, AreUpperCasedAndValuesKept)
{
    // Blanks are kept where they stand, so only letter case may differ between the written and the
    // passed text.
    EXPECT_EQ(std::wstring(GetParam().passed), msiarguments::upperNames(GetParam().written));
}

// These rows show that a name before '=' and a word starting with '/' or '-' are upper-cased.
// Values, other words and quoted text keep their letters. Quotes hold blanks and '=' inside one
// word, and an unclosed quote runs to the end.
const NamesCase kNames[] = {
    {"Empty", L"", L""},
    {"QuotedPathAndUrl", L"installdir=\"C:\\Program Files\\Mixed Case\" serverUrl=https://example.com/Path",
     L"INSTALLDIR=\"C:\\Program Files\\Mixed Case\" SERVERURL=https://example.com/Path"},
    {"RebootValueAsWritten", L"reboot=reallysuppress /qn", L"REBOOT=reallysuppress /QN"},
    {"BlanksKeptWhereTheyStand", L"  /qn   a=b  ", L"  /QN   A=b  "},
    {"SecondEqualsBelongsToTheValue", L"conn=User=Jane;Pwd=xY", L"CONN=User=Jane;Pwd=xY"},
    {"EqualsInsideQuotesIsNoName", L"\"odd=Name\"=v", L"\"odd=Name\"=v"},
    {"QuotedValueWithBlanksAndEquals", L"msg=\"a = B c\" x=Y", L"MSG=\"a = B c\" X=Y"},
    {"LogSwitchKeepsItsPath", L"/l*v \"C:\\Logs\\My Install.log\" -Passive", L"/L*V \"C:\\Logs\\My Install.log\" -PASSIVE"},
    {"WordWithoutNameKeepsItsLetters", L"/p Fix.msp {abcdef00-1111-2222-3333-444455556666}",
     L"/P Fix.msp {abcdef00-1111-2222-3333-444455556666}"},
    {"UnclosedQuoteRunsToTheEnd", L"path=\"C:\\a b x=y", L"PATH=\"C:\\a b x=y"},
};

INSTANTIATE_TEST_SUITE_P(Forms, MsiArgumentNames, testing::ValuesIn(kNames),
                         [](const testing::TestParamInfo<NamesCase>& info) { return std::string(info.param.name); });

}  // namespace
