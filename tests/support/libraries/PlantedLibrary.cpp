// A library planted where a program might look for one of Windows' DLLs. Whatever process loads
// it leaves a file beside it, named as the library is with ".loaded" appended, that holds the
// path of that process's program. It exports nothing: it is never meant to work, only to be seen.
#include "base/ScopedHandle.h"

#include <windows.h>

namespace {

void recordLoad(HINSTANCE library)
{
    wchar_t path[MAX_PATH + 8] = {};
    const DWORD length = GetModuleFileNameW(library, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return;
    }
    lstrcatW(path, L".loaded");
    UniqueFile record(CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    wchar_t program[MAX_PATH] = {};
    const DWORD programLength = GetModuleFileNameW(nullptr, program, MAX_PATH);
    DWORD written = 0;
    if (record) {
        WriteFile(record.get(), program, programLength * sizeof(wchar_t), &written, nullptr);
    }
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE library, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        recordLoad(library);
    }
    return TRUE;
}
