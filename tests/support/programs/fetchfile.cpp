// Fetches one file with the download engine, in a process of its own: for the tests that end a
// download by ending its process, and for bench/download_speed.sh.
//
//   fetchfile.exe <url> <target> <sha256> [size] [stall ms]
//
// Prints "status=<name> error=<code> ms=<milliseconds> bytes=<received> retries=<n> sha256=<actual>"
// and exits with 0 when the file was verified, 1 otherwise, 2 for arguments it does not understand.
// The milliseconds run from the call to the verified file, held.
#include "base/Sha256.h"
#include "sys/Download.h"

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: fetchfile.exe <url> <target> <sha256> [size] [stall ms]\n");
        return 2;
    }
    const auto digest = Sha256::fromHex(argv[3]);
    if (!digest) {
        std::fprintf(stderr, "not a SHA-256: %ls\n", argv[3]);
        return 2;
    }
    download::Request request;
    request.url = argv[1];
    request.target = argv[2];
    request.expected = *digest;
    request.expectedSize = argc > 4 ? std::wcstoull(argv[4], nullptr, 10) : 0;
    download::Settings settings;
    if (argc > 5) {
        settings.stallMs = std::wcstoul(argv[5], nullptr, 10);
    }
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    const download::Result result = download::fetch(request, nullptr, settings);
    QueryPerformanceCounter(&end);
    const double ms =
        1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    std::printf("status=%ls error=%lu ms=%.0f bytes=%llu retries=%d sha256=%ls\n", download::statusName(result.status),
                result.error, ms, result.bytes, result.retries, result.actualSha256.c_str());
    return result.status == download::Status::Verified ? 0 : 1;
}
