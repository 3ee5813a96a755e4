// The state values of the application key.
#include "registry/CRegistryUtils.h"

#include "registry/RegistryLog.h"
#include "base/ScopedHandle.h"
#include "base/SequencerStates.h"
#include "base/SuiteIdentity.h"
#include "log/Format.h"
#include "registry/AppKeyValues.h"
#include "registry/OperationGuard.h"
#include "regkey/RegistryPaths.h"
#include "regkey/Registry.h"

#include <cwchar>

using namespace AppKeyValues;
using namespace RegistryGuard;

// The opening log line is written before Guarded, so it lies outside the catch. UnknownOnly(false)
// gives every failure, open and write alike, the same unknown-exception log line and a false
// result.
bool CRegistryUtils::SetStateValue(int state)
{
    const wchar_t* const fn = L"CRegistryUtils::SetStateValue";
    REG_LOG(fn, Format(L"Setting state value %d", state));
    return Guarded(fn, __LINE__, UnknownOnly(false), [&] {
        WriteNumber(suite().applicationKey(), L"State", state);
        REG_LOG(fn, SetLine(L"Successfully set value ", state, suite().applicationKey(), L"State"));
        return true;
    });
}

// Standard(0, ...) returns 0 on every failure: open and set failures with their standard lines,
// anything else with the line given here. A caller therefore cannot tell a stored 0 from a failed
// read.
int CRegistryUtils::GetStateValue()
{
    const wchar_t* const fn = L"CRegistryUtils::GetStateValue";
    REG_LOG(fn, L"Getting state value");
    return Guarded(fn, __LINE__, Standard(0, L"ERROR: UNknown exception caught..."), [&] {
        const int state = ReadNumber(suite().applicationKey(), L"State");
        REG_LOG(fn, GetLine(L"Successfully get value ", state, suite().applicationKey(), L"State"));
        return state;
    });
}

// Same shape as SetStateValue, for the InternalState value: any exception is logged with the
// unknown line and gives false.
bool CRegistryUtils::SetInternalStateValue(int state)
{
    const wchar_t* const fn = L"CRegistryUtils::SetInternalStateValue";
    REG_LOG(fn, Format(L"Setting internal state value %d", state));
    return Guarded(fn, __LINE__, UnknownOnly(false), [&] {
        WriteNumber(suite().applicationKey(), L"InternalState", state);
        REG_LOG(fn, SetLine(L"Successfully set value ", state, suite().applicationKey(), L"InternalState"));
        return true;
    });
}

// Returns 0 on any failure, so 0 also stands for an unreadable InternalState value.
int CRegistryUtils::GetInternalStateValue()
{
    const wchar_t* const fn = L"CRegistryUtils::GetInternalStateValue";
    return Guarded(fn, __LINE__, Standard(0), [&] {
        const int state = ReadNumber(suite().applicationKey(), L"InternalState");
        REG_LOG(fn, GetLine(L"Successfully get value ", state, suite().applicationKey(), L"InternalState"));
        return state;
    });
}

// Writes PendingReboot under the application key; every failure gives false with the
// unknown-exception line.
bool CRegistryUtils::SetPendingRebootValue(int state)
{
    const wchar_t* const fn = L"CRegistryUtils::SetPendingRebootValue";
    REG_LOG(fn, Format(L"Setting pending reboot value to %d", state));
    return Guarded(fn, __LINE__, UnknownOnly(false), [&] {
        WriteNumber(suite().applicationKey(), L"PendingReboot", state);
        REG_LOG(fn, SetLine(L"Successfully set pending reboot value ", state, suite().applicationKey(), L"PendingReboot"));
        return true;
    });
}

// A failed read and a stored 0 both give 0.
int CRegistryUtils::GetPendingRebootValue()
{
    const wchar_t* const fn = L"CRegistryUtils::GetPendingRebootValue";
    return Guarded(fn, __LINE__, Standard(0), [&] {
        const int state = ReadNumber(suite().applicationKey(), L"PendingReboot");
        REG_LOG(fn, GetLine(L"Successfully get pending reboot value ", state, suite().applicationKey(), L"PendingReboot"));
        return state;
    });
}

bool CRegistryUtils::SetPendingRebootSuppressedValue(int state)
{
    const wchar_t* const fn = L"CRegistryUtils::SetPendingRebootSuppressedValue";
    // The log text is the same as in SetPendingRebootValue; only the value name in the success
    // line tells the two writes apart.
    REG_LOG(fn, Format(L"Setting pending reboot value to %d", state));
    return Guarded(fn, __LINE__, UnknownOnly(false), [&] {
        WriteNumber(suite().applicationKey(), L"PendingRebootSuppressed", state);
        REG_LOG(fn, SetLine(L"Successfully set pending reboot value ", state, suite().applicationKey(), L"PendingRebootSuppressed"));
        return true;
    });
}

// Returns 0 on any failure, the same as a stored 0.
int CRegistryUtils::GetPendingRebootSuppressedValue()
{
    const wchar_t* const fn = L"CRegistryUtils::GetPendingRebootSuppressedValue";
    return Guarded(fn, __LINE__, Standard(0), [&] {
        const int state = ReadNumber(suite().applicationKey(), L"PendingRebootSuppressed");
        REG_LOG(fn, GetLine(L"Successfully get pending reboot value ", state, suite().applicationKey(), L"PendingRebootSuppressed"));
        return state;
    });
}

// Only 0, STATE_INSTALL, STATE_UNINSTALL and STATE_REPAIR are written; any other number is logged
// and returns false without writing the value.
bool CRegistryUtils::setProgressDlgState(int state)
{
    const wchar_t* const fn = L"CRegistryUtils::setProgressDlgState";
    REG_LOG(fn, Format(L"state=%d", state));
    return Guarded(fn, __LINE__, Standard(false), [&] {
        // The key is opened before the number is checked, so an open failure returns false with
        // kOpenLine even for a number that would have been rejected.
        Registry::number_map map(HKEY_CURRENT_USER, suite().applicationKey(), Registry::default_access);
        if (state != 0 && state != STATE_INSTALL && state != STATE_UNINSTALL && state != STATE_REPAIR) {
            REG_LOG(fn, L"Faulty value submitted...");
            return false;
        }
        map.at(L"ProgressDlgState") = static_cast<DWORD>(state);
        REG_LOG(fn, SetLine(L"Successfully set ProgressDlgState value ", state, suite().applicationKey(), L"ProgressDlgState"));
        return true;
    });
}

int CRegistryUtils::getProgressDlgState()
{
    const wchar_t* const fn = L"CRegistryUtils::getProgressDlgState";
    FailurePlan<int> plan = Standard(0);
    // Open and set failures return 0, the same as a stored 0, while any other exception returns
    // -1, so -1 marks only an unexpected failure.
    plan.other = Handler<int>{kUnknownLine, -1};
    return Guarded(fn, __LINE__, plan, [&] {
        const int state = ReadNumber(suite().applicationKey(), L"ProgressDlgState");
        REG_LOG(fn, GetLine(L"Getting ProgressDlgState value ", state, suite().applicationKey(), L"ProgressDlgState"));
        return state;
    });
}

bool CRegistryUtils::SetCurrDirValue(const std::wstring& dir)
{
    const wchar_t* const fn = L"CRegistryUtils::SetCurrDirValue";
    // Open and set failures log their own CurrentDirectory lines; those and every other failure
    // return false.
    FailurePlan<bool> plan = UnknownOnly(false);
    plan.open = Handler<bool>{L"Failed to open reg key CurrentDirectory", false};
    plan.set = Handler<bool>{L"Failed to set reg key CurrentDirectory", false};
    return Guarded(fn, __LINE__, plan, [&] {
        Registry::string_map map(HKEY_CURRENT_USER, suite().applicationKey(), Registry::default_access);
        map.at(L"CurrentDirectory") = dir;
        REG_LOG(fn, Format(L"Successfully set CurrentDirectory value %s to registry key HKEY_CURRENT_USER\\%s",
                           dir.c_str(), suite().applicationKey().c_str()));
        return true;
    });
}

// Returns an empty string in three cases the caller cannot tell apart: no CurrentDirectory value,
// an empty stored value, or any exception, which is logged with the unknown line.
std::wstring CRegistryUtils::GetCurrDirValue()
{
    const wchar_t* const fn = L"CRegistryUtils::GetCurrDirValue";
    return Guarded(fn, __LINE__, UnknownOnly(std::wstring()), [&] {
        // The existence check on a first, temporary map lets an absent value return empty without
        // going through the exception path; the read then opens the key a second time.
        if (!Registry::string_map(HKEY_CURRENT_USER, suite().applicationKey(), Registry::default_access)
                 .find(L"CurrentDirectory")) {
            return std::wstring();
        }
        Registry::string_map map(HKEY_CURRENT_USER, suite().applicationKey(), Registry::default_access);
        const std::wstring dir = map.at(L"CurrentDirectory");
        // An empty value returns without the success log line.
        if (dir.empty()) {
            return dir;
        }
        REG_LOG(fn, Format(L"Successfully get CurrentDirectory %s from registry key HKEY_CURRENT_USER\\%s",
                           dir.c_str(), suite().applicationKey().c_str()));
        return dir;
    });
}

bool CRegistryUtils::DeleteApplicationKey()
{
    const wchar_t* const fn = L"CRegistryUtils::DeleteApplicationKey";
    REG_LOG(fn, L"Deleting application key...");
    // Deletes the subkey named by the suite GUID under the company key in HKEY_CURRENT_USER. A
    // refused deletion logs kRemoveLine; Deleting has no open handler, so open failures and all
    // others log the unknown line given here, and every failure returns false.
    return Guarded(fn, __LINE__, Deleting(kRemoveLine, L"ERROR: Unknown exception caught"), [&] {
        Registry::subkey_set parent(HKEY_CURRENT_USER, SuiteIdentity::kCompanyKey, Registry::default_access);
        parent.erase(suite().guid());
        REG_LOG(fn, L"Successfully deleted application key");
        return true;
    });
}

// "ItemStarted" holds "<state>:<item>", so that a record of one section never names an item of
// another (a roll-back changes the section before the record is removed).
bool CRegistryUtils::SetStartedItemValue(int state, int item)
{
    const wchar_t* const fn = L"CRegistryUtils::SetStartedItemValue";
    return Guarded(fn, __LINE__, Standard(false), [&] {
        Registry::direct_strings values(HKEY_CURRENT_USER, suite().applicationKey(), Registry::default_access);
        // For state 3 and item 12 the stored text is "3:12", which GetStartedItemValue splits back
        // into its two numbers.
        values.write(L"ItemStarted", Format(L"%d:%d", state, item));
        REG_LOG(fn, Format(L"Item %d of state %d recorded as started in HKEY_CURRENT_USER\\%s\\ItemStarted", item,
                           state, suite().applicationKey().c_str()));
        return true;
    });
}

// Returns false with state and item untouched when ItemStarted is absent. For an unreadable value
// it also returns false, but state and item may already hold partly parsed numbers.
bool CRegistryUtils::GetStartedItemValue(int& state, int& item)
{
    const wchar_t* const fn = L"CRegistryUtils::GetStartedItemValue";
    return Guarded(fn, __LINE__, Standard(false), [&] {
        const Registry::direct_strings values(HKEY_CURRENT_USER, suite().applicationKey(), Registry::default_access);
        const std::optional<std::wstring> stored = values.find(L"ItemStarted");
        if (!stored) {
            return false;
        }
        const std::wstring& text = *stored;
        wchar_t* end = nullptr;
        // wcstol skips leading blanks and accepts a sign, so "-1:2" reads as state -1 and item 2;
        // the long result is narrowed to int.
        state = static_cast<int>(std::wcstol(text.c_str(), &end, 10));
        // At least one character must have been read for the state, and a colon must follow it
        // directly. For "3", end stops at the terminator, so separated is false.
        const bool separated = end != text.c_str() && *end == L':';
        const wchar_t* const second = separated ? end + 1 : end;
        item = static_cast<int>(std::wcstol(second, &end, 10));
        // Rejects a missing colon, no digits after it ("3:" leaves end at second) and trailing
        // text ("3:12x" stops at the x).
        if (!separated || end == second || *end != L'\0') {
            REG_LOG(fn, L"ERROR: Unreadable ItemStarted value ignored: " + text);
            return false;
        }
        REG_LOG(fn, Format(L"Item %d of state %d was started and not judged", item, state));
        return true;
    });
}

bool CRegistryUtils::DeleteStartedItemValue()
{
    const wchar_t* const fn = L"CRegistryUtils::DeleteStartedItemValue";
    // With Deleting(), a refused removal logs kRemoveLine and anything else logs the unknown line;
    // both return false.
    return Guarded(fn, __LINE__, Deleting(), [&] {
        Registry::direct_strings values(HKEY_CURRENT_USER, suite().applicationKey(), Registry::default_access);
        values.erase(L"ItemStarted");
        REG_LOG(fn, L"Started item judged, ItemStarted removed");
        return true;
    });
}

