// Dialog templates 104 (finish dialog), 146 (progress dialog) and 147 (download window) of Ombrisk.dll.
#include "resource_library.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace resource_library;

// One control as the template should hold it; layout compares all these fields as text.
struct ExpectedItem {
    DWORD id;
    const wchar_t* windowClass;
    const wchar_t* title;
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;
};

// The header fields missing here, such as version, signature, position, menu, class and italic,
// are filled in or left at Dialog's defaults by layout(const ExpectedDialog&).
struct ExpectedDialog {
    WORD id;
    DWORD style;
    DWORD exStyle;  // left-to-right entries
    short cx, cy;
    const wchar_t* title;
    WORD pointSize;
    WORD weight;
    BYTE charset;
    const wchar_t* typeface;
    std::vector<ExpectedItem> items;
};

const ExpectedDialog kFinishDialog = {
    104, 0x80C800C0, 0, 333, 218, L"Dialog", 8, 0, 0, L"MS Sans Serif",
    {
        {1003, L"button", L"[Finish]", 0x50010001, 0, 268, 199, 59, 14},
        {1001, L"button", L"[Show the readme file]", 0x50012003, 0x20, 125, 100, 111, 15},
        {1009, L"static", L"", 0x50000010, 0x00020000, 0, 192, 333, 1},
        {1008, L"static", L"", 0x5000000E, 0, 0, -1, 20, 20},
        {1013, L"static", L"[[ProductName] has been successfully installed.]", 0x50020000, 0x20, 118, 18, 204, 55},
        {1014, L"static", L"[Next Step:]", 0x50020000, 0, 118, 73, 204, 18},
        {1015, L"static",
         L"[For help on connecting your phone to your computer use the How to connect guide in the Tolvane.]",
         0x50020000, 0x20, 118, 133, 204, 31},
        {1016, L"static", L"[Click Finish to exit the wizard.]", 0x50020000, 0x20, 118, 164, 204, 25},
    },
};

const ExpectedDialog kProgressDialog = {
    146, 0x10C002C9, 0x00000008, 250, 54, L"", 8, 400, 1, L"MS Shell Dlg",
    {
        {1000, L"msctls_progress32", L"", 0x50800000, 0, 7, 33, 236, 14},
        {1006, L"edit", L"", 0x50000880, 0x20, 32, 19, 211, 12},
        {1001, L"static", L"#128", 0x50000003, 0, 7, 7, 20, 20},
    },
};

// No system menu; the two lines cut off with an ellipsis, and "&" in an item's name shown as it is.
const ExpectedDialog kDownloadDialog = {
    147, 0x80C002C8, 0x00000008, 320, 55, L"", 8, 400, 1, L"MS Shell Dlg",
    {
        {1010, L"static", L"", 0x50004080, 0, 7, 7, 306, 8},
        {1000, L"msctls_progress32", L"", 0x50800000, 0, 7, 19, 306, 10},
        {1011, L"static", L"", 0x50004080, 0, 7, 37, 242, 8},
        {IDCANCEL, L"button", L"[Cancel]", 0x50010000, 0, 256, 34, 57, 14},
    },
};

// Every template test walks this list, so a template added here is checked in English and in every
// language.
const ExpectedDialog* const kDialogs[] = {&kFinishDialog, &kProgressDialog, &kDownloadDialog};

// Lets class names match regardless of case, so "Button" and "button" compare equal.
std::wstring lower(std::wstring text)
{
    for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
    return text;
}

// Everything of a template but its extended style, one control per line.
std::string layout(const Dialog& d)
{
    // Ids, styles and help ids print in hex, geometry in decimal. The extended style is left out
    // so that a right-to-left language's template can still match the English text, with exStyle
    // compared on its own.
    std::ostringstream out;
    out << std::hex << "version " << d.version << " signature " << d.signature << " help " << d.helpId << " style "
        << d.style << std::dec << " at " << d.x << "," << d.y << " size " << d.cx << "x" << d.cy << " menu '"
        << utf8(d.menu) << "' class '" << utf8(d.windowClass) << "' title '" << utf8(d.title) << "' font "
        << d.pointSize << " " << d.weight << " " << int(d.italic) << " " << int(d.charset) << " '"
        << utf8(d.typeface) << "'\n";
    // extraCount is printed too; an expected item leaves it at its default, so any extra creation
    // data shows up as a difference.
    for (const DialogItem& i : d.items) {
        out << "  " << i.id << " " << utf8(lower(i.windowClass)) << " '" << utf8(i.title) << "'" << std::hex
            << " style " << i.style << " ex " << i.exStyle << " help " << i.helpId << std::dec << " rect " << i.x
            << "," << i.y << "," << i.cx << "," << i.cy << " extra " << i.extraCount << "\n";
    }
    return out.str();
}

// Turns the expectation into a Dialog and formats it with the same function, so a mismatch shows
// as a difference between two lines of text.
std::string layout(const ExpectedDialog& e)
{
    Dialog d;
    // The version and signature of an extended dialog template, which loadDialog requires.
    d.version = 1;
    d.signature = 0xFFFF;
    d.style = e.style;
    d.cx = e.cx;
    d.cy = e.cy;
    d.title = e.title;
    d.pointSize = e.pointSize;
    d.weight = e.weight;
    d.charset = e.charset;
    d.typeface = e.typeface;
    for (const ExpectedItem& x : e.items) {
        DialogItem i;
        i.id = x.id;
        i.windowClass = x.windowClass;
        i.title = x.title;
        i.style = x.style;
        i.exStyle = x.exStyle;
        i.x = x.x;
        i.y = x.y;
        i.cx = x.cx;
        i.cy = x.cy;
        d.items.push_back(i);
    }
    return layout(d);
}

class OmbriskDialogs : public ::testing::Test {
protected:
    DataModule library_{L"Ombrisk.dll"};

    // Every test needs the library; a failed load stops the test and reports the loader's error.
    void SetUp() override { ASSERT_NE(library_.get(), nullptr) << "Ombrisk.dll not loaded, error " << library_.error(); }
};

TEST_F(OmbriskDialogs, EveryTemplateExistsInAllLanguages)
{
    // Type 5 is the dialog resource type: exactly these three templates must exist, each in every
    // language of allLanguageIds.
    EXPECT_EQ(resourceNames(library_.get(), MAKEINTRESOURCEW(5)), (std::set<ULONG_PTR>{104, 146, 147}));
    for (WORD id : {104, 146, 147})
        EXPECT_EQ(resourceLanguages(library_.get(), MAKEINTRESOURCEW(5), MAKEINTRESOURCEW(id)), allLanguageIds())
            << "dialog " << id;
}

TEST_F(OmbriskDialogs, EnglishTemplatesHaveTheirControlsStylesAndRectangles)
{
    for (const ExpectedDialog* expected : kDialogs) {
        std::optional<Dialog> dialog = loadDialog(library_.get(), expected->id, kEnglishUS);
        ASSERT_TRUE(dialog.has_value()) << "dialog " << expected->id << " missing or not an extended template";
        // A mismatch prints both layouts, so the differing control line is easy to find.
        EXPECT_EQ(layout(*dialog), layout(*expected)) << "dialog " << expected->id;
        // Compared separately because layout leaves the extended style out.
        EXPECT_EQ(dialog->exStyle, expected->exStyle) << "dialog " << expected->id;
    }
}

class OmbriskLanguageDialogs : public ::testing::TestWithParam<Language> {
protected:
    DataModule library_{L"Ombrisk.dll"};

    void SetUp() override { ASSERT_NE(library_.get(), nullptr) << "Ombrisk.dll not loaded, error " << library_.error(); }
};

// Every language has the English controls, identifiers, texts and rectangles;
// only Arabic and Hebrew add the right-to-left layout.
TEST_P(OmbriskLanguageDialogs, MatchEnglishAndMirrorOnlyRightToLeftLanguages)
{
    for (const ExpectedDialog* expected : kDialogs) {
        std::optional<Dialog> english = loadDialog(library_.get(), expected->id, kEnglishUS);
        std::optional<Dialog> dialog = loadDialog(library_.get(), expected->id, GetParam().id);
        ASSERT_TRUE(english && dialog) << "dialog " << expected->id;
        // Compared with the loaded English template rather than the expectation, so the expected
        // values live in one place.
        EXPECT_EQ(layout(*dialog), layout(*english)) << "dialog " << expected->id;
        // The expected exStyle gains WS_EX_LAYOUTRTL only for languages marked rightToLeft, for
        // example 0x00000008 | WS_EX_LAYOUTRTL for the progress dialog in Arabic.
        const DWORD layoutStyle = GetParam().rightToLeft ? WS_EX_LAYOUTRTL : 0;
        EXPECT_EQ(dialog->exStyle, expected->exStyle | layoutStyle) << std::hex << "dialog " << expected->id;
    }
}

// Each instance is named after its language's name field.
INSTANTIATE_TEST_SUITE_P(AllLanguages, OmbriskLanguageDialogs, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<Language>& info) { return std::string(info.param.name); });

}  // namespace
