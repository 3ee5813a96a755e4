// The yardstick of bench/sealed_speed.sh: one CryptoAPI SHA-256 pass over a file (the provider and
// the reading Setup's seal check uses), timed from inside the process.
//
//   sha256pass.exe <file>      prints "ms=<milliseconds> bytes=<size> sha256=<hex>"
#include <windows.h>
#include <wincrypt.h>

#include <cstdio>
#include <vector>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sha256pass.exe <file>\n");
        return 2;
    }
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    HANDLE file = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    HCRYPTPROV provider = 0;
    HCRYPTHASH hash = 0;
    if (file == INVALID_HANDLE_VALUE ||
        !CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT) ||
        !CryptCreateHash(provider, CALG_SHA_256, 0, 0, &hash)) {
        std::fprintf(stderr, "cannot open or hash the file (error %lu)\n", GetLastError());
        return 1;
    }
    std::vector<unsigned char> buffer(64 * 1024);
    unsigned long long bytes = 0;
    DWORD read = 0;
    while (ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) && read > 0) {
        CryptHashData(hash, buffer.data(), read, 0);
        bytes += read;
    }
    unsigned char digest[32] = {};
    DWORD size = sizeof(digest);
    CryptGetHashParam(hash, HP_HASHVAL, digest, &size, 0);
    QueryPerformanceCounter(&end);
    const double ms = 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    std::printf("ms=%.0f bytes=%llu sha256=", ms, bytes);
    for (unsigned char byte : digest) {
        std::printf("%02x", byte);
    }
    std::printf("\n");
    CryptDestroyHash(hash);
    CryptReleaseContext(provider, 0);
    CloseHandle(file);
    return 0;
}
