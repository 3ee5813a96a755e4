/*
 * Computes SHA-256 with CryptoAPI: the constructor acquires a verify-only context and creates a
 * hash object, add feeds data in pieces, and finish reads the 32-byte value and destroys the hash.
 * A failure in the constructor, add or finish leaves hash_ at zero, so ok() turns false and every
 * later add or finish fails too. of and ofFile run this sequence for memory and for open files,
 * and hex and fromHex turn digests into text and back.
 */
#include "base/Sha256.h"

#include <vector>

Sha256::Sha256()
{
    if (!CryptAcquireContextW(&provider_, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT | CRYPT_SILENT)) {
        // A zero provider tells the destructor there is nothing to release; hash_ also stays zero,
        // so ok() is false.
        provider_ = 0;
        return;
    }
    if (!CryptCreateHash(provider_, CALG_SHA_256, 0, 0, &hash_)) {
        hash_ = 0;
    }
}

Sha256::~Sha256()
{
    if (hash_ != 0) {
        CryptDestroyHash(hash_);
    }
    if (provider_ != 0) {
        CryptReleaseContext(provider_, 0);
    }
}

bool Sha256::add(const void* data, size_t size)
{
    const BYTE* bytes = static_cast<const BYTE*>(data);
    while (ok() && size > 0) {
        // CryptHashData takes a DWORD length, so larger buffers go in pieces of 0x10000000 bytes
        // (256 MiB).
        const DWORD piece = size > 0x10000000u ? 0x10000000u : static_cast<DWORD>(size);
        if (!CryptHashData(hash_, bytes, piece, 0)) {
            // A failed piece destroys the hash so that the partial state can never be finished
            // into a digest.
            CryptDestroyHash(hash_);
            hash_ = 0;
            return false;
        }
        bytes += piece;
        size -= piece;
    }
    return ok();
}

std::optional<Sha256::Digest> Sha256::finish()
{
    Digest digest{};
    DWORD length = static_cast<DWORD>(digest.size());
    // The returned length must be exactly 32 bytes for the digest to count.
    const bool read = ok() && CryptGetHashParam(hash_, HP_HASHVAL, digest.data(), &length, 0) &&
                      length == digest.size();
    // The hash is destroyed whether or not reading worked, so a second finish returns nothing.
    if (hash_ != 0) {
        CryptDestroyHash(hash_);
        hash_ = 0;
    }
    return read ? std::optional<Digest>(digest) : std::nullopt;
}

std::optional<Sha256::Digest> Sha256::of(const void* data, size_t size)
{
    Sha256 hash;
    return hash.add(data, size) ? hash.finish() : std::nullopt;
}

std::optional<Sha256::Digest> Sha256::ofFile(HANDLE file, unsigned long long& size, HANDLE copyTo)
{
    // On failure size holds the bytes counted before the failing read or write.
    size = 0;
    LARGE_INTEGER start{};
    // Rewinds the file so the digest covers all of it, wherever its pointer stood.
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) {
        return std::nullopt;
    }
    Sha256 hash;
    std::vector<unsigned char> buffer(64 * 1024);
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) {
            return std::nullopt;
        }
        if (read == 0) {
            break;
        }
        if (!hash.add(buffer.data(), read)) {
            return std::nullopt;
        }
        DWORD written = 0;
        // Copying is skipped when copyTo is INVALID_HANDLE_VALUE; a short write counts as failure.
        if (copyTo != INVALID_HANDLE_VALUE &&
            (!WriteFile(copyTo, buffer.data(), read, &written, nullptr) || written != read)) {
            return std::nullopt;
        }
        size += read;
    }
    return hash.finish();
}

std::wstring Sha256::hex(const Digest& digest)
{
    static const wchar_t kDigits[] = L"0123456789abcdef";
    std::wstring text;
    text.reserve(digest.size() * 2);
    for (const unsigned char byte : digest) {
        // High nibble first: byte 0xA7 gives "a7".
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

namespace {

int hexValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9') {
        return c - L'0';
    }
    if (c >= L'a' && c <= L'f') {
        return c - L'a' + 10;
    }
    if (c >= L'A' && c <= L'F') {
        return c - L'A' + 10;
    }
    return -1;
}

}  // namespace

std::optional<Sha256::Digest> Sha256::fromHex(const std::wstring& text)
{
    Digest digest{};
    // Exactly 64 characters, with no prefix or blanks allowed.
    if (text.size() != digest.size() * 2) {
        return std::nullopt;
    }
    for (size_t i = 0; i < digest.size(); ++i) {
        const int high = hexValue(text[2 * i]);
        const int low = hexValue(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        digest[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return digest;
}
