// Registry conditions against values written into the Wine registry: every operator, numbers as
// REG_DWORD, REG_QWORD and text, versions with missing parts and a leading "v", text in another
// letter case and in quotes, both registry views, and what cannot be read or compared.
#include "DetectionCases.h"

#include "support/RegTestKeys.h"

#include <gtest/gtest.h>

using namespace detectcases;

namespace {

// Path of the test key without its root; SetUp writes it under HKLM and HKCU, and expand prefixes
// HKLM for {K}.
const wchar_t kKey[] = L"Software\\SetupTests\\Detect";
// Created under HKEY_CLASSES_ROOT so the HKCR and HKEY_CLASSES_ROOT cases find a key there.
const wchar_t kClassKey[] = L"SetupTests.Detect";

// Splits number into size bytes, lowest byte first, the order a REG_QWORD is stored in:
// 0x100000000 with size 8 gives {0,0,0,0,1,0,0,0}, read back as 4294967296.
std::vector<BYTE> bytesOf(unsigned long long number, size_t size)
{
    std::vector<BYTE> bytes;
    for (size_t i = 0; i < size; ++i) {
        // The cast keeps only the low 8 bits of each shifted value, so every byte holds one part
        // of the number.
        bytes.push_back(static_cast<BYTE>(number >> (8 * i)));
    }
    return bytes;
}

// {K} in a condition stands for the test key below HKLM.
std::vector<Case> expand(std::vector<Case> cases)
{
    // Each test writes its conditions with {K}, so the key path appears once and a change of kKey
    // reaches every case.
    return replaced(std::move(cases), L"{K}", std::wstring(L"HKLM\\") + kKey);
}

// The test key holds its values in the 32-bit view (the view of an item that is not 64-bit
// only), "Only64" alone in the 64-bit view; a 32-bit Windows has one view, which holds both.
class DetectRegistry : public ::testing::Test {
protected:
    // Cleaning first removes what an aborted earlier run left in either view, so each test starts
    // from exactly the values below.
    void SetUp() override
    {
        clean();
        // Every value except Only64 goes to the 32-bit view, the view a plain "registry" condition
        // reads for an item that is not 64-bit.
        const REGSAM view32 = KEY_WOW64_32KEY;
        // Release is a REG_DWORD; Count below holds the same digits as REG_SZ, so the tests can
        // show that text of digits compares as a number.
        regtest::writeNumber(HKEY_LOCAL_MACHINE, kKey, L"Release", 528040, view32);
        // One above the largest 32-bit number, so only a 64-bit read can report 4294967296.
        regtest::writeValue(HKEY_LOCAL_MACHINE, kKey, L"Big", REG_QWORD, bytesOf(0x100000000ull, 8), view32);
        // The leading "v" and the last part "00" both have to be accepted for this to compare
        // equal to 14.40.33810.
        regtest::writeString(HKEY_LOCAL_MACHINE, kKey, L"Version", L"v14.40.33810.00", REG_SZ, view32);
        // Stored as REG_EXPAND_SZ to show that this type is read as text just like REG_SZ.
        regtest::writeString(HKEY_LOCAL_MACHINE, kKey, L"Plain", L"1.2", REG_EXPAND_SZ, view32);
        regtest::writeString(HKEY_LOCAL_MACHINE, kKey, L"Count", L"528040", REG_SZ, view32);
        regtest::writeString(HKEY_LOCAL_MACHINE, kKey, L"Word", L"Beta", REG_SZ, view32);
        regtest::writeString(HKEY_LOCAL_MACHINE, kKey, L"Edition", L"Professional Plus", REG_SZ, view32);
        regtest::writeString(HKEY_LOCAL_MACHINE, kKey, L"Value With Blanks", L"x", REG_SZ, view32);
        // An existing value with empty text, which has to be told apart from a missing value and
        // from the default value below.
        regtest::writeString(HKEY_LOCAL_MACHINE, kKey, L"Empty", L"", REG_SZ, view32);
        // The empty name writes the key's default value, which a condition reaches with a double
        // backslash.
        regtest::writeString(HKEY_LOCAL_MACHINE, kKey, L"", L"Default Text", REG_SZ, view32);
        // Three bytes that are neither text nor a number: presence is decidable, a comparison is
        // not.
        regtest::writeValue(HKEY_LOCAL_MACHINE, kKey, L"Blob", REG_BINARY, {1, 2, 3}, view32);
        regtest::writeNumber(HKEY_LOCAL_MACHINE, kKey, L"Only32", 1, view32);
        // Only64 is the one value written to the 64-bit view; EachKindReadsItsView relies on the
        // two values living in different views.
        regtest::writeNumber(HKEY_LOCAL_MACHINE, kKey, L"Only64", 1, KEY_WOW64_64KEY);
        // A key with no values, so it exists while its default value does not.
        regtest::createKey(HKEY_LOCAL_MACHINE, std::wstring(kKey) + L"\\Sub Key", view32);
        regtest::writeString(HKEY_CURRENT_USER, kKey, L"User", L"yes", REG_SZ, view32);
        regtest::createKey(HKEY_CLASSES_ROOT, kClassKey, view32);
    }
    // Cleaning again keeps the test values from showing up in later suites.
    void TearDown() override { clean(); }

    static void clean()
    {
        // Both views are deleted from each root, because Only64 lives in the 64-bit view while
        // everything else lives in the 32-bit one.
        for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
            regtest::deleteTree(HKEY_LOCAL_MACHINE, kKey, view);
            regtest::deleteTree(HKEY_CURRENT_USER, kKey, view);
            regtest::deleteTree(HKEY_CLASSES_ROOT, kClassKey, view);
        }
    }
};

// Each operator is tried with a comparand on each side of 528040, so an off-by-one in any operator
// turns one case wrong.
TEST_F(DetectRegistry, NumbersCompareAsNumbersWithEveryOperator)
{
    // The third field is what the finding reports as found: the stored number in decimal digits.
    expectAll(expand({
        {L"registry {K}\\Release", Presence::Present, L"528040"},
        {L"registry {K}\\Release = 528040", Presence::Present, L"528040"},
        {L"registry {K}\\Release <> 528040", Presence::Absent, L"528040"},
        {L"registry {K}\\Release < 528041", Presence::Present, L"528040"},
        {L"registry {K}\\Release < 528040", Presence::Absent, L"528040"},
        {L"registry {K}\\Release <= 528040", Presence::Present, L"528040"},
        {L"registry {K}\\Release <= 528039", Presence::Absent, L"528040"},
        {L"registry {K}\\Release > 528039", Presence::Present, L"528040"},
        {L"registry {K}\\Release > 528040", Presence::Absent, L"528040"},
        {L"registry {K}\\Release >= 528040", Presence::Present, L"528040"},
        {L"registry {K}\\Release >= 528049", Presence::Absent, L"528040"},
        // A number is a version of one part.
        {L"registry {K}\\Release = 528040.0.0", Presence::Present, L"528040"},
        {L"registry {K}\\Release >= v528040", Presence::Present, L"528040"},
        // A REG_QWORD beyond 32 bits, and a decimal number stored as text (compared as numbers,
        // not letter by letter: "528040" is below "99999" as text).
        {L"registry {K}\\Big > 4294967295", Presence::Present, L"4294967296"},
        {L"registry {K}\\Big = 4294967296", Presence::Present, L"4294967296"},
        {L"registry {K}\\Count > 99999", Presence::Present, L"528040"},
        {L"registry {K}\\Count <= 99999", Presence::Absent, L"528040"},
        // Text compares with the number's decimal digits.
        {L"registry {K}\\Release = \"528040\"", Presence::Present, L"528040"},
    }));
}

// Missing parts count as 0 and parts compare as numbers: 14.40.33810.00 equals 14.40.33810, and it
// is above 14.5 because 40 > 5, which a letter-by-letter comparison would get wrong.
TEST_F(DetectRegistry, VersionsComparePartByPartWithMissingPartsZeroAndALeadingV)
{
    expectAll(expand({
        {L"registry {K}\\Version >= v14.30", Presence::Present, L"v14.40.33810.00"},
        {L"registry {K}\\Version >= 14.40.33810", Presence::Present, L"v14.40.33810.00"},
        {L"registry {K}\\Version = V14.40.33810", Presence::Present, L"v14.40.33810.00"},
        {L"registry {K}\\Version < 14.40.33810.1", Presence::Present, L"v14.40.33810.00"},
        {L"registry {K}\\Version > v14.40.33810.0", Presence::Absent, L"v14.40.33810.00"},
        {L"registry {K}\\Version >= 14.41", Presence::Absent, L"v14.40.33810.00"},
        {L"registry {K}\\Version > 14.5", Presence::Present, L"v14.40.33810.00"},
        {L"registry {K}\\Version < 15", Presence::Present, L"v14.40.33810.00"},
        {L"registry {K}\\Plain = 1.2.0.0", Presence::Present, L"1.2"},
        {L"registry {K}\\Plain <> 1.2", Presence::Absent, L"1.2"},
        {L"registry {K}\\Plain > 1.1.99", Presence::Present, L"1.2"},
    }));
}

// With = and <> a text value compares as text, so "Word = 2" is Absent rather than Undecidable. A
// blank inside quotes counts, so "Professional Plus " differs from the value.
TEST_F(DetectRegistry, TextComparesWithoutRegardToLetterCaseAndInQuotesWithBlanks)
{
    expectAll(expand({
        {L"registry {K}\\Word = beta", Presence::Present, L"Beta"},
        {L"registry {K}\\Word <> BETA", Presence::Absent, L"Beta"},
        {L"registry {K}\\Word = \"BETA\"", Presence::Present, L"Beta"},
        {L"registry {K}\\Word = 2", Presence::Absent, L"Beta"},
        {L"registry {K}\\Word <> 2", Presence::Present, L"Beta"},
        {L"registry {K}\\Edition = \"professional plus\"", Presence::Present, L"Professional Plus"},
        {L"registry {K}\\Edition = Professional", Presence::Absent, L"Professional Plus"},
        {L"registry {K}\\Edition <> \"Professional Plus \"", Presence::Present, L"Professional Plus"},
        {L"registry {K}\\Empty = \"\"", Presence::Present, L"\"\" (empty)"},
        {L"registry {K}\\Value With Blanks = \"x\"", Presence::Present, L"x"},
        {L"registry {K}\\Value With Blanks", Presence::Present, L"x"},
    }));
}

// A trailing backslash names a key and a double backslash names its default value. Roots may be
// long or short in any letter case, and blanks or tabs may surround the words.
TEST_F(DetectRegistry, KeysDefaultValuesRootsAndWhatIsMissing)
{
    expectAll(expand({
        {L"registry {K}\\Sub Key\\", Presence::Present, L"key exists"},
        {L"registry {K}\\No Such Key\\", Presence::Absent, L"no such key"},
        {L"registry {K}\\No Such Key\\Release >= 1", Presence::Absent, L"no such key"},
        {L"registry {K}\\Missing", Presence::Absent, L"no such value"},
        {L"registry {K}\\Missing >= 1", Presence::Absent, L"no such value"},
        {L"registry {K}\\\\", Presence::Present, L"Default Text"},
        {L"registry {K}\\\\ = \"default text\"", Presence::Present, L"Default Text"},
        {L"registry {K}\\Sub Key\\\\", Presence::Absent, L"no such value"},
        {L"registry HKEY_LOCAL_MACHINE\\Software\\SetupTests\\Detect\\Release", Presence::Present, L"528040"},
        {L"registry hklm\\software\\setuptests\\detect\\release", Presence::Present, L"528040"},
        {L"REGISTRY {K}\\Release", Presence::Present, L"528040"},
        {L"  registry\t{K}\\Release   >=\t528040  ", Presence::Present, L"528040"},
        {L"registry HKCU\\Software\\SetupTests\\Detect\\User = yes", Presence::Present, L"yes"},
        {L"registry HKEY_CURRENT_USER\\Software\\SetupTests\\Detect\\User", Presence::Present, L"yes"},
        {L"registry HKCR\\SetupTests.Detect\\", Presence::Present, L"key exists"},
        {L"registry HKEY_CLASSES_ROOT\\SetupTests.Detect\\", Presence::Present, L"key exists"},
        {L"registry HKU\\.DEFAULT\\", Presence::Present, L"key exists"},
        {L"registry HKEY_USERS\\.DEFAULT\\Software\\SetupTests\\No Such Key\\", Presence::Absent, L"no such key"},
    }));
}

// The fourth field is the expected error text; an Undecidable finding carries a reason, while the
// found text may still show the value.
TEST_F(DetectRegistry, WhatCannotBeComparedOrReadIsUndecidable)
{
    // The locked key lies in the 32-bit view, the one these items read; kNoReading makes any read
    // of it fail.
    regtest::ReadOnlyKey locked(HKEY_LOCAL_MACHINE, std::wstring(kKey) + L"\\Locked", KEY_WOW64_32KEY,
                                regtest::ReadOnlyKey::kNoReading);
    // Without the lock the last two cases would come out Absent or Present, so the test stops here
    // rather than report misleading failures.
    ASSERT_TRUE(locked.locked());
    // Reading the locked key fails with Windows error 5; that is Undecidable with nothing found,
    // not Absent.
    expectAll(expand({
        {L"registry {K}\\Word >= 1", Presence::Undecidable, L"Beta", L"\"Beta\" is not a version or a number"},
        {L"registry {K}\\Blob = 1", Presence::Undecidable, L"REG_BINARY value (3 bytes)", L"REG_BINARY"},
        {L"registry {K}\\Blob", Presence::Present, L"REG_BINARY value (3 bytes)"},
        {L"registry {K}\\Locked\\Value", Presence::Undecidable, L"", L"Windows error 5"},
        {L"registry {K}\\Locked\\", Presence::Undecidable, L"", L"Windows error 5"},
    }));
}

// "registry" reads the item's view, "registry32" and "registry64" the view they name; a 32-bit
// Windows has one view.
TEST_F(DetectRegistry, EachKindReadsItsView)
{
    // One case: the condition, the item64Bit flag passed to detection, and whether a 64-bit
    // Windows should find the value.
    struct ViewCase {
        const wchar_t* condition;
        bool item64Bit;
        bool presentOn64BitWindows;
    };
    // For example "registry {K}\Only64" for an item that is not 64-bit reads the 32-bit view and
    // misses Only64, while "registry32" and "registry64" ignore item64Bit.
    const ViewCase cases[] = {
        {L"registry {K}\\Only32", false, true},    {L"registry {K}\\Only64", false, false},
        {L"registry {K}\\Only32", true, false},    {L"registry {K}\\Only64", true, true},
        {L"registry32 {K}\\Only32", true, true},   {L"registry32 {K}\\Only64", true, false},
        {L"registry64 {K}\\Only64", false, true},  {L"registry64 {K}\\Only32", false, false},
        {L"Registry64 {K}\\Only64 = 1", false, true},
    };
    for (const ViewCase& c : cases) {
        // On a 32-bit Windows the one view holds both Only32 and Only64, so every case there is
        // Present.
        const bool present = c.presentOn64BitWindows || !windows64Bit();
        // Both values were written as 1, so a present value is found as "1".
        expectAll(expand({{c.condition, present ? Presence::Present : Presence::Absent,
                           present ? L"1" : L"no such value"}}),
                  c.item64Bit);
    }
}

}  // namespace
