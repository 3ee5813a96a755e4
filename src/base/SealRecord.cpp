/*
 * Reads and writes the seal record as UTF-16 text. read copies the raw bytes into a wide string,
 * splits it at CR LF, checks the header and the END line, and recomputes the SHA-256 of everything
 * before that line; only when the hash matches does it parse each file line, refusing the whole
 * record on a bad line or a name repeated in any letter case. bytes builds the same header and
 * lines from the entries and appends the END line with their hash, the form read expects.
 */
#include "base/SealRecord.h"

#include "base/DecimalText.h"
#include "base/TextCase.h"

#include <cstring>

namespace {

const wchar_t kHeader[] = L"SETUP SEAL 1";
const wchar_t kEnd[] = L"END\t";
const wchar_t kLineEnd[] = L"\r\n";

// Digits only, at most 2^63 - 1 (no file is larger).
std::optional<unsigned long long> parseDecimal(const std::wstring& text)
{
    // More than 19 digits cannot stay below 2^63, and 19 digits (at most 10^19 - 1) fit in an
    // unsigned 64-bit value without overflow, so the final comparison is exact.
    if (text.empty() || text.size() > 19) {
        return std::nullopt;
    }
    unsigned long long value = 0;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<unsigned>(c - L'0');
    }
    return value <= 0x7FFFFFFFFFFFFFFFull ? std::optional<unsigned long long>(value) : std::nullopt;
}

// Splits text at CR LF; nothing when a line does not end so.
std::optional<std::vector<std::wstring>> lines(const std::wstring& text)
{
    std::vector<std::wstring> result;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find(kLineEnd, start);
        // A last line without CR LF makes the whole text unusable.
        if (end == std::wstring::npos) {
            return std::nullopt;
        }
        result.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return result;
}

std::optional<SealEntry> parseEntry(const std::wstring& line)
{
    const size_t tab1 = line.find(L'\t');
    // The name is everything after the second tab, so any further tab lands in the name, where
    // isSafeName rejects it as a control character.
    const size_t tab2 = tab1 == std::wstring::npos ? std::wstring::npos : line.find(L'\t', tab1 + 1);
    if (tab2 == std::wstring::npos) {
        return std::nullopt;
    }
    const auto size = parseDecimal(line.substr(0, tab1));
    const auto digest = Sha256::fromHex(line.substr(tab1 + 1, tab2 - tab1 - 1));
    const std::wstring name = line.substr(tab2 + 1);
    if (!size || !digest || !SealRecord::isSafeName(name)) {
        return std::nullopt;
    }
    return SealEntry{name, *size, *digest};
}

std::wstring body(const std::vector<SealEntry>& entries)
{
    std::wstring text = std::wstring(kHeader) + kLineEnd;
    for (const SealEntry& entry : entries) {
        text += DecimalText(entry.size) + L"\t" + Sha256::hex(entry.digest) + L"\t" + entry.name + kLineEnd;
    }
    return text;
}

}  // namespace

std::optional<SealRecord> SealRecord::read(const void* bytes, size_t size)
{
    // An odd number of bytes cannot be UTF-16 text.
    if (bytes == nullptr || size == 0 || size % sizeof(wchar_t) != 0) {
        return std::nullopt;
    }
    std::wstring text(size / sizeof(wchar_t), L'\0');
    std::memcpy(&text[0], bytes, size);
    const auto all = lines(text);
    // Three lines at least (header, one file, END), so a record that lists no file is refused.
    if (!all || all->size() < 3 || all->front() != kHeader) {
        return std::nullopt;
    }
    const std::wstring& last = all->back();
    if (last.compare(0, 4, kEnd) != 0) {
        return std::nullopt;
    }
    const auto closing = Sha256::fromHex(last.substr(4));
    // The hashed part is the whole text minus the last line and its CR LF; the END line itself is
    // left out.
    const size_t bodyChars = text.size() - last.size() - 2;
    const auto actual = Sha256::of(text.data(), bodyChars * sizeof(wchar_t));
    if (!closing || !actual || *closing != *actual) {
        return std::nullopt;
    }
    SealRecord record;
    // Only the lines between the header and the END line are entries.
    for (size_t i = 1; i + 1 < all->size(); ++i) {
        const auto entry = parseEntry((*all)[i]);
        // A name already seen, in any letter case, refuses the record.
        if (!entry || record.find(entry->name) != nullptr) {
            return std::nullopt;
        }
        record.entries_.push_back(*entry);
    }
    return record;
}

std::vector<unsigned char> SealRecord::bytes() const
{
    std::wstring text = body(entries_);
    // The hash covers the header and entry lines in exactly the bytes written, the same span read
    // recomputes.
    const auto closing = Sha256::of(text.data(), text.size() * sizeof(wchar_t));
    if (!closing) {
        // When hashing fails the result is empty, which read refuses because its size is zero.
        return {};
    }
    text += std::wstring(kEnd) + Sha256::hex(*closing) + kLineEnd;
    const unsigned char* first = reinterpret_cast<const unsigned char*>(text.data());
    return std::vector<unsigned char>(first, first + text.size() * sizeof(wchar_t));
}

const SealEntry* SealRecord::find(const std::wstring& name) const
{
    // Linear search comparing upper-cased copies of both names.
    const std::wstring wanted = textcase::upper(name);
    for (const SealEntry& entry : entries_) {
        if (textcase::upper(entry.name) == wanted) {
            return &entry;
        }
    }
    return nullptr;
}

bool SealRecord::isSafeName(const std::wstring& name)
{
    // A leading backslash would make the name rooted and a trailing one names a folder; names
    // longer than 260 characters are refused.
    if (name.empty() || name.size() > 260 || name.front() == L'\\' || name.back() == L'\\') {
        return false;
    }
    for (const wchar_t c : name) {
        // Colon excludes drives and streams, slash is not accepted as a separator, and the rest
        // are wildcards and characters Windows forbids in names.
        if (c < 0x20 || wcschr(L":/*?\"<>|", c) != nullptr) {
            return false;
        }
    }
    size_t start = 0;
    for (;;) {
        const size_t end = name.find(L'\\', start);
        const std::wstring part = name.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        // Empty components catch doubled backslashes, and "." or ".." could lead out of the
        // suite's folder.
        if (part.empty() || part == L"." || part == L"..") {
            return false;
        }
        if (end == std::wstring::npos) {
            return true;
        }
        start = end + 1;
    }
}
