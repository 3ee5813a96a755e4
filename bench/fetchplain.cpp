// A yardstick of bench/download_speed.sh: a plain WinHTTP download of a URL into a file, with no
// hashing, timed from inside the process (from opening the session to the file closed).
//
//   fetchplain.exe <url> <file>      prints "ms=<milliseconds> bytes=<size>"
#include <windows.h>
#include <winhttp.h>

#include <cstdio>
#include <string>
#include <vector>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: fetchplain.exe <url> <file>\n");
        return 2;
    }
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof(parts);
    parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = ~0u;
    if (!WinHttpCrackUrl(argv[1], 0, 0, &parts)) {
        std::fprintf(stderr, "not a URL (error %lu)\n", GetLastError());
        return 1;
    }
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    const std::wstring object = std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) +
                                std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    HINTERNET session = WinHttpOpen(L"fetchplain", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, nullptr, nullptr, 0);
    HINTERNET connection = WinHttpConnect(session, host.c_str(), parts.nPort, 0);
    HINTERNET request = WinHttpOpenRequest(connection, L"GET", object.c_str(), nullptr, WINHTTP_NO_REFERER,
                                           WINHTTP_DEFAULT_ACCEPT_TYPES,
                                           parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0);
    HANDLE file = CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (request == nullptr || file == INVALID_HANDLE_VALUE ||
        !WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !WinHttpReceiveResponse(request, nullptr)) {
        std::fprintf(stderr, "the request failed (error %lu)\n", GetLastError());
        return 1;
    }
    // WinHTTP's own pattern, as the engine reads: what has arrived, into a buffer of 256 KB that is
    // written when full (as the engine writes), so that the file is not written 8 KB at a time.
    std::vector<char> buffer(256 * 1024);
    unsigned long long bytes = 0;
    DWORD filled = 0;
    DWORD available = 0;
    auto flush = [&] {
        DWORD written = 0;
        WriteFile(file, buffer.data(), filled, &written, nullptr);
        filled = 0;
    };
    while (WinHttpQueryDataAvailable(request, &available) && available > 0) {
        DWORD read = 0;
        const DWORD room = static_cast<DWORD>(buffer.size()) - filled;
        const DWORD size = available < room ? available : room;
        if (!WinHttpReadData(request, buffer.data() + filled, size, &read) || read == 0) {
            break;
        }
        filled += read;
        bytes += read;
        if (filled == buffer.size()) {
            flush();
        }
    }
    flush();
    CloseHandle(file);
    WinHttpCloseHandle(request);
    WinHttpCloseHandle(connection);
    WinHttpCloseHandle(session);
    QueryPerformanceCounter(&end);
    const double ms = 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    std::printf("ms=%.0f bytes=%llu\n", ms, bytes);
    return 0;
}
