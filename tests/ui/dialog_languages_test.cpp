// The two dialogs in the languages of the resource library: their texts fit their controls, the
// controls lie within their dialog, right-to-left languages are mirrored with their own picture,
// and pictures of them are saved for a person to look at (<build>/screenshots/). The same tests
// run once more at 120, 144 and 192 dots per inch (in English, Arabic and Japanese), in programs
// started after the prefix's density was set; and a dialog moved to a monitor of another density
// lays itself out again.
#include "ui/BitmapPixels.h"
#include "ui/ModalAnswerer.h"
#include "ui/ProgressWindow.h"
#include "ui/UiTestEnvironment.h"
#include "ui/WindowShot.h"

#include "lang/CLangUtilities.h"
#include "support/Deadline.h"
#include "support/ProcessRun.h"
#include "support/TestFiles.h"
#include "support/TestPlatform.h"
#include "ui/CDlgManager.h"
#include "ui/CProgressDialog.h"
#include "ui/PictureLibrary.h"
#include "ui/PointFont.h"
#include "ui/ProductName.h"
#include "ui/WindowLayout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Language {
    LANGID id;
    const wchar_t* tag;
};

// The languages whose pictures are saved: Latin, right-to-left and East Asian scripts.
const Language kPictured[] = {{1033, L"en"}, {7, L"de"}, {1, L"ar"}, {17, L"ja"}, {2052, L"zh"}};

// Every language entry of the resource library.
const LANGID kAllLanguages[] = {1,    5,    6,    7,    8,    10,   11,   12,   13,   14,   16,   17,
                                19,   20,   21,   22,   24,   25,   27,   29,   30,   31,   33,   36,
                                37,   38,   39,   62,   1028, 1033, 1046, 2052, 2057, 2058, 3076, 3084};

// The languages checked at another density: left to right, right to left, East Asian.
const LANGID kDensityLanguages[] = {1033, 1, 17};

// The density a run at another density was started for (SETUP_TEST_DPI); 0 in the main run.
UINT densityRun()
{
    const char* dpi = std::getenv("SETUP_TEST_DPI");
    return dpi == nullptr ? 0 : static_cast<UINT>(std::atoi(dpi));
}

std::vector<LANGID> checkedLanguages()
{
    if (densityRun() != 0) {
        return std::vector<LANGID>(std::begin(kDensityLanguages), std::end(kDensityLanguages));
    }
    return std::vector<LANGID>(std::begin(kAllLanguages), std::end(kAllLanguages));
}

bool pictured(LANGID language)
{
    if (densityRun() != 0) {
        return true;
    }
    for (const Language& entry : kPictured) {
        if (entry.id == language) {
            return true;
        }
    }
    return false;
}

std::wstring tagOf(LANGID language)
{
    for (const Language& entry : kPictured) {
        if (entry.id == language) {
            return entry.tag;
        }
    }
    return std::to_wstring(language);
}

int screenDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

bool rightToLeft(LANGID language)
{
    const LANGID primary = PRIMARYLANGID(language);
    return primary == LANG_ARABIC || primary == LANG_HEBREW;
}

std::wstring pictureName(const wchar_t* dialog, const std::wstring& tag)
{
    const char* prefix = std::getenv("SETUP_TEST_PREFIX");
    const std::wstring bits = sizeof(void*) == 8 ? L"x64" : L"x86";
    std::wstring prefixName = L"prefix";
    if (prefix != nullptr) {
        prefixName = std::wstring(prefix, prefix + std::strlen(prefix));
    }
    const std::wstring density = densityRun() != 0 ? L"_" + std::to_wstring(densityRun()) + L"dpi" : L"";
    return uitest::screenshotDir() + dialog + L"_" + tag + L"_" + bits + L"_" + prefixName + density + L".png";
}

std::wstring windowText(HWND window)
{
    wchar_t buffer[1024] = {};
    GetWindowTextW(window, buffer, 1024);
    return buffer;
}

// The size the control's text takes in the control's font, broken into lines at its width.
SIZE textExtent(HWND control, UINT format, int width)
{
    HDC dc = GetDC(control);
    HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT rect{0, 0, width, 0};
    const std::wstring text = windowText(control);
    DrawTextW(dc, text.c_str(), -1, &rect, format | DT_CALCRECT);
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

// Texts that need more room than their control has, described for the failure message.
std::wstring clippedTexts(HWND dialog, const std::vector<int>& paragraphs, int checkBox)
{
    std::wstring clipped;
    for (const int id : paragraphs) {
        HWND control = GetDlgItem(dialog, id);
        RECT client;
        GetClientRect(control, &client);
        const SIZE needed = textExtent(control, DT_WORDBREAK | DT_NOPREFIX, client.right);
        if (needed.cy > client.bottom || needed.cx > client.right) {
            clipped += L" " + std::to_wstring(id) + L" needs " + std::to_wstring(needed.cy) + L" of " +
                       std::to_wstring(client.bottom) + L" px";
        }
    }
    if (checkBox != 0) {
        HWND control = GetDlgItem(dialog, checkBox);
        RECT client;
        GetClientRect(control, &client);
        const int box = GetSystemMetrics(SM_CXMENUCHECK) + 4;
        const SIZE needed = textExtent(control, DT_WORDBREAK | DT_NOPREFIX, client.right - box);
        if (needed.cy > client.bottom) {
            clipped += L" check box needs " + std::to_wstring(needed.cy) + L" of " + std::to_wstring(client.bottom) + L" px";
        }
    }
    return clipped;
}

// Visible controls that reach beyond the dialog's client area, described for the failure message.
// An etched separator line is drawn from edge to edge and may run off them.
std::wstring controlsOutside(HWND dialog)
{
    RECT client;
    GetClientRect(dialog, &client);
    std::wstring outside;
    for (HWND control = GetWindow(dialog, GW_CHILD); control != nullptr; control = GetWindow(control, GW_HWNDNEXT)) {
        wchar_t className[16] = {};
        GetClassNameW(control, className, 16);
        const bool separator = _wcsicmp(className, L"Static") == 0 &&
                               (GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK) == SS_ETCHEDHORZ;
        if (!IsWindowVisible(control) || separator) {
            continue;
        }
        const RECT rect = WindowLayout::screenRectInClient(dialog, control);
        if (rect.left < 0 || rect.top < 0 || rect.right > client.right || rect.bottom > client.bottom) {
            outside += L" " + std::to_wstring(GetDlgCtrlID(control)) + L" at " + std::to_wstring(rect.left) + L"," +
                       std::to_wstring(rect.top) + L"-" + std::to_wstring(rect.right) + L"," +
                       std::to_wstring(rect.bottom) + L" of " + std::to_wstring(client.right) + L"x" +
                       std::to_wstring(client.bottom);
        }
    }
    return outside;
}

// Whether the prefix draws with the fonts of Windows: Wine's Tahoma for "MS Shell Dlg" (with
// fonts for other scripts linked to it). Without them, measured sizes tell nothing.
bool windowsFonts()
{
    LOGFONTW font{};
    font.lfHeight = -11;
    wcscpy(font.lfFaceName, L"Tahoma");
    HFONT tahoma = CreateFontIndirectW(&font);
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, tahoma);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    DeleteObject(tahoma);
    return std::wstring(face) == L"Tahoma";
}

// Thai writes no spaces between words: Windows breaks its lines with a dictionary, Wine's
// DrawText only at spaces, so on Wine a long Thai phrase cannot wrap.
bool breaksLinesLikeWindows(LANGID language)
{
    return PRIMARYLANGID(language) != LANG_THAI;
}

class DialogLanguages : public uitest::UiTest {
protected:
    void SetUp() override
    {
        uitest::UiTest::SetUp();
        if (densityRun() != 0) {
            ASSERT_EQ(screenDpi(), static_cast<int>(densityRun())) << "the prefix's density did not take effect";
        }
    }
};

// The finish dialog in every language: texts within their controls, controls within the dialog,
// mirrored with picture 112 for Arabic and Hebrew, picture 1008 for the others.
TEST_F(DialogLanguages, FinishDialogTextsFitAndRightToLeftIsMirrored)
{
    const PictureLibrary pictures;
    const std::vector<uint32_t> leftToRight = bitmapPixels(pictures.bitmap(PictureLibrary::kFinishPicture).get());
    const std::vector<uint32_t> mirroredPicture =
        bitmapPixels(pictures.bitmap(PictureLibrary::kFinishPictureRightToLeft).get());
    ASSERT_FALSE(leftToRight.empty());
    ASSERT_NE(leftToRight, mirroredPicture);

    for (const LANGID language : checkedLanguages()) {
        SCOPED_TRACE(testing::Message() << "language " << language);
        uitest::setLanguage(language);
        CDlgManager manager;
        bool mirrored = false;
        std::vector<uint32_t> shownPicture;
        std::wstring clipped, outside;
        const ModalAnswerer answerer(ModalAnswerer::steps({[&](HWND dialog) {
            mirrored = (GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
            shownPicture = bitmapPixels(reinterpret_cast<HBITMAP>(SendDlgItemMessageW(dialog, 1008, STM_GETIMAGE, IMAGE_BITMAP, 0)));
            clipped = clippedTexts(dialog, {1013, 1014, 1015, 1016}, 1001);
            outside = controlsOutside(dialog);
            PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        }}));
        EXPECT_TRUE(manager.showInstallFinishedDialog());
        ASSERT_TRUE(answerer.done());
        EXPECT_EQ(mirrored, rightToLeft(language));
        EXPECT_TRUE(shownPicture == (rightToLeft(language) ? mirroredPicture : leftToRight)) << "wrong picture";
        EXPECT_EQ(outside, L"") << "controls outside the dialog";
        if (windowsFonts() && breaksLinesLikeWindows(language)) {
            EXPECT_EQ(clipped, L"") << "texts cut off";
        }
    }
}

TEST_F(DialogLanguages, FinishDialogPictures)
{
    for (const LANGID language : checkedLanguages()) {
        if (!pictured(language)) {
            continue;
        }
        uitest::setLanguage(language);
        CDlgManager manager;
        bool saved = false;
        const ModalAnswerer answerer(ModalAnswerer::steps({[&](HWND dialog) {
            saved = saveWindowPicture(dialog, pictureName(L"finish", tagOf(language)));
            PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        }}));
        EXPECT_TRUE(manager.showInstallFinishedDialog());
        ASSERT_TRUE(answerer.done());
        EXPECT_TRUE(saved) << "no picture of the finish dialog in " << language;
    }
}

// The progress dialog in every language: its text line holds the localised text, mirrored for
// Arabic and Hebrew, and its controls lie within it. Pictures are saved for the languages above.
TEST_F(DialogLanguages, ProgressDialogTextFitsAndPictures)
{
    SKIP_UNLESS_CONCURRENT_THREADS_RELIABLE();
    for (const LANGID language : checkedLanguages()) {
        SCOPED_TRACE(testing::Message() << "language " << language);
        uitest::setLanguage(language);
        const std::wstring text = CLangUtilities::getInstance().LoadStr(146);
        CProgressDialog dialog;
        dialog.setStartPosition(40);
        dialog.ShowDialog(ProductName(), text, 1001);
        const HWND window = progresswindow::waitFor(ProductName());
        ASSERT_NE(window, nullptr);
        waitUntil([&] { return progresswindow::barPosition(window) == 40; }, 5000);
        EXPECT_EQ(progresswindow::text(window), text);
        EXPECT_EQ((GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0, rightToLeft(language));
        EXPECT_EQ(controlsOutside(window), L"") << "controls outside the dialog";
        HWND line = GetDlgItem(window, 1006);
        RECT client;
        SendMessageW(line, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&client));
        if (windowsFonts()) {
            EXPECT_LE(textExtent(line, DT_SINGLELINE | DT_NOPREFIX, 0).cx, client.right - client.left) << "text cut off";
        }
        if (pictured(language)) {
            EXPECT_TRUE(saveWindowPicture(window, pictureName(L"progress", tagOf(language))));
        }
        dialog.CloseDialog();
    }
}

// The prefix's density (HKCU\Control Panel\Desktop, LogPixels) for the programs started while
// the object lives; the one before afterwards.
class PrefixDensity {
public:
    explicit PrefixDensity(DWORD dpi)
    {
        RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                        &key_, nullptr);
        DWORD size = sizeof(before_);
        had_ = RegQueryValueExW(key_, kValue, nullptr, nullptr, reinterpret_cast<BYTE*>(&before_), &size) ==
               ERROR_SUCCESS;
        RegSetValueExW(key_, kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof(dpi));
    }
    ~PrefixDensity()
    {
        if (had_) {
            RegSetValueExW(key_, kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&before_), sizeof(before_));
        } else {
            RegDeleteValueW(key_, kValue);
        }
        RegCloseKey(key_);
    }
    PrefixDensity(const PrefixDensity&) = delete;
    PrefixDensity& operator=(const PrefixDensity&) = delete;

private:
    static constexpr const wchar_t* kValue = L"LogPixels";
    HKEY key_ = nullptr;
    DWORD before_ = 0;
    bool had_ = false;
};

// The tests above once more in a program of their own at each further density.
TEST(DialogDensities, LayoutHoldsAt120144And192DotsPerInch)
{
    if (densityRun() != 0) {
        GTEST_SKIP() << "already a run at " << densityRun() << " dots per inch";
    }
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    for (const DWORD dpi : {120u, 144u, 192u}) {
        SCOPED_TRACE(testing::Message() << dpi << " dots per inch");
        const std::wstring report = testfiles::binDir() + L"..\\ui_" + std::to_wstring(dpi) + L"dpi.xml";
        DeleteFileW(report.c_str());
        const PrefixDensity density(dpi);
        SetEnvironmentVariableW(L"SETUP_TEST_DPI", std::to_wstring(dpi).c_str());
        ProcessRun run(self, L"--gtest_filter=DialogLanguages.*-*AnotherDensity --gtest_output=xml:\"" + report + L"\"");
        const DWORD code = run.wait(1800000);
        SetEnvironmentVariableW(L"SETUP_TEST_DPI", nullptr);
        EXPECT_EQ(code, 0u) << testfiles::readBytes(report);
    }
}

// A dialog moved to a monitor of twice the density (WM_DPICHANGED with Windows' suggested
// rectangle) lays itself out for it, fonts included, and moved back it is laid out as before.
TEST_F(DialogLanguages, FinishDialogFollowsAMoveToAnotherDensity)
{
    for (const LANGID language : kDensityLanguages) {
        SCOPED_TRACE(testing::Message() << "language " << language);
        uitest::setLanguage(language);
        const int dpi = screenDpi();
        const int doubled = dpi * 2;
        CDlgManager manager;
        RECT moved{}, suggested{};
        LOGFONTW text{}, headline{};
        std::wstring outside, clipped;
        std::vector<RECT> before, after;
        const ModalAnswerer answerer(ModalAnswerer::steps({[&](HWND dialog) {
            const auto layout = [dialog] {
                std::vector<RECT> rects;
                for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
                    rects.push_back(WindowLayout::screenRectInClient(dialog, c));
                }
                return rects;
            };
            before = layout();
            RECT original;
            GetWindowRect(dialog, &original);
            suggested = RECT{original.left, original.top, original.left + 2 * (original.right - original.left),
                             original.top + 2 * (original.bottom - original.top)};
            SendMessageW(dialog, 0x02E0, MAKEWPARAM(doubled, doubled), reinterpret_cast<LPARAM>(&suggested));
            GetWindowRect(dialog, &moved);
            GetObjectW(reinterpret_cast<HFONT>(SendDlgItemMessageW(dialog, 1015, WM_GETFONT, 0, 0)), sizeof(text), &text);
            GetObjectW(reinterpret_cast<HFONT>(SendDlgItemMessageW(dialog, 1013, WM_GETFONT, 0, 0)), sizeof(headline),
                       &headline);
            outside = controlsOutside(dialog);
            clipped = clippedTexts(dialog, {1013, 1014, 1015, 1016}, 1001);
            SendMessageW(dialog, 0x02E0, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&original));
            after = layout();
            PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        }}));
        EXPECT_TRUE(manager.showInstallFinishedDialog());
        ASSERT_TRUE(answerer.done());
        EXPECT_TRUE(EqualRect(&moved, &suggested)) << "not where Windows suggested";
        EXPECT_EQ(text.lfHeight, PointFontHeight(85, doubled));
        EXPECT_EQ(headline.lfHeight, PointFontHeight(120, doubled));
        EXPECT_EQ(outside, L"") << "controls outside the dialog";
        if (windowsFonts()) {
            EXPECT_EQ(clipped, L"") << "texts cut off";
        }
        ASSERT_EQ(before.size(), after.size());
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_TRUE(EqualRect(&before[i], &after[i])) << "control " << i << " not back in its place";
        }
    }
}

}  // namespace
