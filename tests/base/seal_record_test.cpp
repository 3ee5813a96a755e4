/*
 * Tests the SHA-256 helper and the seal record: a text list of files with their sizes and digests,
 * closed by an END line that holds a hash over the body. entry, textOf and bytesOf build entries
 * and convert between the record's bytes and wide text. sealedBody closes any body with a matching
 * END hash, so that a malformed body reaches the checks that come after the hash. The tests
 * round-trip a record, refuse damaged or malformed records, and list the names isSafeName accepts.
 */
#include "base/SealRecord.h"
#include "base/Sha256.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Fills every digest byte with one value, so entries are easy to tell apart; for example, fill
// 0x11 shows in the text as a hex run starting "1111".
SealEntry entry(const std::wstring& name, unsigned long long size, unsigned char fill)
{
    SealEntry e;
    e.name = name;
    e.size = size;
    e.digest.fill(fill);
    return e;
}

std::wstring textOf(const std::vector<unsigned char>& bytes)
{
    // A trailing odd byte is dropped, because the length is cut to whole wchar_t units.
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    std::memcpy(&text[0], bytes.data(), text.size() * sizeof(wchar_t));
    return text;
}

std::vector<unsigned char> bytesOf(const std::wstring& text)
{
    const unsigned char* first = reinterpret_cast<const unsigned char*>(text.data());
    return std::vector<unsigned char>(first, first + text.size() * sizeof(wchar_t));
}

// A record with a correct closing hash over whatever body it is given.
std::vector<unsigned char> sealedBody(const std::wstring& body)
{
    // The hash covers the body's wide characters taken as raw bytes, without the END line itself.
    const auto digest = Sha256::of(body.data(), body.size() * sizeof(wchar_t));
    // The closing line is END, a tab, the hex digest and CR LF.
    return bytesOf(body + L"END\t" + Sha256::hex(*digest) + L"\r\n");
}

TEST(Sha256, MatchesTheStandardVectors)
{
    // FIPS 180-2 test vectors, as sha256sum prints them.
    EXPECT_EQ(L"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", Sha256::hex(*Sha256::of("abc", 3)));
    EXPECT_EQ(L"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", Sha256::hex(*Sha256::of("", 0)));
    // fromHex accepts upper-case hex and gives the same digest as hashing; it refuses a string
    // that is too short and a digit that is not hex.
    EXPECT_EQ(Sha256::of("abc", 3), Sha256::fromHex(L"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"));
    EXPECT_FALSE(Sha256::fromHex(L"ba78"));
    EXPECT_FALSE(Sha256::fromHex(std::wstring(63, L'0') + L"g"));
}

TEST(SealRecord, ReadsBackWhatItWrites)
{
    // The third size is above 4 GiB, and the third name has a blank, a backslash and a non-ASCII
    // letter, so the round trip covers 64-bit sizes and wide text.
    const SealRecord written({entry(L"Setup.ini", 281, 0x11), entry(L"Ombrisk.dll", 276480, 0x22),
                              entry(L"packages\\Suite Ümlaut.msi", 5000000000ull, 0xAB)});
    const std::vector<unsigned char> bytes = written.bytes();
    const auto read = SealRecord::read(bytes.data(), bytes.size());
    ASSERT_TRUE(read);
    ASSERT_EQ(3u, read->entries().size());
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(written.entries()[i].name, read->entries()[i].name);
        EXPECT_EQ(written.entries()[i].size, read->entries()[i].size);
        EXPECT_EQ(written.entries()[i].digest, read->entries()[i].digest);
    }
    // find ignores letter case and returns null for a name that is not in the record.
    ASSERT_NE(nullptr, read->find(L"SETUP.INI"));
    EXPECT_EQ(281u, read->find(L"setup.ini")->size);
    EXPECT_EQ(nullptr, read->find(L"Pictavo.dll"));
    // The text starts with the version line, followed by each entry as its size, a tab, the digest
    // in hex, a tab and the name.
    EXPECT_EQ(0u, textOf(bytes).find(L"SETUP SEAL 1\r\n281\t1111"));
}

// A damaged record is refused as a whole: nothing of it is trusted.
TEST(SealRecord, RefusesADamagedRecord)
{
    const std::vector<unsigned char> good = SealRecord({entry(L"Setup.ini", 10, 1), entry(L"a.msi", 20, 2)}).bytes();
    const std::wstring text = textOf(good);
    const std::wstring hash = std::wstring(64, L'1');
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    std::vector<unsigned char> flipped = good;
    // Byte 40 falls inside the first entry line, past the 28 bytes of the version line, so the
    // closing hash no longer matches.
    flipped[40] ^= 0x01;
    // From "another version" on, each body is closed with a correct hash by sealedBody, so it is
    // refused for its content alone.
    const Case cases[] = {
        {"one byte changed", flipped},
        {"cut short", std::vector<unsigned char>(good.begin(), good.end() - 6)},
        {"an odd number of bytes", std::vector<unsigned char>(good.begin(), good.end() - 1)},
        {"empty", {}},
        {"closing hash missing", bytesOf(text.substr(0, text.find(L"END\t")))},
        {"another version", sealedBody(L"SETUP SEAL 2\r\n10\t" + hash + L"\tSetup.ini\r\n")},
        {"no file", sealedBody(L"SETUP SEAL 1\r\n")},
        {"a size that is no number", sealedBody(L"SETUP SEAL 1\r\n1x\t" + hash + L"\tSetup.ini\r\n")},
        {"a hash of the wrong length", sealedBody(L"SETUP SEAL 1\r\n10\t" + hash.substr(1) + L"\tSetup.ini\r\n")},
        {"a name given twice", sealedBody(L"SETUP SEAL 1\r\n10\t" + hash + L"\tSetup.ini\r\n10\t" + hash + L"\tSETUP.INI\r\n")},
        {"a name that leaves the folder", sealedBody(L"SETUP SEAL 1\r\n10\t" + hash + L"\t..\\Setup.ini\r\n")},
        {"a line without its end", bytesOf(L"SETUP SEAL 1\r\n10\t" + hash + L"\tSetup.ini")},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(SealRecord::read(c.bytes.data(), c.bytes.size())) << c.what;
    }
}

TEST(SealRecord, TellsNamesInsideTheSuitesFolder)
{
    // Accepted names are relative paths of plain parts joined by single backslashes. Refused are
    // '.' and '..' parts, drive or root prefixes, UNC paths, ':' streams, doubled or trailing
    // separators, '/', wildcard and control characters, and the empty name.
    const struct {
        const wchar_t* name;
        bool safe;
    } cases[] = {
        {L"Setup.ini", true},          {L"drivers\\DemoDrivers.msi", true}, {L"a b.exe", true},
        {L"..\\Setup.ini", false},     {L"sub\\..\\x.exe", false},          {L".\\x.exe", false},
        {L"C:\\Windows\\x.exe", false}, {L"C:x.exe", false},                {L"\\x.exe", false},
        {L"\\\\server\\x.exe", false}, {L"x.msi:stream", false},            {L"sub\\\\x.exe", false},
        {L"sub/x.exe", false},         {L"x?.exe", false},                  {L"", false},
        {L"x\t.exe", false},           {L"sub\\", false},
    };
    for (const auto& c : cases) {
        // PrintToString quotes the name and escapes characters such as the tab, so a failure shows
        // exactly which name it was.
        EXPECT_EQ(c.safe, SealRecord::isSafeName(c.name)) << ::testing::PrintToString(std::wstring(c.name));
    }
}

}  // namespace
