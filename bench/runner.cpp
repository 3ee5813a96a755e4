// The direct side of bench/sequence_speed.sh: starts one command line N times, one after the other,
// the way Setup starts an item (CreateProcessW without application name, wait, exit code), and
// writes into <result file> the milliseconds from its own start to the end of the last one, then the
// milliseconds of each start (from CreateProcessW to its handles closed), one a line.
// Built as a GUI program like Setup, so that a console program it starts costs the same (Wine gives
// it a console of its own in both cases).
//
//   runner.exe <result file> <count> <command line...>
//
// "%N" in the command line stands for the number of the start (1, 2, 3 ...).
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

double milliseconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency)
{
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    if (argc < 4) {
        return 2;
    }
    const int count = _wtoi(argv[2]);
    std::wstring commandLine = argv[3];
    for (int i = 4; i < argc; ++i) {
        commandLine += L" ";
        commandLine += argv[i];
    }
    int failures = 0;
    std::vector<double> cycles;
    for (int i = 0; i < count; ++i) {
        LARGE_INTEGER cycleStart, cycleEnd;
        QueryPerformanceCounter(&cycleStart);
        std::wstring buffer = commandLine;
        for (size_t at = buffer.find(L"%N"); at != std::wstring::npos; at = buffer.find(L"%N")) {
            buffer.replace(at, 2, std::to_wstring(i + 1));
        }
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(nullptr, &buffer[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
            ++failures;
            continue;
        }
        WaitForSingleObject(info.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(info.hProcess, &code);
        failures += code != 0 ? 1 : 0;
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
        QueryPerformanceCounter(&cycleEnd);
        cycles.push_back(milliseconds(cycleStart, cycleEnd, frequency));
    }
    QueryPerformanceCounter(&end);
    const double ms = milliseconds(start, end, frequency);
    FILE* result = _wfopen(argv[1], L"w");
    if (result != nullptr) {
        std::fprintf(result, "runs=%d failures=%d ms=%.0f\n", count, failures, ms);
        for (double cycle : cycles) {
            std::fprintf(result, "%.1f\n", cycle);
        }
        std::fclose(result);
    }
    return failures == 0 ? 0 : 1;
}
