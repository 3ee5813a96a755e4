/*
 * Checks a sealed suite folder against a SuiteSeal that lists each file's name, size and SHA-256
 * digest. The fixture writes five files and builds the seal from their intended contents, so any
 * later change on disk shows up as a mismatch. checkAtStart checks the whole suite and holds the
 * setup file and the two libraries. checkItem checks one item's file again just before it runs and
 * holds it. With a cache folder set, checkAtStart also copies every file there under a ".partial"
 * name, and commitCache gives the copies their real names; a guard that ends before that removes
 * the copies.
 */
#include "sys/SealGuard.h"

#include "base/Sha256.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testfiles::ScratchDir;

// A suite folder with a setup file, the two resource libraries and two item files, and the seal
// of what they hold now.
class SealGuardTest : public testing::Test {
protected:
    // Each file is written to the scratch suite folder. files_ keeps the contents, and seal() and
    // the tests compare against them.
    SealGuardTest()
    {
        files_ = {{L"Setup.ini", "[Settings]\r\napp_name=Sealed\r\n"},
                  {L"Ombrisk.dll", "texts"},
                  {L"Pictavo.dll", "pictures"},
                  {L"one.exe", "first item"},
                  {L"two.msi", "second item"}};
        for (const auto& file : files_) {
            testfiles::writeBytes(suite_ / file.first, file.second);
        }
    }

    // Built only from files_, never from disk, so a seal taken after a file was changed still
    // describes the original bytes.
    SuiteSeal seal() const
    {
        std::vector<SealEntry> entries;
        for (const auto& file : files_) {
            SealEntry entry;
            entry.name = file.first;
            entry.size = file.second.size();
            // Sha256::of is dereferenced without a check, so hashing these small strings is taken
            // to succeed.
            entry.digest = *Sha256::of(file.second.data(), file.second.size());
            entries.push_back(entry);
        }
        const std::vector<unsigned char> bytes = SealRecord(entries).bytes();
        return SuiteSeal::ofBytes(bytes.data(), bytes.size());
    }

    // The setup file and the suite folder passed twice. permanent switches on the rules where item
    // files may be missing, and cachedPlaces fills cacheFolder on this result.
    SealGuard::Places places(bool permanent = false) const
    {
        return SealGuard::Places{suite_ / L"Setup.ini", suite_.path(), suite_.path(), permanent, L""};
    }

    // Matches a substring of any line, so tests can look for the part of a message they care
    // about.
    bool anyLineHas(const std::vector<std::wstring>& lines, const std::wstring& text) const
    {
        for (const std::wstring& line : lines) {
            if (line.find(text) != std::wstring::npos) {
                return true;
            }
        }
        return false;
    }

    // The digest in hex, the form the guard's lines are searched for.
    static std::wstring hexOf(const std::string& bytes) { return Sha256::hex(*Sha256::of(bytes.data(), bytes.size())); }

    ScratchDir suite_{L"sealed"};
    std::vector<std::pair<std::wstring, std::string>> files_;
};

TEST_F(SealGuardTest, AnIntactSuitePassesAndItsSetupFileAndLibrariesCannotChangeAfterwards)
{
    // One guard per check, built from a seal of the intact files.
    SealGuard guard(seal());
    ASSERT_TRUE(guard.checkAtStart(places()));
    EXPECT_TRUE(guard.refusedFiles().empty());
    EXPECT_TRUE(guard.setupFileTrusted());
    // The lower-case name is trusted, so names compare without regard to letter case. An item file
    // such as one.exe is not trusted the way a library is.
    EXPECT_TRUE(guard.trusts(L"ombrisk.dll"));
    EXPECT_FALSE(guard.trusts(L"one.exe"));
    for (const wchar_t* held : {L"Setup.ini", L"Ombrisk.dll", L"Pictavo.dll"}) {
        UniqueFile writer(CreateFileW((suite_ / held).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr));
        EXPECT_FALSE(writer.valid()) << held;
        // A sharing violation, not a denied access, shows the file is held open by a handle that
        // refuses writers.
        EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), GetLastError()) << held;
        EXPECT_FALSE(MoveFileW((suite_ / held).c_str(), (suite_ / L"moved").c_str())) << held;
    }
    // The items' files are free again: the copy to the permanent folder is checked when it runs.
    UniqueFile item(CreateFileW((suite_ / L"one.exe").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    // Opening with no sharing succeeds, so the check left no handle on the item.
    EXPECT_TRUE(item.valid());
}

TEST_F(SealGuardTest, EveryMissingOrChangedFileIsRefusedWithWhatWasExpectedAndFound)
{
    struct Case {
        const wchar_t* file;
        const char* content;  // null: removed
        bool setupFileTrusted;
    };
    // Each case changes or removes one file. Only a change to Setup.ini itself leaves the setup
    // file untrusted. "Sealec" keeps the size, so the digest must be compared and not the size
    // alone.
    const Case cases[] = {
        {L"Setup.ini", "[Settings]\r\napp_name=Sealec\r\n", false},  // one byte, same size
        {L"Ombrisk.dll", "TEXTS", true},
        {L"two.msi", "second item, longer", true},
        {L"two.msi", nullptr, true},
        {L"Pictavo.dll", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.file)));
        const SuiteSeal sealed = seal();
        const std::wstring path = suite_ / c.file;
        // The original bytes are kept to restore the file afterwards and to build the expected
        // line.
        const std::string original = testfiles::readBytes(path);
        if (c.content != nullptr) {
            testfiles::writeBytes(path, c.content);
        } else {
            DeleteFileW(path.c_str());
        }
        {
            // The guard lives in its own block so its held handles close before the file is
            // restored at the end of the loop.
            SealGuard guard(sealed);
            EXPECT_FALSE(guard.checkAtStart(places()));
            EXPECT_EQ(std::vector<std::wstring>{c.file}, guard.refusedFiles());
            EXPECT_EQ(c.setupFileTrusted, guard.setupFileTrusted());
            // For Ombrisk.dll this is "expected 5 bytes, SHA-256 " followed by the hex digest of
            // "texts".
            const std::wstring expected = L"expected " + std::to_wstring(original.size()) + L" bytes, SHA-256 " +
                                          hexOf(original);
            EXPECT_TRUE(anyLineHas(guard.startLines(), c.content != nullptr
                                                           ? L"ERROR: Sealed file changed: " + std::wstring(c.file)
                                                           : L"ERROR: Sealed file missing: " + std::wstring(c.file)));
            EXPECT_TRUE(anyLineHas(guard.startLines(), expected));
            if (c.content != nullptr) {
                // Only a changed file has found bytes to report. A missing one is told by the
                // "missing" line alone.
                EXPECT_TRUE(anyLineHas(guard.startLines(), L"SHA-256 " + hexOf(c.content)));
            }
        }
        // Restored so the next case starts from an intact suite.
        testfiles::writeBytes(path, original);
    }
}

TEST_F(SealGuardTest, ThePermanentFolderMayLackItemFilesButNotChangeThem)
{
    const SuiteSeal sealed = seal();
    DeleteFileW((suite_ / L"two.msi").c_str());
    // two.msi is missing. Permanent places accept that, while the medium's places refuse it.
    EXPECT_TRUE(SealGuard(sealed).checkAtStart(places(true)));
    EXPECT_FALSE(SealGuard(sealed).checkAtStart(places(false)));
    // Same size, one byte changed: refused even in the permanent folder.
    testfiles::writeBytes(suite_ / L"one.exe", "first itel");
    EXPECT_FALSE(SealGuard(sealed).checkAtStart(places(true)));
}

TEST_F(SealGuardTest, ADamagedSealOrOneWithoutTheSetupFileTrustsNothing)
{
    // Ten bytes that do not form a seal, so nothing is trusted and one refusal is recorded.
    SealGuard damaged(SuiteSeal::ofBytes("SETUP SEAL", 10));
    EXPECT_FALSE(damaged.checkAtStart(places()));
    EXPECT_FALSE(damaged.setupFileTrusted());
    EXPECT_FALSE(damaged.trusts(L"Ombrisk.dll"));
    EXPECT_EQ(1u, damaged.refusedFiles().size());

    // Setup started under another name reads another setup file, which the seal does not name.
    testfiles::copy(suite_ / L"Setup.ini", suite_ / L"Install.ini");
    // The seal names Setup.ini, so a run pointed at Install.ini is refused even though its bytes
    // are identical.
    SealGuard renamed(seal());
    SealGuard::Places other = places();
    other.setupFile = suite_ / L"Install.ini";
    EXPECT_FALSE(renamed.checkAtStart(other));
    EXPECT_TRUE(anyLineHas(renamed.startLines(), L"does not name Install.ini"));
}

TEST_F(SealGuardTest, AnUnsealedSuiteIsNotChecked)
{
    // A default SuiteSeal is unsealed. Even with Setup.ini deleted, the check passes and only logs
    // that.
    SealGuard guard{SuiteSeal()};
    DeleteFileW((suite_ / L"Setup.ini").c_str());
    EXPECT_TRUE(guard.checkAtStart(places()));
    EXPECT_FALSE(guard.sealed());
    EXPECT_TRUE(anyLineHas(guard.startLines(), L"not sealed"));
    // The third argument is true here and in every call whose path lies in the suite folder, and
    // false for the system program.
    const SealGuard::ItemFile item = guard.checkItem(L"one.exe", suite_ / L"one.exe", true);
    EXPECT_TRUE(item.allowed);
    EXPECT_TRUE(item.lines.empty());
}

// Right before an item starts, the file that runs is checked once more and held while it runs.
TEST_F(SealGuardTest, AnItemsFileIsCheckedAgainAndHeldWhileItRuns)
{
    SealGuard guard(seal());
    ASSERT_TRUE(guard.checkAtStart(places()));
    {
        // An upper-case item name still finds its entry.
        const SealGuard::ItemFile item = guard.checkItem(L"ONE.EXE", suite_ / L"one.exe", true);
        EXPECT_TRUE(item.allowed);
        EXPECT_TRUE(item.held.valid());
        UniqueFile writer(CreateFileW((suite_ / L"one.exe").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr));
        // Held without write sharing, so writers are refused.
        EXPECT_FALSE(writer.valid());
        // Programs and packages are still read by whoever runs them.
        UniqueFile reader(CreateFileW((suite_ / L"one.exe").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
        // Held with read sharing, so readers still open it.
        EXPECT_TRUE(reader.valid());
    }
    // Changed after checkAtStart passed, so the recheck catches it and holds nothing.
    testfiles::writeBytes(suite_ / L"two.msi", "second iten");
    const SealGuard::ItemFile changed = guard.checkItem(L"two.msi", suite_ / L"two.msi", true);
    EXPECT_FALSE(changed.allowed);
    EXPECT_FALSE(changed.held.valid());
    EXPECT_TRUE(anyLineHas(changed.lines, L"ERROR: Sealed file changed: two.msi"));

    // Windows' own program runs; a file of the suite that the seal does not name never does.
    const SealGuard::ItemFile windows = guard.checkItem(L"cmd.exe", L"C:\\windows\\system32\\cmd.exe", false);
    EXPECT_TRUE(windows.allowed);
    EXPECT_TRUE(anyLineHas(windows.lines, L"cmd.exe is not one of the suite's files"));
    testfiles::writeBytes(suite_ / L"cmd.exe", "planted");
    // A file planted in the suite under a system program's name is refused, because the seal does
    // not name it.
    const SealGuard::ItemFile planted = guard.checkItem(L"cmd.exe", suite_ / L"cmd.exe", true);
    EXPECT_FALSE(planted.allowed);
    EXPECT_FALSE(planted.held.valid());
    EXPECT_TRUE(anyLineHas(planted.lines, L"ERROR: Sealed suite's file not named by its seal: cmd.exe"));
}

// Started from the medium, every sealed file is copied into the permanent folder in the reading
// that checks it. From then on Setup reads only the copies: what happens to the medium afterwards
// (its files replaced, its folder a link pointed elsewhere) changes nothing. The copies keep
// temporary names until the run goes ahead, and a run that does not leaves none of them.
class SealGuardCacheTest : public SealGuardTest {
protected:
    // The usual places with the cache folder set, so checkAtStart copies into it.
    SealGuard::Places cachedPlaces() const
    {
        SealGuard::Places places = this->places();
        places.cacheFolder = cacheFolder();
        return places;
    }
    // Ends with a backslash so file names can be appended directly; it sits inside parent_ and
    // does not exist beforehand.
    std::wstring cacheFolder() const { return parent_ / L"permanent\\"; }

    // The moves succeed, so with a cache the originals on the medium are no longer held; new files
    // of other bytes take their names.
    void replaceTheMedium()
    {
        for (const auto& file : files_) {
            const std::wstring path = suite_ / file.first;
            ASSERT_TRUE(MoveFileW(path.c_str(), (path + L".old").c_str())) << file.first;
            testfiles::writeBytes(path, "replaced after the check");
        }
    }

    static bool canWrite(const std::wstring& path)
    {
        // Every sharing mode is offered, so only another handle's refusal of writers makes this
        // fail.
        return UniqueFile(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr))
            .valid();
    }

    ScratchDir parent_{L"cache"};
};

TEST_F(SealGuardCacheTest, WhatIsReadAfterTheCheckIsTheVerifiedCopyWhateverTheMediumBecomes)
{
    SealGuard guard(seal());
    ASSERT_TRUE(guard.checkAtStart(cachedPlaces()));
    // The start lines name the temporary copy, not the final name.
    EXPECT_TRUE(anyLineHas(guard.startLines(), L"copied to " + cacheFolder() + L"one.exe.partial"));
    replaceTheMedium();
    for (const auto& file : files_) {
        SCOPED_TRACE(testing::PrintToString(file.first));
        EXPECT_TRUE(guard.cached(file.first));
        const std::wstring read = guard.heldPath(file.first);
        // Before commitCache the path that is read is the ".partial" copy, and its bytes are the
        // sealed ones even though the medium was replaced.
        EXPECT_EQ(cacheFolder() + file.first + L".partial", read);
        EXPECT_EQ(file.second, testfiles::readBytes(read));
        EXPECT_FALSE(canWrite(read));
    }
    // Checked once: right before its item runs, the held copy is not read again.
    const SealGuard::ItemFile item = guard.checkItem(L"one.exe", guard.heldPath(L"one.exe"), true);
    EXPECT_TRUE(item.allowed);
    EXPECT_TRUE(anyLineHas(item.lines, L"Sealed file intact since it was checked: one.exe"));

    std::vector<std::wstring> lines;
    // Renames each ".partial" copy to its real name; 5 is the number of files in files_.
    ASSERT_TRUE(guard.commitCache(lines));
    EXPECT_TRUE(anyLineHas(lines, L"Verified copies put in place in the permanent folder: 5 files"));
    for (const auto& file : files_) {
        SCOPED_TRACE(testing::PrintToString(file.first));
        EXPECT_EQ(cacheFolder() + file.first, guard.heldPath(file.first));
        EXPECT_EQ(file.second, testfiles::readBytes(cacheFolder() + file.first));
        EXPECT_FALSE(testfiles::exists(cacheFolder() + file.first + L".partial"));
        EXPECT_FALSE(canWrite(cacheFolder() + file.first));
    }
}

TEST_F(SealGuardCacheTest, ARunThatDoesNotGoAheadOrIsRefusedLeavesNoCopy)
{
    {
        // This guard ends without commitCache.
        SealGuard ended(seal());
        ASSERT_TRUE(ended.checkAtStart(cachedPlaces()));
        EXPECT_TRUE(testfiles::exists(cacheFolder() + L"two.msi.partial"));
    }
    // Its end removed the copies and the cache folder it created.
    EXPECT_FALSE(testfiles::exists(cacheFolder()));

    const SuiteSeal sealed = seal();
    // Changed after the seal was taken, so the check fails and no cache folder is left.
    testfiles::writeBytes(suite_ / L"two.msi", "second iten");
    SealGuard refused(sealed);
    EXPECT_FALSE(refused.checkAtStart(cachedPlaces()));
    EXPECT_EQ(std::vector<std::wstring>{L"two.msi"}, refused.refusedFiles());
    EXPECT_FALSE(testfiles::exists(cacheFolder()));
    // The refusal is still told with the intact setup file and libraries, held where they are.
    EXPECT_EQ(suite_ / L"Setup.ini", refused.heldPath(L"Setup.ini"));
    EXPECT_TRUE(refused.trusts(L"Pictavo.dll"));
    EXPECT_FALSE(canWrite(suite_ / L"Setup.ini"));
}

TEST_F(SealGuardCacheTest, CopiesPutInPlaceReplaceAnEarlierVersionOfTheSuite)
{
    // An installed version's folder with an item of the same name and an extra item.
    ASSERT_TRUE(CreateDirectoryW(cacheFolder().c_str(), nullptr));
    testfiles::writeBytes(cacheFolder() + L"one.exe", "the installed version's item");
    testfiles::writeBytes(cacheFolder() + L"old.exe", "an item of the installed version only");
    SealGuard guard(seal());
    ASSERT_TRUE(guard.checkAtStart(cachedPlaces()));
    // Not yet: a run that ends before it goes ahead leaves the installed version as it was.
    EXPECT_EQ("the installed version's item", testfiles::readBytes(cacheFolder() + L"one.exe"));
    std::vector<std::wstring> lines;
    ASSERT_TRUE(guard.commitCache(lines));
    EXPECT_EQ("first item", testfiles::readBytes(cacheFolder() + L"one.exe"));
    // commitCache replaces only names the seal lists; the extra item is left.
    EXPECT_TRUE(testfiles::exists(cacheFolder() + L"old.exe"));
}

}  // namespace
