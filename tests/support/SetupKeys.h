// The names Setup leaves on the machine, spelled out once for every test: the suite's identifier
// (the single-instance mutex, the permanent folder below the Windows Installer folder) and the
// registry keys Setup writes. The tests write them out rather than take the product's own, so that
// a changed name in the product shows as a failing test.
#pragma once

#define SETUP_TEST_SUITE_GUID L"{4F1D8A20-73C6-4B59-A2E7-91C0D35B6E84}"

namespace setupkeys {

const wchar_t* const kGuid = SETUP_TEST_SUITE_GUID;
const wchar_t* const kBrennik = L"Software\\Brennik";
// Below HKEY_CURRENT_USER: the state and language values.
const wchar_t* const kAppKey = L"Software\\Brennik\\" SETUP_TEST_SUITE_GUID;
const wchar_t* const kRunOnce = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
const wchar_t* const kUninstall = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// Volatile: written when Setup asks for a restart, gone once Windows has restarted.
const wchar_t* const kRestartMark = L"Software\\" SETUP_TEST_SUITE_GUID L".RestartAsked";
// Volatile: written when a run stops before an item (a busy Windows Installer, a changed sealed file).
const wchar_t* const kStoppedBusyMark = L"Software\\" SETUP_TEST_SUITE_GUID L".StoppedBusy";
// The suite's entry in the list of installed programs.
const wchar_t* const kEntry = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" SETUP_TEST_SUITE_GUID;
const wchar_t* const kVellacor = L"SOFTWARE\\Vellacor";
const wchar_t* const kSuiteKey = L"SOFTWARE\\Vellacor\\Tolvane for Smartphones";
const wchar_t* const kSessionManager = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const wchar_t* const kEnvironment = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

}  // namespace setupkeys
