// Answers the questions of a running program the way a user in a hurry would: every dialog or
// message box that the program shows is photographed and its default button pressed.
//
//   answer.exe <program file name> <screenshot folder> <stop file> [settle ms]
//
// Watches the visible dialogs (class #32770) of every process whose image is named <program file
// name> (case-insensitive, e.g. Setup.exe); saves each one as <folder>\NN-<first words>.bmp, presses
// its default button, and prints one line per dialog. A dialog whose default button is Cancel is
// left alone (that is a progress window, not a question). Ends when <stop file> exists. Each dialog
// is given [settle ms] (default 1500) to paint itself before its picture is taken.
#include <windows.h>

#include <cstdio>
#include <cwctype>
#include <string>
#include <vector>

namespace {

std::wstring windowText(HWND window)
{
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, 1024);
    return text;
}

std::wstring className(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::wstring imageName(HWND window)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr) {
        return L"";
    }
    wchar_t path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    const BOOL ok = QueryFullProcessImageNameW(process, 0, path, &size);
    CloseHandle(process);
    if (!ok) {
        return L"";
    }
    const std::wstring full = path;
    return full.substr(full.find_last_of(L"\\/") + 1);
}

struct Button {
    int id;
    std::wstring caption;  // without '&'
    bool isDefault;        // BS_DEFPUSHBUTTON
};

struct Dialog {
    HWND window = nullptr;
    std::wstring caption;
    std::wstring text;             // the static texts, one per line
    std::vector<Button> buttons;   // the visible push buttons, in z-order
    int defaultId = 0;
    std::wstring defaultCaption;
};

BOOL CALLBACK collectChild(HWND child, LPARAM param)
{
    auto* dialog = reinterpret_cast<Dialog*>(param);
    const std::wstring cls = className(child);
    const std::wstring text = windowText(child);
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    if (_wcsicmp(cls.c_str(), L"Static") == 0 && !text.empty() && (style & WS_VISIBLE)) {
        dialog->text += (dialog->text.empty() ? L"" : L"\n") + text;
    }
    const LONG type = style & BS_TYPEMASK;
    if (_wcsicmp(cls.c_str(), L"Button") == 0 && (style & WS_VISIBLE) &&
        (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON)) {
        std::wstring label;
        for (wchar_t c : text) {
            if (c != L'&') label += c;
        }
        dialog->buttons.push_back(Button{GetDlgCtrlID(child), label, type == BS_DEFPUSHBUTTON});
    }
    return TRUE;
}

Dialog describe(HWND window)
{
    Dialog dialog;
    dialog.window = window;
    dialog.caption = windowText(window);
    EnumChildWindows(window, collectChild, reinterpret_cast<LPARAM>(&dialog));
    // The default button: the one the dialog names (when it is shown), else the one drawn as the
    // default, else the first one (message boxes keep hidden buttons of their other types).
    DWORD_PTR result = 0;
    int named = 0;
    if (SendMessageTimeoutW(window, DM_GETDEFID, 0, 0, SMTO_ABORTIFHUNG, 2000, &result) &&
        HIWORD(result) == DC_HASDEFID) {
        named = LOWORD(result);
    }
    const Button* chosen = nullptr;
    for (const Button& b : dialog.buttons) {
        if (b.id == named) chosen = &b;
    }
    for (const Button& b : dialog.buttons) {
        if (chosen == nullptr && b.isDefault) chosen = &b;
    }
    if (chosen == nullptr && !dialog.buttons.empty()) {
        chosen = &dialog.buttons.front();
    }
    if (chosen != nullptr) {
        dialog.defaultId = chosen->id;
        dialog.defaultCaption = chosen->caption;
    }
    return dialog;
}

struct Search {
    std::wstring program;
    const std::vector<HWND>* answered;
    HWND found = nullptr;
};

BOOL CALLBACK findDialog(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<Search*>(param);
    if (!IsWindowVisible(window) || className(window) != L"#32770") {
        return TRUE;
    }
    for (HWND done : *search->answered) {
        if (done == window) return TRUE;
    }
    if (_wcsicmp(imageName(window).c_str(), search->program.c_str()) != 0) {
        return TRUE;
    }
    search->found = window;
    return FALSE;
}

// Lower-case words of the text, joined by '-', for a file name.
std::wstring slug(const std::wstring& text, size_t maxWords)
{
    std::wstring out;
    size_t words = 0;
    bool inWord = false;
    for (wchar_t c : text) {
        if (std::iswalnum(c) && c < 128) {
            if (!inWord) {
                if (words == maxWords) break;
                if (!out.empty()) out += L'-';
                ++words;
            }
            out += static_cast<wchar_t>(std::towlower(c));
            inWord = true;
        } else {
            inWord = false;
        }
    }
    return out.empty() ? L"dialog" : out;
}

// The screen area of the window as a 24-bit BMP file.
bool saveWindowPicture(HWND window, const std::wstring& path)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    rect.left = rect.left < 0 ? 0 : rect.left;
    rect.top = rect.top < 0 ? 0 : rect.top;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) {
        return false;
    }
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY | CAPTUREBLT);
    SelectObject(memory, old);

    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = width;
    info.biHeight = height;  // bottom-up, as BMP files keep their rows
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    std::vector<BYTE> pixels(stride * static_cast<DWORD>(height));
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(), reinterpret_cast<BITMAPINFO*>(&info),
              DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);

    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42;  // "BM"
    header.bfOffBits = sizeof(header) + sizeof(info);
    header.bfSize = header.bfOffBits + static_cast<DWORD>(pixels.size());
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (file == nullptr) {
        return false;
    }
    fwrite(&header, sizeof(header), 1, file);
    fwrite(&info, sizeof(info), 1, file);
    fwrite(pixels.data(), 1, pixels.size(), file);
    fclose(file);
    return true;
}

bool waitGone(HWND window, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    while (IsWindow(window) && IsWindowVisible(window)) {
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(100);
    }
    return true;
}

std::string utf8(const std::wstring& text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string bytes(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &bytes[0], n, nullptr, nullptr);
    return bytes;
}

std::wstring oneLine(std::wstring text)
{
    for (auto& c : text) {
        if (c == L'\n' || c == L'\r') c = L' ';
    }
    return text;
}

// Photographs the dialog, presses its default button and waits for it to go.
void answer(const Dialog& first, int number, const std::wstring& folder, DWORD settleMs)
{
    Sleep(settleMs);  // let the dialog paint itself (the program may run under an emulator)
    const Dialog dialog = describe(first.window);
    wchar_t prefix[8];
    swprintf(prefix, 8, L"%02d-", number);
    const std::wstring name = prefix + slug(dialog.text, 6) + L".bmp";
    const bool saved = saveWindowPicture(dialog.window, folder + L"\\" + name);
    if (dialog.defaultId == IDCANCEL || dialog.defaultId == 0) {
        std::printf("dialog %02d: \"%s\" - %s (no default answer, left alone)\n", number, utf8(dialog.caption).c_str(),
                    utf8(oneLine(dialog.text)).c_str());
        std::fflush(stdout);
        return;
    }
    std::printf("dialog %02d: \"%s\" - %s\n           pressed \"%s\"%s%s\n", number, utf8(dialog.caption).c_str(),
                utf8(oneLine(dialog.text)).c_str(), utf8(dialog.defaultCaption).c_str(),
                saved ? ", picture " : "", saved ? utf8(name).c_str() : "");
    std::fflush(stdout);
    HWND button = GetDlgItem(dialog.window, dialog.defaultId);
    PostMessageW(button, BM_CLICK, 0, 0);
    if (!waitGone(dialog.window, 10000)) {
        // The click did not reach it (no focus on a bare X display): send the button's command.
        PostMessageW(dialog.window, WM_COMMAND, MAKEWPARAM(dialog.defaultId, BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
        waitGone(dialog.window, 20000);
    }
}

bool exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: answer.exe <program file name> <screenshot folder> <stop file> [settle ms]\n");
        return 2;
    }
    const DWORD settleMs = argc == 5 ? static_cast<DWORD>(_wtoi(argv[4])) : 1500;
    const std::wstring program = argv[1];
    const std::wstring folder = argv[2];
    const std::wstring stopFile = argv[3];
    CreateDirectoryW(folder.c_str(), nullptr);
    std::vector<HWND> answered;
    int number = 0;
    while (!exists(stopFile)) {
        Search search{program, &answered, nullptr};
        EnumWindows(findDialog, reinterpret_cast<LPARAM>(&search));
        if (search.found == nullptr) {
            Sleep(200);
            continue;
        }
        answered.push_back(search.found);
        answer(describe(search.found), ++number, folder, settleMs);
    }
    return 0;
}
