/*
 * Builds real MSI packages from Product descriptions with wixl through a Unix shell, one file per
 * product in a shared scratch folder. packagePath() builds each package at most once per run, and
 * install() uses that path. uninstall() and isInstalled() go by the product code alone.
 * removeAll() waits for running msiexec processes before removing every listed product the
 * installer knows. StaleRelation writes, and later removes, a fake upgrade-code relation in the
 * 64-bit registry view.
 */
#include "ExecPackages.h"

#include "support/MsiPackage.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <msi.h>
#include <tlhelp32.h>

#include <map>
#include <memory>

namespace execpkg {

const wchar_t kSampleUpgrade[] = L"{8E0C6A52-2D31-4B7A-9F10-5C3A1E2B7D01}";
const wchar_t kSuiteUpgrade[] = L"{3B7F2C10-94E5-4D8A-B6C1-0F2E9A7D4C02}";

// Every sample product shares kSampleUpgrade and every suite product shares kSuiteUpgrade, so each
// set forms one family with its own product codes.
const Product kSample09{L"sample-0.9", L"0.9", L"{5A0B1C01-0001-4E00-8A00-000000000009}", kSampleUpgrade};
const Product kSample10{L"sample-1.0", L"1.0", L"{5A0B1C01-0001-4E00-8A00-000000000010}", kSampleUpgrade};
const Product kSample15{L"sample-1.5", L"1.5", L"{5A0B1C01-0001-4E00-8A00-000000000015}", kSampleUpgrade};
const Product kSample2000{L"sample-2.0.0.0", L"2.0.0.0", L"{5A0B1C01-0001-4E00-8A00-000000000020}", kSampleUpgrade};
const Product kSample2001{L"sample-2.0.0.1", L"2.0.0.1", L"{5A0B1C01-0001-4E00-8A00-000000000021}", kSampleUpgrade};
const Product kSuite09{L"suite-0.9", L"0.9", L"{7C3D5E01-0002-4F00-8B00-000000000009}", kSuiteUpgrade};
const Product kSuite10031{L"suite-1.0.0.31", L"1.0.0.31", L"{7C3D5E01-0002-4F00-8B00-000000000031}", kSuiteUpgrade};

namespace {

// removeAll() walks this list only, so a Product left out of it is never removed.
const Product* const kAll[] = {&kSample09, &kSample10, &kSample15, &kSample2000, &kSample2001, &kSuite09, &kSuite10031};

std::string utf8(const std::wstring& text)
{
    return std::string(text.begin(), text.end());  // the names and codes here are ASCII
}

// The static is built on first use and shared by every package for the rest of the run.
testfiles::ScratchDir& packageFolder()
{
    static testfiles::ScratchDir dir(L"packages");
    return dir;
}

// A fresh working folder holds readme.txt (the product name and CRLF) and package.wxs. wixl's
// combined output goes to wixl.out and is shown on failure. Success needs exit code 0 and the
// target file to exist.
bool build(const Product& product, const std::wstring& target)
{
    MsiPackageDescription described;
    described.productCode = product.productCode;
    described.upgradeCode = product.upgradeCode;
    described.version = product.version;
    described.name = std::wstring(L"Exec ") + product.name;
    described.fileName = L"readme.txt";
    // installFolder() gives "C:\\ExecTests-sample-1.0"; dropping the first 3 characters ("C:\\")
    // leaves "ExecTests-sample-1.0".
    described.folderName = installFolder(product).substr(3);
    described.recordInstallLocation = false;
    testfiles::ScratchDir work(L"wxs");
    testfiles::writeBytes(work / described.fileName, utf8(product.name) + "\r\n");
    // wixl finds a source file by a path relative to its working folder only.
    testfiles::writeBytes(work / L"package.wxs", msiWixSource(described, utf8(described.fileName)));
    // The package architecture follows the build: x64 for a 64-bit build, x86 otherwise.
    const std::string arch = sizeof(void*) == 8 ? "x64" : "x86";
    const int code = runUnixShell("unset LD_PRELOAD; cd '" + unixPathOf(work.path()) + "' && /usr/bin/wixl -a " +
                                  arch + " -o '" + unixPathOf(target) + "' package.wxs > wixl.out 2>&1");
    if (code != 0) {
        ADD_FAILURE() << "wixl failed for " << utf8(product.name) << ": " << testfiles::readBytes(work / L"wixl.out");
    }
    return code == 0 && testfiles::exists(target);
}

// msiexec is started by its full path in the system folder. The command line is a writable copy
// because CreateProcessW may change its buffer. A process that cannot start returns
// GetLastError(), so a launch error and msiexec's exit code arrive in the same value.
DWORD runMsiexec(std::wstring arguments)
{
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring program = std::wstring(system) + L"\\msiexec.exe";
    std::wstring commandLine = L"msiexec " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info)) {
        return GetLastError();
    }
    CloseHandle(info.hThread);
    WaitForSingleObject(info.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    CloseHandle(info.hProcess);
    return code;
}

std::wstring reversed(const std::wstring& text)
{
    return std::wstring(text.rbegin(), text.rend());
}

// Windows Installer's packed form of a GUID, as its registry keys name products.
std::wstring squashed(const std::wstring& guid)
{
    // The braces and dashes are dropped and 32 characters are produced. The first three groups are
    // reversed whole, so "12345678" becomes "87654321". The last two groups are swapped character
    // pair by pair, so "ABCD" becomes "BADC".
    std::wstring packed = reversed(guid.substr(1, 8)) + reversed(guid.substr(10, 4)) + reversed(guid.substr(15, 4));
    const std::wstring rest = guid.substr(20, 4) + guid.substr(25, 12);
    for (size_t i = 0; i + 1 < rest.size(); i += 2) {
        packed += rest[i + 1];
        packed += rest[i];
    }
    return packed;
}

}  // namespace

std::wstring installFolder(const Product& product)
{
    return std::wstring(L"C:\\ExecTests-") + product.name;
}

std::wstring packagePath(const Product& product)
{
    // Each path remembers whether its build worked, including a failure. A failed package is not
    // rebuilt, and every later call fails again at the EXPECT_TRUE.
    static std::map<std::wstring, bool> built;
    const std::wstring path = packageFolder() / (std::wstring(product.name) + L".msi");
    auto found = built.find(path);
    if (found == built.end()) {
        found = built.emplace(path, build(product, path)).first;
    }
    // The path is returned even when there is no package, so the caller goes on and msiexec
    // reports the missing file.
    EXPECT_TRUE(found->second) << "no package " << utf8(product.name);
    return path;
}

DWORD install(const Product& product)
{
    return runMsiexec(L"/i \"" + packagePath(product) + L"\" /qn");
}

DWORD uninstall(const Product& product)
{
    return runMsiexec(std::wstring(L"/x ") + product.productCode + L" /qn");
}

bool isInstalled(const Product& product)
{
    // Only INSTALLSTATE_DEFAULT counts as installed, so an advertised or other partial state gives
    // false.
    return MsiQueryProductStateW(product.productCode) == INSTALLSTATE_DEFAULT;
}

void removeAll()
{
    // Waiting first keeps an msiexec started earlier without waiting from running alongside these
    // removals.
    waitForInstallerProcesses();
    for (const Product* product : kAll) {
        // Every state but unknown leads to a removal. The exit codes are ignored.
        if (MsiQueryProductStateW(product->productCode) != INSTALLSTATE_UNKNOWN) {
            uninstall(*product);
        }
    }
}

void waitForInstallerProcesses()
{
    // Each pass opens the first msiexec process it can, waits up to 120 seconds for it, and then
    // takes a new snapshot. The loop ends when no msiexec process can be opened.
    for (;;) {
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        PROCESSENTRY32W entry{};
        entry.dwSize = sizeof entry;
        HANDLE running = nullptr;
        for (BOOL more = Process32FirstW(snapshot, &entry); more && running == nullptr;
             more = Process32NextW(snapshot, &entry)) {
            if (lstrcmpiW(entry.szExeFile, L"msiexec.exe") == 0) {
                running = OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID);
            }
        }
        CloseHandle(snapshot);
        if (running == nullptr) {
            return;
        }
        WaitForSingleObject(running, 120000);
        CloseHandle(running);
    }
}

std::wstring uninstallEntry(const Product& product)
{
    return std::wstring(L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + product.productCode;
}

// The key is UpgradeCodes\<packed upgrade code> in HKLM's 64-bit view. The value is named after
// the packed product code and holds an empty string, so its size is one terminator. A failure to
// create the key is ignored.
StaleRelation::StaleRelation(const std::wstring& upgradeCode, const std::wstring& productCode)
    : key_(L"Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\UpgradeCodes\\" + squashed(upgradeCode)),
      value_(squashed(productCode))
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_64KEY, nullptr,
                        &key, nullptr) == ERROR_SUCCESS) {
        RegSetValueExW(key, value_.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(L""), sizeof(wchar_t));
        RegCloseKey(key);
    }
}

// The family's key goes with its last relation: the relations of installed products stay.
StaleRelation::~StaleRelation()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key_.c_str(), 0, KEY_SET_VALUE | KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) !=
        ERROR_SUCCESS) {
        return;
    }
    // Only this object's value is deleted. The key goes only once no values remain, so other
    // products' relations keep it.
    RegDeleteValueW(key, value_.c_str());
    DWORD values = 0;
    const bool empty = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                                        nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
                       values == 0;
    RegCloseKey(key);
    if (empty) {
        // The same 64-bit view is used for deleting as for opening, so the key removed is the key
        // written.
        RegDeleteKeyExW(HKEY_LOCAL_MACHINE, key_.c_str(), KEY_WOW64_64KEY, 0);
    }
}

}  // namespace execpkg
