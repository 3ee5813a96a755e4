// The item of bench/peer_speed.sh: a GUI program that does nothing but create the file its command
// line names (what a component's installer leaves for its detection to find), and exits with 0, so
// that what the three chains are timed for is their own cost of starting and awaiting it.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int)
{
    if (commandLine != nullptr && *commandLine != L'\0') {
        HANDLE file = CreateFileW(commandLine, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
        }
    }
    return 0;
}
