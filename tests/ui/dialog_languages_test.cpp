// The dialogs in the languages of the resource library: their texts fit their controls, the
// controls lie within their dialog, right-to-left languages are mirrored with their own picture,
// and pictures of them are saved for a person to look at (<build>/screenshots/). The same tests
// run once more at 120, 144 and 192 dots per inch (in English, Arabic and Japanese; the download
// window in the languages it is pictured in), in programs started after the prefix's density was
// set; and a dialog moved to a monitor of another density lays itself out again.
#include "ui/BitmapPixels.h"
#include "ui/DownloadWindow.h"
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
#include "ui/CDownloadDialog.h"
#include "ui/CProgressDialog.h"
#include "ui/DownloadText.h"
#include "ui/PictureLibrary.h"
#include "ui/PointFont.h"
#include "ui/ProductName.h"
#include "ui/WindowLayout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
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

// A download as the window shows it at its widest: four digits in every number.
constexpr unsigned long long kMegabyte = 1024 * 1024;
const DownloadProgress kLongestProgress{1000 * kMegabyte, 1023 * kMegabyte, 1023 * 1024};
const wchar_t* const kDownloadItem = L"Vellacor Device Drivers 4.2";

// The languages whose download window is pictured, and checked at every density: the longest
// words (German, Finnish), right to left, East Asian.
const Language kDownloadPictured[] = {{1033, L"en"}, {7, L"de"},  {11, L"fi"},  {1, L"ar"},
                                      {13, L"he"},   {17, L"ja"}, {2052, L"zh"}};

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

const Language* downloadPictured(LANGID language)
{
    for (const Language& entry : kDownloadPictured) {
        if (entry.id == language) {
            return &entry;
        }
    }
    return nullptr;
}

// Every language in the main run; at another density, those the download window is pictured in.
std::vector<LANGID> downloadCheckedLanguages()
{
    if (densityRun() == 0) {
        return std::vector<LANGID>(std::begin(kAllLanguages), std::end(kAllLanguages));
    }
    std::vector<LANGID> languages;
    for (const Language& entry : kDownloadPictured) {
        languages.push_back(entry.id);
    }
    return languages;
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

// The picture's file: the dialog, the language, the build, the prefix, and the density when one is
// given (the density of the run by default, none in the main run).
std::wstring pictureName(const wchar_t* dialog, const std::wstring& tag, UINT density = densityRun())
{
    const char* prefix = std::getenv("SETUP_TEST_PREFIX");
    const std::wstring bits = sizeof(void*) == 8 ? L"x64" : L"x86";
    std::wstring prefixName = L"prefix";
    if (prefix != nullptr) {
        prefixName = std::wstring(prefix, prefix + std::strlen(prefix));
    }
    const std::wstring densityPart = density != 0 ? L"_" + std::to_wstring(density) + L"dpi" : L"";
    return uitest::screenshotDir() + dialog + L"_" + tag + L"_" + bits + L"_" + prefixName + densityPart + L".png";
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

// The download window's texts that need more room than their control has: the two lines, which
// would end in an ellipsis, and the Cancel button with a margin on either side.
std::wstring downloadTextsCutOff(HWND window)
{
    std::wstring clipped;
    for (const int id : {CDownloadDialog::kItemLineId, CDownloadDialog::kBytesLineId, CDownloadDialog::kCancelId}) {
        HWND control = GetDlgItem(window, id);
        RECT client;
        GetClientRect(control, &client);
        const int margin = id == CDownloadDialog::kCancelId ? 2 * GetSystemMetrics(SM_CXEDGE) + 4 : 0;
        const int needed = textExtent(control, DT_SINGLELINE | DT_NOPREFIX, 0).cx + margin;
        if (needed > client.right) {
            clipped += L" " + std::to_wstring(id) + L" needs " + std::to_wstring(needed) + L" of " +
                       std::to_wstring(client.right) + L" px";
        }
    }
    return clipped;
}

// The dialog's controls as the screen shows them, in z-order.
std::vector<RECT> controlRects(HWND dialog)
{
    std::vector<RECT> rects;
    for (HWND control = GetWindow(dialog, GW_CHILD); control != nullptr; control = GetWindow(control, GW_HWNDNEXT)) {
        rects.push_back(WindowLayout::screenRectInClient(dialog, control));
    }
    return rects;
}

// A dialog moved to a monitor of twice the screen's density (WM_DPICHANGED with the rectangle
// Windows suggests, twice the size) and back: where it went, and its controls before and after.
struct DensityMove {
    RECT suggested{};
    RECT moved{};
    std::vector<RECT> before;
    std::vector<RECT> after;
};

// Moves the dialog, which may belong to another thread of this program; `atDoubled` looks at it
// meanwhile.
DensityMove moveToDoubleDensityAndBack(HWND dialog, const std::function<void()>& atDoubled)
{
    const UINT dpi = static_cast<UINT>(screenDpi());
    DensityMove move;
    move.before = controlRects(dialog);
    RECT original;
    GetWindowRect(dialog, &original);
    move.suggested = RECT{original.left, original.top, original.left + 2 * (original.right - original.left),
                          original.top + 2 * (original.bottom - original.top)};
    SendMessageW(dialog, 0x02E0, MAKEWPARAM(2 * dpi, 2 * dpi), reinterpret_cast<LPARAM>(&move.suggested));
    GetWindowRect(dialog, &move.moved);
    atDoubled();
    SendMessageW(dialog, 0x02E0, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&original));
    move.after = controlRects(dialog);
    return move;
}

// The dialog went where Windows suggested, and its controls came back to their places.
void expectMovedAndBack(const DensityMove& move)
{
    EXPECT_TRUE(EqualRect(&move.moved, &move.suggested)) << "not where Windows suggested";
    ASSERT_EQ(move.before.size(), move.after.size());
    for (size_t i = 0; i < move.before.size(); ++i) {
        EXPECT_TRUE(EqualRect(&move.before[i], &move.after[i])) << "control " << i << " not back in its place";
    }
}

LOGFONTW fontOf(HWND control)
{
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font), &font);
    return font;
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

// The download window in every language (at another density, in those it is pictured in): the
// item's line and the bytes line in the language's words and units, each within its control as
// the Cancel button's text is, controls within the window, mirrored with right-to-left reading
// (and the lines in a right-to-left embedding) for Arabic and Hebrew. Pictures are saved at every
// density, the density in their names. The window is laid out alike in either prefix; the 32-bit
// prefix, whose windows are managed and slow to show, leaves the 36 languages to the 64-bit one.
TEST_F(DialogLanguages, DownloadWindowTextsFitAndPictures)
{
    SKIP_UNLESS_CONCURRENT_THREADS_RELIABLE();
    if (!testplatform::onWin64Prefix()) {
        GTEST_SKIP() << "every language is checked in the 64-bit prefix";
    }
    for (const LANGID language : downloadCheckedLanguages()) {
        SCOPED_TRACE(testing::Message() << "language " << language);
        uitest::setLanguage(language);
        const DownloadWording wording = DownloadWording::ofCurrentLanguage();
        CDlgManager manager;
        manager.beginDownload(ProductName(), kDownloadItem);
        const HWND window = downloadwindow::waitFor(ProductName()).window;
        ASSERT_NE(window, nullptr);
        manager.showDownloadProgress(kLongestProgress.done, kLongestProgress.total, kLongestProgress.bytesPerSecond);
        const bool mirrored = (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
        EXPECT_EQ(mirrored, rightToLeft(language));
        const auto shown = [mirrored](const std::wstring& line) {
            return mirrored ? CDownloadDialog::rightToLeftLine(line) : line;
        };
        EXPECT_TRUE(downloadwindow::showsBytesLine(window, shown(BytesLine(wording, kLongestProgress))));
        EXPECT_EQ(downloadwindow::itemLine(window), shown(ItemLine(wording, kDownloadItem)));
        EXPECT_NE(downloadwindow::itemLine(window).find(kDownloadItem), std::wstring::npos);
        EXPECT_EQ(windowText(GetDlgItem(window, IDCANCEL)), CLangUtilities::getInstance().LoadStr(101));
        for (const int id : {CDownloadDialog::kItemLineId, CDownloadDialog::kBytesLineId}) {
            EXPECT_EQ((GetWindowLongW(GetDlgItem(window, id), GWL_EXSTYLE) & WS_EX_RTLREADING) != 0, mirrored)
                << "reading order of " << id;
        }
        EXPECT_EQ(controlsOutside(window), L"") << "controls outside the window";
        if (windowsFonts()) {
            EXPECT_EQ(downloadTextsCutOff(window), L"") << "texts cut off";
        }
        if (const Language* pictured = downloadPictured(language)) {
            EXPECT_TRUE(saveWindowPicture(window, pictureName(L"download", pictured->tag, screenDpi())));
        }
        manager.endDownload();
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
        const int doubled = screenDpi() * 2;
        CDlgManager manager;
        DensityMove move;
        LOGFONTW text{}, headline{};
        std::wstring outside, clipped;
        const ModalAnswerer answerer(ModalAnswerer::steps({[&](HWND dialog) {
            move = moveToDoubleDensityAndBack(dialog, [&] {
                text = fontOf(GetDlgItem(dialog, 1015));
                headline = fontOf(GetDlgItem(dialog, 1013));
                outside = controlsOutside(dialog);
                clipped = clippedTexts(dialog, {1013, 1014, 1015, 1016}, 1001);
            });
            PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        }}));
        EXPECT_TRUE(manager.showInstallFinishedDialog());
        ASSERT_TRUE(answerer.done());
        EXPECT_EQ(text.lfHeight, PointFontHeight(85, doubled));
        EXPECT_EQ(headline.lfHeight, PointFontHeight(120, doubled));
        EXPECT_EQ(outside, L"") << "controls outside the dialog";
        if (windowsFonts()) {
            EXPECT_EQ(clipped, L"") << "texts cut off";
        }
        expectMovedAndBack(move);
    }
}

// The download window moved to a monitor of twice the density: its font twice as large, its texts
// still within their controls and the controls within it; moved back, laid out as before.
TEST_F(DialogLanguages, DownloadWindowFollowsAMoveToAnotherDensity)
{
    SKIP_UNLESS_CONCURRENT_THREADS_RELIABLE();
    for (const LANGID language : kDensityLanguages) {
        SCOPED_TRACE(testing::Message() << "language " << language);
        uitest::setLanguage(language);
        CDlgManager manager;
        manager.beginDownload(ProductName(), kDownloadItem);
        const HWND window = downloadwindow::waitFor(ProductName()).window;
        ASSERT_NE(window, nullptr);
        manager.showDownloadProgress(kLongestProgress.done, kLongestProgress.total, kLongestProgress.bytesPerSecond);
        const LOGFONTW before = fontOf(GetDlgItem(window, CDownloadDialog::kItemLineId));
        LOGFONTW doubled{};
        std::wstring outside, clipped;
        const DensityMove move = moveToDoubleDensityAndBack(window, [&] {
            doubled = fontOf(GetDlgItem(window, CDownloadDialog::kItemLineId));
            outside = controlsOutside(window);
            clipped = downloadTextsCutOff(window);
        });
        manager.endDownload();
        EXPECT_NEAR(doubled.lfHeight, 2 * before.lfHeight, 1);
        EXPECT_EQ(outside, L"") << "controls outside the window";
        if (windowsFonts()) {
            EXPECT_EQ(clipped, L"") << "texts cut off";
        }
        expectMovedAndBack(move);
    }
}

}  // namespace
