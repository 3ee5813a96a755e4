// The key classes of the registry layer, on the real registry of the test prefix.
#include "regkey/Registry.h"
#include "regkey/RegistryApi.h"
#include "support/RegTestKeys.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Registry;
using regtest::readValue;

namespace {

// Every test works below this HKCU key; the fixture deletes it before and after each test.
const wchar_t* const kTestKey = L"Software\\RegLayerTest";

// What a string is stored as: its code units and a terminating NUL.
std::vector<BYTE> storedBytesOf(const std::wstring& text)
{
    // Views the string's code units as bytes; size()+1 takes in the terminator from c_str(). With
    // 2-byte wchar_t, "ab" becomes 'a',0,'b',0,0,0, which is 6 bytes.
    const BYTE* data = reinterpret_cast<const BYTE*>(text.c_str());
    return std::vector<BYTE>(data, data + (text.size() + 1) * sizeof(wchar_t));
}

class LayerTest : public ::testing::Test {
protected:
    // Deleting in both SetUp and TearDown means a test that stops halfway still leaves nothing for
    // the next one.
    void SetUp() override { regtest::deleteTree(HKEY_CURRENT_USER, kTestKey); }
    void TearDown() override { regtest::deleteTree(HKEY_CURRENT_USER, kTestKey); }

    // path() is the test key itself; path(L"a\\b") appends with one backslash, giving
    // Software\RegLayerTest\a\b.
    static std::wstring path(const std::wstring& below = L"") { return below.empty() ? kTestKey : std::wstring(kTestKey) + L"\\" + below; }
};

TEST_F(LayerTest, ExceptionsNameTheirFailure)
{
    EXPECT_STREQ("Couldn't open key", reg_open_key_failure().what());
    EXPECT_STREQ("Couldn't set value", reg_set_value_failure().what());
    EXPECT_STREQ("Couldn't delete value", reg_delete_val_failure().what());
    // Through a std::exception reference the text is the same, so what() overrides the standard
    // one.
    const std::exception& asStandard = reg_delete_val_failure();
    EXPECT_STREQ("Couldn't delete value", asStandard.what());
}

// Each object lives only inside its braces, so the key is checked after its handle is released.
// The whole chain a, b, c is created at once.
TEST_F(LayerTest, OpeningCreatesTheKeyWithItsMissingParents)
{
    { number_map numbers(HKEY_CURRENT_USER, path(L"a\\b\\c"), default_access); }
    EXPECT_TRUE(regtest::keyExists(HKEY_CURRENT_USER, path(L"a\\b\\c")));
    { subkey_set set(HKEY_CURRENT_USER, path(L"d\\e"), default_access); }
    EXPECT_TRUE(regtest::keyExists(HKEY_CURRENT_USER, path(L"d\\e")));
    EXPECT_TRUE(regtest::valueNames(HKEY_CURRENT_USER, path(L"a\\b\\c")).empty()) << "opening writes nothing";
}

// ReadOnlyKey keeps the key from being opened for writing. Every class opened with default_access
// then throws, while a KEY_READ open succeeds, which shows default_access asks for a write right.
TEST_F(LayerTest, AKeyThatCannotBeOpenedForWritingRaisesOpenFailure)
{
    regtest::ReadOnlyKey locked(HKEY_CURRENT_USER, path(L"locked"));
    ASSERT_TRUE(locked.locked());
    EXPECT_THROW(number_map(HKEY_CURRENT_USER, path(L"locked"), default_access), reg_open_key_failure);
    EXPECT_THROW(string_map(HKEY_CURRENT_USER, path(L"locked"), default_access), reg_open_key_failure);
    EXPECT_THROW(subkey_set(HKEY_CURRENT_USER, path(L"locked"), default_access), reg_open_key_failure);
    EXPECT_THROW(direct_numbers(HKEY_CURRENT_USER, path(L"locked"), default_access), reg_open_key_failure);
    EXPECT_NO_THROW(number_map(HKEY_CURRENT_USER, path(L"locked"), KEY_READ)) << "reading alone is allowed";
}

// at() on a missing name writes the type's default into the key and the cache: 0 for numbers and
// "" for both string kinds. So find() is false before the call and true after.
TEST_F(LayerTest, AMissingValueReadsAsItsDefaultAndIsCreatedWithIt)
{
    {
        number_map numbers(HKEY_CURRENT_USER, path(), default_access);
        EXPECT_FALSE(numbers.find(L"N"));
        EXPECT_EQ(0u, numbers.at(L"N").get());
        EXPECT_TRUE(numbers.find(L"N"));
        string_map strings(HKEY_CURRENT_USER, path(), default_access);
        EXPECT_EQ(L"", strings.at(L"S").get());
        expand_string_map expandable(HKEY_CURRENT_USER, path(), default_access);
        EXPECT_EQ(L"", expandable.at(L"E").get());
    }
    const auto number = readValue(HKEY_CURRENT_USER, path(), L"N");
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), number.type);
    EXPECT_EQ((std::vector<BYTE>{0, 0, 0, 0}), number.data);
    const auto text = readValue(HKEY_CURRENT_USER, path(), L"S");
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), text.type);
    // An empty REG_SZ is one 2-byte NUL.
    EXPECT_EQ((std::vector<BYTE>{0, 0}), text.data) << "an empty string is its NUL";
    const auto expandable = readValue(HKEY_CURRENT_USER, path(), L"E");
    EXPECT_EQ(static_cast<DWORD>(REG_EXPAND_SZ), expandable.type);
    EXPECT_EQ((std::vector<BYTE>{0, 0}), expandable.data);
}

// Each map sees only values of its own type. number_map misses the REG_SZ values, and string_map
// misses REG_EXPAND_SZ.
TEST_F(LayerTest, AValueOfAnotherTypeIsNotSeenIsOverwrittenOnReadAndIsNotErased)
{
    regtest::writeString(HKEY_CURRENT_USER, path(), L"Mixed", L"5");
    regtest::writeString(HKEY_CURRENT_USER, path(), L"Kept", L"text");
    regtest::writeString(HKEY_CURRENT_USER, path(), L"Expand", L"%TEMP%", REG_EXPAND_SZ);
    {
        number_map numbers(HKEY_CURRENT_USER, path(), default_access);
        EXPECT_FALSE(numbers.find(L"Mixed"));
        EXPECT_FALSE(numbers.find(L"Kept"));
        // Erasing a name the map does not see throws nothing and leaves the string in place, as
        // checked after the block.
        EXPECT_NO_THROW(numbers.erase(L"Kept"));
        // Since "Mixed" is unseen, at() treats it as missing and writes DWORD 0 over the string.
        EXPECT_EQ(0u, numbers.at(L"Mixed").get());
        string_map strings(HKEY_CURRENT_USER, path(), default_access);
        EXPECT_FALSE(strings.find(L"Expand")) << "REG_EXPAND_SZ is not REG_SZ";
        EXPECT_TRUE(strings.find(L"Kept"));
    }
    const auto mixed = readValue(HKEY_CURRENT_USER, path(), L"Mixed");
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), mixed.type) << "the default went over the string";
    EXPECT_EQ(L"text", regtest::readString(HKEY_CURRENT_USER, path(), L"Kept"));
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), readValue(HKEY_CURRENT_USER, path(), L"Kept").type);
}

TEST_F(LayerTest, StringsRoundTripAndAreStoredWithTheirTerminatingNul)
{
    // The cases are a path, an empty text, non-ASCII characters, and a text of 300 characters.
    const std::vector<std::wstring> texts = {L"C:\\Program Files\\Tolvane", L"", L"\x00e9t\x00e9 \x65e5\x672c",
                                             std::wstring(300, L'x')};
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::wstring name = L"S" + std::to_wstring(i);
        {
            string_map strings(HKEY_CURRENT_USER, path(), default_access);
            // The assignment returns the value just stored, which is compared with the input.
            EXPECT_EQ(texts[i], strings.at(name) = texts[i]);
        }
        const auto stored = readValue(HKEY_CURRENT_USER, path(), name);
        // The stored bytes must include the terminator, as storedBytesOf builds them.
        EXPECT_EQ(storedBytesOf(texts[i]), stored.data);
        // A second map loads the value afresh from the key instead of from the first map's cache.
        string_map reopened(HKEY_CURRENT_USER, path(), default_access);
        EXPECT_EQ(texts[i], reopened.at(name).get());
    }
}

// Raw REG_SZ data from outside is read up to its first NUL. A missing terminator is tolerated, an
// odd trailing byte is dropped, and empty data reads as "".
TEST_F(LayerTest, StringsOfOtherProgramsReadUpToTheirFirstNul)
{
    struct Case {
        const wchar_t* name;
        std::vector<BYTE> data;
        std::wstring expected;
    };
    // Embedded: the units are 'a', NUL, 'b', so reading stops after "a". OddSize: 3 bytes hold one
    // whole unit 'a', and the lone 'b' byte is no character.
    const std::vector<Case> cases = {
        {L"WithNul", {'a', 0, 'b', 0, 0, 0}, L"ab"},
        {L"Embedded", {'a', 0, 0, 0, 'b', 0}, L"a"},
        {L"OddSize", {'a', 0, 'b'}, L"a"},
        {L"Empty", {}, L""},
        {L"NoNul", {'a', 0, 'b', 0}, L"ab"},
    };
    for (const auto& c : cases) {
        regtest::writeValue(HKEY_CURRENT_USER, path(), c.name, REG_SZ, c.data);
    }
    string_map strings(HKEY_CURRENT_USER, path(), default_access);
    for (const auto& c : cases) {
        EXPECT_TRUE(strings.find(c.name)) << c.name;
        EXPECT_EQ(c.expected, strings.at(c.name).get()) << c.name;
    }
}

TEST_F(LayerTest, NumbersAreFourLittleEndianBytesAndShortDataReadsZeroExtended)
{
    {
        number_map numbers(HKEY_CURRENT_USER, path(), default_access);
        numbers.at(L"Written") = 0x12345678u;
    }
    // 0x12345678 is stored low byte first, as 78 56 34 12.
    EXPECT_EQ((std::vector<BYTE>{0x78, 0x56, 0x34, 0x12}), readValue(HKEY_CURRENT_USER, path(), L"Written").data);
    struct Case {
        const wchar_t* name;
        std::vector<BYTE> data;
        DWORD expected;
    };
    // Short data is zero-extended ({0x34,0x12} becomes 0x1234). Longer data yields only its first
    // four bytes: 1..8 becomes 0x04030201.
    const std::vector<Case> cases = {
        {L"TwoBytes", {0x34, 0x12}, 0x1234},
        {L"OneByte", {0xFF}, 0xFF},
        {L"NoBytes", {}, 0},
        {L"EightBytes", {1, 2, 3, 4, 5, 6, 7, 8}, 0x04030201},
    };
    for (const auto& c : cases) {
        regtest::writeValue(HKEY_CURRENT_USER, path(), c.name, REG_DWORD, c.data);
    }
    number_map numbers(HKEY_CURRENT_USER, path(), default_access);
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, numbers.at(c.name).get()) << c.name;
    }
    // The map reads short data as it is and does not rewrite it to four bytes.
    EXPECT_EQ(2u, readValue(HKEY_CURRENT_USER, path(), L"TwoBytes").data.size()) << "reading leaves it as it is";
}

// Name lookups ignore case. A write through "STATE" updates the existing "State" value, so the key
// keeps its first spelling and one value.
TEST_F(LayerTest, NamesDifferingInLetterCaseAreOneValueAsInTheRegistry)
{
    regtest::writeNumber(HKEY_CURRENT_USER, path(), L"State", 5);
    {
        number_map numbers(HKEY_CURRENT_USER, path(), default_access);
        EXPECT_TRUE(numbers.find(L"STATE"));
        EXPECT_EQ(5u, numbers.at(L"state").get());
        numbers.at(L"STATE") = 7;
        EXPECT_EQ(7u, numbers.at(L"State").get()) << "the cache holds one entry";
    }
    EXPECT_EQ((std::vector<std::wstring>{L"State"}), regtest::valueNames(HKEY_CURRENT_USER, path()));
    EXPECT_EQ(7u, regtest::readNumber(HKEY_CURRENT_USER, path(), L"State"));
    {
        number_map numbers(HKEY_CURRENT_USER, path(), default_access);
        // Erasing under another spelling removes both the cache entry and the stored value.
        numbers.erase(L"sTaTe");
        EXPECT_FALSE(numbers.find(L"State"));
    }
    EXPECT_FALSE(regtest::valueExists(HKEY_CURRENT_USER, path(), L"State"));
}

TEST_F(LayerTest, NamesLongerThan259CharactersAreNotLoaded)
{
    // The 300-character name is skipped while the map loads the key's values.
    const std::wstring longName(300, L'n');
    regtest::writeNumber(HKEY_CURRENT_USER, path(), longName, 9);
    regtest::writeNumber(HKEY_CURRENT_USER, path(), L"Short", 3);
    number_map numbers(HKEY_CURRENT_USER, path(), default_access);
    EXPECT_FALSE(numbers.find(longName));
    EXPECT_TRUE(numbers.find(L"Short")) << "the walk goes on after the long name";
}

// The write is refused, so the map throws reg_set_value_failure and leaves the cache unchanged; N
// still reads 4.
TEST_F(LayerTest, ARefusedWriteRaisesAndTheCacheKeepsTheOldValue)
{
    regtest::writeNumber(HKEY_CURRENT_USER, path(L"gone"), L"N", 4);
    number_map numbers(HKEY_CURRENT_USER, path(L"gone"), default_access);
    string_map strings(HKEY_CURRENT_USER, path(L"gone"), default_access);
    // The key goes away under the open handle: every later write to it is refused (ERROR_KEY_DELETED).
    regtest::deleteTree(HKEY_CURRENT_USER, path(L"gone"));
    EXPECT_THROW(numbers.at(L"N") = 5, reg_set_value_failure);
    EXPECT_EQ(4u, numbers.at(L"N").get());
    // For a missing name, at() must write the default first. That write is refused, so it throws
    // and no cache entry is left.
    EXPECT_THROW(numbers.at(L"Missing").get(), reg_set_value_failure) << "the default cannot be created either";
    EXPECT_FALSE(numbers.find(L"Missing"));
    // string_map behaves the same: the failed assignment adds nothing to the cache.
    EXPECT_THROW(strings.at(L"S") = L"x", reg_set_value_failure);
    EXPECT_FALSE(strings.find(L"S"));
}

TEST_F(LayerTest, ARefusedDeletionRaisesAndKeepsTheValue)
{
    regtest::writeNumber(HKEY_CURRENT_USER, path(L"gone"), L"N", 4);
    number_map numbers(HKEY_CURRENT_USER, path(L"gone"), default_access);
    regtest::deleteTree(HKEY_CURRENT_USER, path(L"gone"));
    // The refused deletion throws reg_delete_val_failure, and the cached value stays findable.
    EXPECT_THROW(numbers.erase(L"N"), reg_delete_val_failure);
    EXPECT_TRUE(numbers.find(L"N"));
    // A name absent from the cache erases without throwing, even on the deleted key.
    EXPECT_NO_THROW(numbers.erase(L"NeverThere"));
}

TEST_F(LayerTest, ErasingAValueRemovesItFromKeyAndCache)
{
    regtest::writeNumber(HKEY_CURRENT_USER, path(), L"N", 4);
    number_map numbers(HKEY_CURRENT_USER, path(), default_access);
    numbers.erase(L"N");
    EXPECT_FALSE(numbers.find(L"N"));
    EXPECT_FALSE(regtest::valueExists(HKEY_CURRENT_USER, path(), L"N"));
}

// insert() returns a pair of iterator and inserted flag and creates the key in the registry. A
// name already present, in any case, gives false and leaves that key and its children untouched.
TEST_F(LayerTest, SubkeySetInsertsOnlyNewNames)
{
    regtest::createKey(HKEY_CURRENT_USER, path(L"Existing\\Child"));
    subkey_set set(HKEY_CURRENT_USER, path(), default_access);
    EXPECT_TRUE(set.find(L"Existing"));
    const auto added = set.insert(L"New");
    EXPECT_TRUE(added.second);
    EXPECT_EQ(L"New", *added.first);
    EXPECT_TRUE(regtest::keyExists(HKEY_CURRENT_USER, path(L"New")));
    EXPECT_FALSE(set.insert(L"Existing").second);
    EXPECT_FALSE(set.insert(L"EXISTING").second) << "names match without regard to case";
    EXPECT_EQ((std::vector<std::wstring>{L"Child"}), regtest::subkeyNames(HKEY_CURRENT_USER, path(L"Existing")));
}

TEST_F(LayerTest, ErasingASubkeyWithSubkeysRaisesAndKeepsTheSet)
{
    regtest::createKey(HKEY_CURRENT_USER, path(L"Parent\\Child"));
    regtest::writeNumber(HKEY_CURRENT_USER, path(L"Leaf"), L"V", 1);
    subkey_set set(HKEY_CURRENT_USER, path(), default_access);
    const auto before = set.all();
    // A key that has sub-keys cannot be erased. The failure is reported with the value-deletion
    // exception type, and the set stays as it was.
    EXPECT_THROW(set.erase(L"Parent"), reg_delete_val_failure);
    EXPECT_EQ(before, set.all());
    EXPECT_TRUE(regtest::keyExists(HKEY_CURRENT_USER, path(L"Parent\\Child")));
    // A key with only values is removed whole.
    set.erase(L"Leaf");
    EXPECT_FALSE(set.find(L"Leaf"));
    EXPECT_FALSE(regtest::keyExists(HKEY_CURRENT_USER, path(L"Leaf"))) << "a key goes with its values";
    EXPECT_NO_THROW(set.erase(L"NeverThere"));
}

TEST_F(LayerTest, ASubkeyTheRegistryRefusesToCreateRaisesSetFailure)
{
    // A volatile key cannot have a non-volatile sub-key.
    HKEY key = nullptr;
    // The volatile key is created directly with the Win32 call, because the layer's own classes
    // create keys of their own kind.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, path(L"Volatile").c_str(), 0, nullptr,
                                             REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    RegCloseKey(key);
    subkey_set set(HKEY_CURRENT_USER, path(L"Volatile"), default_access);
    // The registry refuses a non-volatile child here; insert() throws reg_set_value_failure and
    // adds nothing to the set.
    EXPECT_THROW(set.insert(L"Child"), reg_set_value_failure);
    EXPECT_FALSE(set.find(L"Child"));
}

// Values read and written one by one, straight from the key: what a value map does for one value,
// with nothing of the key's other values read.
TEST_F(LayerTest, DirectValuesReadFindWriteAndEraseOneValueAtATime)
{
    regtest::writeNumber(HKEY_CURRENT_USER, path(), L"N", 4);
    regtest::writeString(HKEY_CURRENT_USER, path(), L"Text", L"kept");
    const std::wstring longText(300, L'x');  // more than the first read takes in
    {
        direct_numbers numbers(HKEY_CURRENT_USER, path(), default_access);
        // find() returns std::optional: the value when a DWORD of that name exists in any case,
        // and empty otherwise.
        EXPECT_EQ(std::optional<DWORD>(4), numbers.find(L"n")) << "names match without regard to case";
        EXPECT_FALSE(numbers.find(L"Text")) << "a value of another type is not seen";
        EXPECT_FALSE(numbers.find(L"Missing"));
        EXPECT_FALSE(regtest::valueExists(HKEY_CURRENT_USER, path(), L"Missing")) << "a look creates nothing";
        // Unlike find(), read() of a missing name writes the default 0, as checked after the
        // block.
        EXPECT_EQ(0u, numbers.read(L"Missing"));
        EXPECT_EQ(4u, numbers.read(L"N"));
        numbers.write(L"N", 0x12345678u);
        direct_strings strings(HKEY_CURRENT_USER, path(), default_access);
        // read() of a missing string writes an empty string, stored as its 2-byte NUL.
        EXPECT_EQ(L"", strings.read(L"Empty"));
        strings.write(L"Long", longText);
        EXPECT_EQ(std::optional<std::wstring>(longText), strings.find(L"Long"));
        // The erase removes "Text" though the spelling differs.
        strings.erase(L"TEXT");
        EXPECT_NO_THROW(strings.erase(L"NeverThere"));
    }
    const auto created = readValue(HKEY_CURRENT_USER, path(), L"Missing");
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), created.type) << "a missing value read is created with its default";
    EXPECT_EQ((std::vector<BYTE>{0, 0, 0, 0}), created.data);
    EXPECT_EQ((std::vector<BYTE>{0, 0}), readValue(HKEY_CURRENT_USER, path(), L"Empty").data);
    EXPECT_EQ((std::vector<BYTE>{0x78, 0x56, 0x34, 0x12}), readValue(HKEY_CURRENT_USER, path(), L"N").data);
    EXPECT_EQ(storedBytesOf(longText), readValue(HKEY_CURRENT_USER, path(), L"Long").data);
    EXPECT_FALSE(regtest::valueExists(HKEY_CURRENT_USER, path(), L"Text"));
}

// Once the key is deleted under the handle, find() just comes back empty. write() and read() throw
// reg_set_value_failure, and erase() throws reg_delete_val_failure.
TEST_F(LayerTest, DirectValuesOfAKeyDeletedUnderThemRaiseOnEveryChange)
{
    regtest::writeNumber(HKEY_CURRENT_USER, path(L"gone"), L"N", 4);
    direct_numbers numbers(HKEY_CURRENT_USER, path(L"gone"), default_access);
    regtest::deleteTree(HKEY_CURRENT_USER, path(L"gone"));
    EXPECT_FALSE(numbers.find(L"N"));
    EXPECT_THROW(numbers.write(L"N", 5), reg_set_value_failure);
    EXPECT_THROW(numbers.read(L"N"), reg_set_value_failure) << "the default cannot be created either";
    EXPECT_THROW(numbers.erase(L"N"), reg_delete_val_failure);
}

// While the process's registry is read-only, a missing key reads as an empty one and nothing is
// created, written or removed.
TEST_F(LayerTest, DirectValuesOfAReadOnlyRegistryChangeNothing)
{
    // "there" exists with N = 4 before the registry is made read-only; "missing" is never created.
    regtest::writeNumber(HKEY_CURRENT_USER, path(L"there"), L"N", 4);
    // A guard that makes the API layer read-only and always switches it back when the block ends,
    // so later tests get a writable registry.
    struct ReadOnly {
        ReadOnly() { api::set_read_only(true); }
        ~ReadOnly() { api::set_read_only(false); }
    };
    {
        ReadOnly readOnly;
        // Opening a missing key under read-only creates nothing. find() is empty, read() gives the
        // default 0, and write() neither throws nor stores.
        direct_numbers missing(HKEY_CURRENT_USER, path(L"missing"), default_access);
        EXPECT_FALSE(missing.find(L"N"));
        EXPECT_EQ(0u, missing.read(L"N"));
        EXPECT_NO_THROW(missing.write(L"N", 1));
        direct_numbers there(HKEY_CURRENT_USER, path(L"there"), default_access);
        EXPECT_EQ(4u, there.read(L"N"));
        EXPECT_EQ(0u, there.read(L"Missing"));
        // The write and the erase on the existing key leave N at 4, as the checks after the block
        // show.
        there.write(L"N", 5);
        there.erase(L"N");
    }
    EXPECT_FALSE(regtest::keyExists(HKEY_CURRENT_USER, path(L"missing")));
    EXPECT_EQ((std::vector<std::wstring>{L"N"}), regtest::valueNames(HKEY_CURRENT_USER, path(L"there")));
    EXPECT_EQ(4u, regtest::readNumber(HKEY_CURRENT_USER, path(L"there"), L"N"));
}

}  // namespace
