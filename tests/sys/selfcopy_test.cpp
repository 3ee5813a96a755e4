/*
 * Runs the selfcopy program as a child process with the operation "copy", "delete" or "cancel",
 * then checks the permanent folder under the Windows directory, the program's log and the
 * machine's PendingFileRenameOperations value. Each test starts and ends with the permanent folder
 * removed. The program's setup file sends its log to copy.log in the scratch folder.
 * PendingOperations saves the registry value when it is built and writes it back when it goes, so
 * tests can rewrite it freely. The value is treated as a list of source and destination strings.
 */
#include "support/ProcessRun.h"
#include "support/SetupKeys.h"
#include "support/TestFiles.h"
#include "support/TestLog.h"

#include <gtest/gtest.h>

#include <algorithm>

using testfiles::ScratchDir;

namespace {

// Windows directory, "\Installer\" and the key's identifier, without a trailing backslash.
std::wstring permanentFolder()
{
    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    return std::wstring(windows) + L"\\Installer\\" + setupkeys::kGuid;
}

// Returns the raw value, NULs included, or an empty string when the key or value cannot be read.
std::wstring readMultiString(HKEY root, const wchar_t* path, const wchar_t* name)
{
    HKEY key = nullptr;
    std::wstring data;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return data;
    }
    DWORD size = 0;
    // The first query only asks the size in bytes, which is halved into a count of wide
    // characters.
    if (RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS && size > 0) {
        data.resize(size / sizeof(wchar_t));
        RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&data[0]), &size);
    }
    RegCloseKey(key);
    return data;
}

const wchar_t* const kSessionManager = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";

// A program with the self-copy operations, started from a scratch folder with its companions.
class SelfCopy : public ::testing::Test {
protected:
    ScratchDir dir{L"copy"};

    // The setup file bears the program's name and sends the log to copy.log in the scratch folder.
    void SetUp() override
    {
        testfiles::removeTree(permanentFolder());
        testfiles::copy(testfiles::binDir() + L"selfcopy.exe", dir / L"selfcopy.exe");
        testfiles::writeBytes(dir / L"Ombrisk.dll", "ombrisk");
        testfiles::writeBytes(dir / L"Pictavo.dll", "pictavo");
        testfiles::writeText(dir / L"selfcopy.ini",
                             L"[Settings]\r\nlog_enabled=TRUE\r\nlog_filename=" + (dir / L"copy.log") + L"\r\n");
    }
    void TearDown() override { testfiles::removeTree(permanentFolder()); }

    // Waits for the child and returns its exit code.
    DWORD run(const std::wstring& program, const std::wstring& operation)
    {
        ProcessRun process(program, operation);
        return process.wait();
    }
    // Reads the whole log again on every call, so it sees every run so far.
    std::vector<std::wstring> messages() const { return TestLog::wholeFile(dir / L"copy.log").messages(); }
    bool logged(const std::wstring& message) const { return TestLog::wholeFile(dir / L"copy.log").contains(message); }
};

TEST_F(SelfCopy, CopiesProgramLibrariesAndSetupFileInOrder)
{
    ASSERT_EQ(0u, run(dir / L"selfcopy.exe", L"copy"));
    const std::wstring target = permanentFolder();
    EXPECT_EQ(testfiles::readBytes(dir / L"selfcopy.exe"), testfiles::readBytes(target + L"\\selfcopy.exe"));
    EXPECT_EQ("ombrisk", testfiles::readBytes(target + L"\\Ombrisk.dll"));
    EXPECT_EQ("pictavo", testfiles::readBytes(target + L"\\Pictavo.dll"));
    EXPECT_TRUE(testfiles::exists(target + L"\\selfcopy.ini"));

    std::vector<std::wstring> copies;
    for (const auto& m : messages()) {
        if (m.rfind(L"Copying file from ", 0) == 0) copies.push_back(m);
    }
    // dir.path() ends with a backslash, which is cut so it matches the paths as the program logs
    // them.
    const std::wstring from = dir.path().substr(0, dir.path().size() - 1);
    const std::vector<std::wstring> expected = {
        L"Copying file from " + from + L"\\selfcopy.exe to " + target + L"\\selfcopy.exe",
        L"Copying file from " + from + L"\\Ombrisk.dll to " + target + L"\\Ombrisk.dll",
        L"Copying file from " + from + L"\\Pictavo.dll to " + target + L"\\Pictavo.dll",
        L"Copying file from " + from + L"\\selfcopy.ini to " + target + L"\\selfcopy.ini",
    };
    // Program, libraries and setup file are copied in this order.
    EXPECT_EQ(expected, copies);
    EXPECT_TRUE(logged(L"Directory succesfully created"));
}

TEST_F(SelfCopy, OverwritesReadOnlyCopiesAndLeavesNoneReadOnly)
{
    ASSERT_EQ(0u, run(dir / L"selfcopy.exe", L"copy"));
    const std::wstring library = permanentFolder() + L"\\Ombrisk.dll";
    // Both a read-only target and a read-only source: the next copy must overwrite the one and not
    // pass its attribute on.
    SetFileAttributesW(library.c_str(), FILE_ATTRIBUTE_READONLY);
    SetFileAttributesW((dir / L"Pictavo.dll").c_str(), FILE_ATTRIBUTE_READONLY);
    testfiles::writeBytes(dir / L"Ombrisk.dll", "ombrisk 2");

    ASSERT_EQ(0u, run(dir / L"selfcopy.exe", L"copy"));
    EXPECT_TRUE(logged(L"Directory already exists."));
    EXPECT_EQ("ombrisk 2", testfiles::readBytes(library));
    EXPECT_EQ(0u, GetFileAttributesW((permanentFolder() + L"\\Pictavo.dll").c_str()) & FILE_ATTRIBUTE_READONLY);
    // Clears the source's read-only attribute so the scratch folder can be removed.
    SetFileAttributesW((dir / L"Pictavo.dll").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(SelfCopy, AMissingCompanionFailsAfterCopyingTheRest)
{
    DeleteFileW((dir / L"Pictavo.dll").c_str());
    // The exit code is 1, but the setup file after the missing library is still copied; error code
    // 2 is the one the program logs for the missing file.
    EXPECT_EQ(1u, run(dir / L"selfcopy.exe", L"copy"));
    EXPECT_TRUE(testfiles::exists(permanentFolder() + L"\\selfcopy.ini"));
    const auto all = messages();
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const std::wstring& m) {
        return m.rfind(L"Failed to copy ", 0) == 0 && m.find(L"Pictavo.dll") != std::wstring::npos &&
               m.find(L"(error code: 2)") != std::wstring::npos;
    }));
}

TEST_F(SelfCopy, ARunFromThePermanentFolderCopiesNothing)
{
    ASSERT_EQ(0u, run(dir / L"selfcopy.exe", L"copy"));
    const std::wstring copy = permanentFolder() + L"\\selfcopy.exe";
    // The copy in the permanent folder reads this setup file, so its run logs to the same
    // copy.log.
    testfiles::writeText(permanentFolder() + L"\\selfcopy.ini",
                         L"[Settings]\r\nlog_enabled=TRUE\r\nlog_filename=" + (dir / L"copy.log") + L"\r\n");
    ASSERT_EQ(0u, run(copy, L"copy"));
    EXPECT_TRUE(logged(L"Cannot copy Corvane files to itself"));
}

TEST_F(SelfCopy, AnUpperCaseProgramNameCopiesItselfOverItsSetupFileName)
{
    DeleteFileW((dir / L"selfcopy.exe").c_str());
    testfiles::copy(testfiles::binDir() + L"selfcopy.exe", dir / L"SELFCOPY.EXE");
    ASSERT_EQ(0u, run(dir / L"SELFCOPY.EXE", L"copy"));
    // With the program named in upper case, no selfcopy.ini reaches the permanent folder, only
    // SELFCOPY.EXE.
    EXPECT_FALSE(testfiles::exists(permanentFolder() + L"\\selfcopy.ini"));
    EXPECT_TRUE(testfiles::exists(permanentFolder() + L"\\SELFCOPY.EXE"));
}

// The pending file operations of the machine as they stand, and as they stood when the test began.
class PendingOperations {
public:
    // Takes the value as it stands at construction. The destructor writes it back, and an empty
    // one deletes the value.
    PendingOperations() : before_(read()) {}
    ~PendingOperations() { write(before_); }

    static std::wstring read() { return readMultiString(HKEY_LOCAL_MACHINE, kSessionManager, kValue); }
    static void write(const std::wstring& data)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) {
            return;
        }
        if (data.empty()) {
            RegDeleteValueW(key, kValue);
        } else {
            // The whole string is written, so the caller must include the list's closing NULs.
            RegSetValueExW(key, kValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data.data()),
                           static_cast<DWORD>(data.size() * sizeof(wchar_t)));
        }
        RegCloseKey(key);
    }
    // The value's strings, empty destinations included, without the list's closing empty string.
    static std::vector<std::wstring> strings()
    {
        std::vector<std::wstring> result;
        const std::wstring data = read();
        size_t start = 0;
        while (start < data.size()) {
            // With no more NULs, find returns npos and min ends the string at the end of the data.
            const size_t end = std::min(data.find(L'\0', start), data.size());
            result.push_back(data.substr(start, end - start));
            start = end + 1;
        }
        // Pairs give an even count, so an odd count ending in an empty string has picked up the
        // closing NUL. "a\0\0\0" gives "a", "", "" and becomes {"a", ""}.
        if (result.size() % 2 == 1 && result.back().empty()) {
            result.pop_back();
        }
        return result;
    }

private:
    static constexpr const wchar_t* kValue = L"PendingFileRenameOperations";
    std::wstring before_;
};

std::wstring nt(const std::wstring& path) { return L"\\??\\" + path; }

// What is not in use goes at once, subfolders and their files included; what is (a library another
// program holds open) goes at the next restart, and the folder that still holds it with it.
TEST_F(SelfCopy, DeletionRemovesWhatItCanAndQueuesWhatIsInUse)
{
    PendingOperations restore;
    // Starts from no value at all.
    PendingOperations::write(L"");
    ASSERT_EQ(0u, run(dir / L"selfcopy.exe", L"copy"));
    const std::wstring folder = permanentFolder();
    CreateDirectoryW((folder + L"\\sub").c_str(), nullptr);
    testfiles::writeBytes(folder + L"\\sub\\item.msi", "package");
    SetFileAttributesW((folder + L"\\selfcopy.ini").c_str(), FILE_ATTRIBUTE_READONLY);
    // Opened with read sharing only, so the deletion fails with the code 32 that the log shows and
    // queues the library.
    HANDLE held = CreateFileW((folder + L"\\Ombrisk.dll").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);

    ASSERT_EQ(0u, run(dir / L"selfcopy.exe", L"delete"));
    CloseHandle(held);

    for (const wchar_t* name : {L"\\selfcopy.exe", L"\\Pictavo.dll", L"\\selfcopy.ini", L"\\sub"}) {
        EXPECT_FALSE(testfiles::exists(folder + name)) << name;
    }
    // The library with an empty destination, then the folder that still holds it.
    EXPECT_EQ((std::vector<std::wstring>{nt(folder + L"\\Ombrisk.dll"), L"", nt(folder), L""}),
              PendingOperations::strings());
    EXPECT_TRUE(logged(L"Deleted: " + folder + L"\\sub\\item.msi"));
    EXPECT_TRUE(logged(L"Delete file (during next reboot...): " + folder + L"\\Ombrisk.dll (Windows error code 32)"));
}

TEST_F(SelfCopy, DeletionOfAFolderThatIsNotThereQueuesNothing)
{
    PendingOperations restore;
    PendingOperations::write(L"");
    ASSERT_EQ(0u, run(dir / L"selfcopy.exe", L"delete"));
    EXPECT_TRUE(PendingOperations::strings().empty());
    EXPECT_TRUE(logged(L"The permanent folder is gone"));
}

// A new run takes out what an earlier removal queued in its folder, and nothing else: the other
// operations stay as they were, in their order, renames with their destinations.
TEST_F(SelfCopy, CancellingTakesOutTheFolderAloneKeepingTheRestInOrder)
{
    PendingOperations restore;
    const std::wstring folder = permanentFolder();
    // The "-other" folder's name only begins like the folder, so its entry must stay.
    const std::vector<std::wstring> others = {nt(L"C:\\other\\a.tmp"), L"",
                                              nt(L"C:\\other\\new.dll"), L"!" + nt(L"C:\\other\\old.dll"),
                                              nt(folder + L"-other\\b.tmp"), L""};
    std::wstring data;
    auto add = [&data](const std::wstring& string) { data += string + std::wstring(1, L'\0'); };
    add(others[0]);
    add(others[1]);
    add(nt(folder + L"\\Setup.exe"));
    add(L"");
    for (size_t i = 2; i < others.size(); ++i) {
        add(others[i]);
    }
    add(nt(folder));
    add(L"");
    // The extra NUL closes the list.
    PendingOperations::write(data + L'\0');

    ASSERT_EQ(0u, run(dir / L"selfcopy.exe", L"cancel"));
    EXPECT_EQ(others, PendingOperations::strings());
    EXPECT_TRUE(logged(L"Deletion at the next restart cancelled: " + folder + L"\\Setup.exe"));
    EXPECT_TRUE(logged(L"Deletion at the next restart cancelled: " + folder));

    // Nothing of the folder is left: the value goes when nothing else is in it either.
    PendingOperations::write(nt(folder) + std::wstring(2, L'\0') + L'\0');
    ASSERT_EQ(0u, run(dir / L"selfcopy.exe", L"cancel"));
    // read gives an empty string, as it does once the value has been deleted.
    EXPECT_TRUE(PendingOperations::read().empty());
}

}  // namespace
