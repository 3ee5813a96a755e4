/*
 * Builds and runs the modal dialog shown at the end of an installation. OnInitDialog binds the
 * controls, loads the icon and the background picture, makes the two fonts for the window's DPI
 * and sets the localised texts, then shows the window on top in the centre. Finish opens the
 * program and then the readme beside the install location read from the registry, each only when
 * its check box is ticked and the setup file names it, then ends the dialog with IDOK; Cancel,
 * Escape and closing the window end it with IDCANCEL. A DPI change remakes the fonts and sets the
 * stored picture height back to -1.
 */
#include "ui/CInstallFinishDialog.h"

#include "lang/StringIds.h"
#include "lang/CLangUtilities.h"
#include "log/CLog.h"
#include "log/Format.h"
#include "registry/CRegistryUtils.h"
#include "setupfile/CFileParser.h"
#include "ui/PictureLibrary.h"
#include "ui/PointFont.h"
#include "ui/ProductName.h"
#include "ui/WindowLayout.h"

#include <shellapi.h>

#include <utility>

namespace {

void setFont(HWND control, const UniqueFont& font)
{
    // TRUE asks the control to redraw with the new font; the font stays in the dialog's member, so
    // it must stay alive as long as the control uses it.
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
}

}  // namespace

CInstallFinishDialog::CInstallFinishDialog(HWND /*parent*/)
    : langUtils(&CLangUtilities::getInstance())
{
    SETUP_LOG(L"CInstallFinishDialog::CInstallFinishDialog", L"Created");
}

CInstallFinishDialog::~CInstallFinishDialog()
{
    SETUP_LOG(L"CInstallFinishDialog::~CInstallFinishDialog", L"Destroyed");
}

INT_PTR CInstallFinishDialog::DoModal()
{
    return runModal(kTemplateId);
}

BOOL CInstallFinishDialog::OnInitDialog()
{
    bindControls();
    loadPictures();
    makeFonts();
    setTexts();
    WindowLayout::showTopmostCentred(window());
    return TRUE;
}

void CInstallFinishDialog::makeFonts()
{
    // Both fonts depend on dpi(), which is why onDpiChanged calls this again.
    textFont = CreatePointFont(85, L"Verdana", dpi());
    headlineFont = CreatePointFont(120, L"Verdana", dpi());
}

void CInstallFinishDialog::setFonts()
{
    setFont(headlineStatic, headlineFont);
    for (HWND control : {nextStepStatic, helpStatic, closingStatic, readmeCheckBox, runProgramCheckBox, finishButton}) {
        setFont(control, textFont);
    }
}

void CInstallFinishDialog::onDpiChanged()
{
    // The fonts in use stay alive until the controls have the new ones.
    const UniqueFont previousText = std::move(textFont);
    const UniqueFont previousHeadline = std::move(headlineFont);
    makeFonts();
    setFonts();
    pictureHeight_ = -1;
}

void CInstallFinishDialog::bindControls()
{
    pictureStatic = item(kPictureId);
    readmeCheckBox = item(kReadmeCheckBoxId);
    finishButton = item(kFinishButtonId);
    headlineStatic = item(kHeadlineId);
    nextStepStatic = item(kNextStepId);
    helpStatic = item(kHelpId);
    closingStatic = item(kClosingId);
    // Mirroring is read from the window's extended style; in a mirrored dialog the text controls
    // also get right-to-left reading.
    mirrored_ = (GetWindowLongW(window(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    pictureHeight_ = -1;
    if (mirrored_) {
        for (HWND control : {headlineStatic, nextStepStatic, helpStatic, closingStatic, readmeCheckBox, finishButton}) {
            WindowLayout::readRightToLeft(control);
        }
    }
}

void CInstallFinishDialog::loadPictures()
{
    const wchar_t* const fn = L"CInstallFinishDialog::OnInitDialog";
    // The library lives only for this method: the icon and bitmap taken from it are kept in
    // members. When it cannot be loaded the dialog still runs, without icon and picture.
    const PictureLibrary pictures;
    if (!pictures.loaded()) {
        SETUP_LOGF(fn, L"ERROR: Failed to load Pictavo.dll, errCode: %d", static_cast<int>(pictures.loadError()));
        return;
    }
    icon_ = pictures.icon(PictureLibrary::kDialogIcon);
    SendMessageW(window(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_.get()));
    // A right-to-left language gets its own picture, since the dialog paints the picture
    // unmirrored.
    const unsigned pictureId =
        langUtils->isRTL() ? PictureLibrary::kFinishPictureRightToLeft : PictureLibrary::kFinishPicture;
    backgroundBitmap = pictures.bitmap(pictureId);
    if (!backgroundBitmap) {
        SETUP_LOG(fn, L"ERROR: Failed to load installation finish dialog background picture ...");
        return;
    }
    SendMessageW(pictureStatic, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(backgroundBitmap.get()));
    // The control holds the picture; the dialog paints it, stretched over the area above the
    // separator and unmirrored. Painted by the control itself it would lie in its natural size
    // over the texts and the check box, and mirrored once more in a right-to-left dialog.
    ShowWindow(pictureStatic, SW_HIDE);
}

void CInstallFinishDialog::setTexts()
{
    SetWindowTextW(window(), ProductName().c_str());
    setFonts();
    SetWindowTextW(headlineStatic, FillProductName(langUtils->LoadStr(stringid::kFinishHeadline)).c_str());
    const std::pair<HWND, unsigned> paragraphs[] = {
        {nextStepStatic, stringid::kNextStep}, {helpStatic, stringid::kHelp}, {closingStatic, stringid::kClosing}};
    for (const auto& paragraph : paragraphs) {
        SetWindowTextW(paragraph.first, langUtils->LoadStr(paragraph.second).c_str());
    }
    // The readme box starts clear and the run-program box ticked.
    prepareCheckBox(readmeCheckBox, stringid::kShowReadme, false);
    prepareCheckBox(runProgramCheckBox, stringid::kLaunchProgram, true);
    SetWindowTextW(finishButton, langUtils->LoadStr(stringid::kFinish).c_str());
}

void CInstallFinishDialog::prepareCheckBox(HWND checkBox, unsigned textId, bool tick)
{
    // BS_AUTOCHECKBOX makes the box toggle its own tick on each click, so ticked reads the
    // person's choice when Finish is pressed.
    SendMessageW(checkBox, BM_SETSTYLE, BS_AUTOCHECKBOX, TRUE);
    SendMessageW(checkBox, BM_SETCHECK, tick ? BST_CHECKED : BST_UNCHECKED, 0);
    SetWindowTextW(checkBox, langUtils->LoadStr(textId).c_str());
}

bool CInstallFinishDialog::ticked(HWND checkBox) const
{
    // A null control reads as not ticked, so nothing is opened for it.
    return checkBox != nullptr && SendMessageW(checkBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool CInstallFinishDialog::onMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& answer)
{
    switch (message) {
    case WM_COMMAND:
        // Only a click counts; other notifications from the Finish button are passed on.
        if (LOWORD(wParam) == kFinishButtonId && HIWORD(wParam) == BN_CLICKED) {
            OnFinishClick();
            answer = TRUE;
            return true;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            endDialog(IDCANCEL);
            answer = TRUE;
            return true;
        }
        return false;
    case WM_CLOSE:
        endDialog(IDCANCEL);
        answer = TRUE;
        return true;
    // The dialog paints its background and answers the static controls' colours itself, in keeping
    // with the hidden picture control in loadPictures.
    case WM_ERASEBKGND:
        answer = OnEraseBkgnd(reinterpret_cast<HDC>(wParam));
        return true;
    case WM_CTLCOLORSTATIC:
        answer = reinterpret_cast<INT_PTR>(OnCtlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
        return true;
    default:
        return false;
    }
}

void CInstallFinishDialog::OnFinishClick()
{
    const wchar_t* const fn = L"CInstallFinishDialog::OnFinishClick";
    const std::wstring location = CRegistryUtils::getInstance().GetInstallLocationValue();
    // Without a location nothing is opened, but the dialog still ends with IDOK.
    if (location.empty()) {
        SETUP_LOG(fn, L"ERROR: Install location is not found!");
    } else {
        SETUP_LOGF(fn, L"Install location is found: %s", location.c_str());
        if (ticked(runProgramCheckBox)) {
            SETUP_LOG(fn, L"Run program checkbox is set");
            openBeside(location, L"application_file", L"ERROR: Application file name is empty!");
        }
        if (ticked(readmeCheckBox)) {
            SETUP_LOG(fn, L"Readme file checkbox is set");
            openBeside(location, L"readme_file", L"ERROR: Readme file name is empty!");
        }
    }
    endDialog(IDOK);
}

void CInstallFinishDialog::openBeside(const std::wstring& location, const wchar_t* settingName, const wchar_t* emptyLine)
{
    // The setting names a file inside the install location: a location C:\App with the name
    // app.exe opens C:\App\app.exe. An empty name is logged under OnFinishClick's name and nothing
    // opens.
    const std::wstring fileName = CFileParser::getInstance().GetSetting(settingName);
    if (fileName.empty()) {
        SETUP_LOG(L"CInstallFinishDialog::OnFinishClick", emptyLine);
        return;
    }
    ExecFileWithAssociatedProgram(location + L"\\" + fileName);
}

void CInstallFinishDialog::ExecFileWithAssociatedProgram(const std::wstring& path)
{
    const wchar_t* const fn = L"CInstallFinishDialog::ExecFileWithAssociatedProgram";
    SETUP_LOGF(fn, L"Executing file: %s", path.c_str());
    const INT_PTR result =
        reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW gives a value above 32 on success and an error code of 32 or less otherwise; a
    // missing file gets its own log line.
    if (result == ERROR_FILE_NOT_FOUND) {
        SETUP_LOGF(fn, L"ERROR: The specified file was not found: %s", path.c_str());
    } else if (result <= 32) {
        SETUP_LOGF(fn, L"ERROR: Error code (%d)", static_cast<int>(result));
    } else {
        SETUP_LOG(fn, L"File executed successfully");
    }
}
