/*
 * Helpers for the registry tests: the names and paths under which setup leaves traces, a check
 * that a machine-wide value exists in the registry view of this process alone, and a cleanup that
 * deletes those traces from the current user and from both views of the local machine.
 */
#include "SetupTraces.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace setupkeys {

std::wstring runValueName()
{
    return testfiles::programName();
}

std::wstring wow6432Path(const std::wstring& softwarePath)
{
    // Everything from the first backslash on is kept, so "SOFTWARE\X\Y" becomes
    // "SOFTWARE\WOW6432Node\X\Y". A path without a backslash makes substr throw std::out_of_range.
    return L"SOFTWARE\\WOW6432Node" + softwarePath.substr(softwarePath.find(L'\\'));
}

void expectInOwnViewOnly(const std::wstring& softwarePath, const std::wstring& name, const std::wstring& text)
{
    // Both paths are read through the 64-bit view, so the 32-bit location has to be named by its
    // WOW6432Node path.
    const bool wow64 = regtest::runsUnderWow64();
    const std::wstring own = wow64 ? wow6432Path(softwarePath) : softwarePath;
    const std::wstring other = wow64 ? softwarePath : wow6432Path(softwarePath);
    EXPECT_EQ(text, regtest::readString(HKEY_LOCAL_MACHINE, own, name, KEY_WOW64_64KEY)) << own;
    EXPECT_FALSE(regtest::valueExists(HKEY_LOCAL_MACHINE, other, name, KEY_WOW64_64KEY)) << other;
}

std::vector<std::wstring> sorted(std::vector<std::wstring> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

void clean()
{
    regtest::deleteTree(HKEY_CURRENT_USER, kBrennik);
    regtest::deleteValue(HKEY_CURRENT_USER, kRunOnce, runValueName());
    // A trace is deleted from both views, whichever view it was written to.
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
        regtest::deleteValue(HKEY_LOCAL_MACHINE, kRunOnce, runValueName(), view);
        regtest::deleteTree(HKEY_LOCAL_MACHINE, kEntry, view);
        regtest::deleteTree(HKEY_LOCAL_MACHINE, kVellacor, view);
    }
}

}  // namespace setupkeys
