#pragma once
#include <windows.h>
#include <wincrypt.h>

#include <array>
#include <optional>
#include <string>

// SHA-256 through Windows' own CryptoAPI (the RSA and AES provider of advapi32).
class Sha256 {
public:
    using Digest = std::array<unsigned char, 32>;

    // Acquires a provider and starts a hash; ok() tells whether both worked.
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    bool ok() const { return hash_ != 0; }
    bool add(const void* data, size_t size);
    // The digest of everything added; the object takes no more data afterwards.
    std::optional<Digest> finish();

    // The digest of `size` bytes in memory.
    static std::optional<Digest> of(const void* data, size_t size);
    // The digest of an open file read from its start to its end, and the number of bytes read;
    // each piece read is also written to `copyTo` when it is given (one reading for both).
    static std::optional<Digest> ofFile(HANDLE file, unsigned long long& size, HANDLE copyTo = INVALID_HANDLE_VALUE);

    // Lower-case hexadecimal, 64 characters.
    static std::wstring hex(const Digest& digest);
    // The digest that 64 hexadecimal characters (either case) write; nothing for anything else.
    static std::optional<Digest> fromHex(const std::wstring& text);

private:
    HCRYPTPROV provider_ = 0;
    HCRYPTHASH hash_ = 0;
};
