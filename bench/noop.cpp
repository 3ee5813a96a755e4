// The item of bench/peer_speed.sh: a GUI program that does nothing and exits with 0, so that what
// the three chains are timed for is their own cost of starting and awaiting it.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return 0;
}
