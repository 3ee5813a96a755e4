#pragma once
#include "base/Sha256.h"

#include <optional>
#include <string>
#include <vector>

// One file of a sealed suite: its name relative to the suite's folder, its size and its SHA-256.
struct SealEntry {
    std::wstring name;
    unsigned long long size = 0;
    Sha256::Digest digest{};
};

// The record of a suite's files that its author's tool writes into Setup.exe. Stored as UTF-16
// text without a byte-order mark:
//
//     SETUP SEAL 1
//     <size>\t<sha256>\t<name>          one line per file, sizes in decimal, hashes in lower-case hex
//     END\t<sha256 of every byte before this line>
//
// lines ending with CR LF. The closing hash tells a damaged record from an intact one (whoever
// changes the record on purpose breaks the signature of Setup.exe instead). A record that breaks
// any rule is refused as a whole, never half-trusted.
class SealRecord {
public:
    // Where Setup.exe carries it: a resource of this type and number, language neutral.
    static constexpr const wchar_t* kResourceType = L"SETUPSEAL";
    static constexpr unsigned short kResourceId = 1;

    SealRecord() = default;
    explicit SealRecord(std::vector<SealEntry> entries) : entries_(std::move(entries)) {}

    // The record the bytes hold; nothing when they are not one (damaged, unknown version, a name
    // that is not safe, a name given twice, no file at all).
    static std::optional<SealRecord> read(const void* bytes, size_t size);
    std::vector<unsigned char> bytes() const;

    const std::vector<SealEntry>& entries() const { return entries_; }
    // The entry of that name (the letter case is ignored, as Windows does); null when none.
    const SealEntry* find(const std::wstring& name) const;

    // A relative name inside the suite's folder: no drive, no root, no "." or ".." component,
    // no stream (":"), no wildcard, no control character, components separated by "\".
    static bool isSafeName(const std::wstring& name);

private:
    std::vector<SealEntry> entries_;
};
