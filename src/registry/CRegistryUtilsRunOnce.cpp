// The run-once entry that restarts Setup after the next log-on.
#include "registry/CRegistryUtils.h"

#include "base/RunSwitches.h"

#include "registry/RegistryLog.h"
#include "log/Format.h"
#include "registry/OperationGuard.h"
#include "regkey/Registry.h"
#include "regkey/RegistryPaths.h"
#include "registry/RunOnceEntry.h"
#include "sys/CWinUtils.h"

using namespace RegistryGuard;

namespace {

// Writes the entry in the hive of the running system; returns that hive's literal.
std::wstring writeRunValue(const SuiteIdentity& suite, const std::wstring& commandLine)
{
    const HKEY hive = RunOnceEntry::Hive();
    Registry::direct_strings values(hive, RegistryPaths::kRunOnceKey, Registry::default_access);
    values.write(RunOnceEntry::ValueName(suite), commandLine);
    return RegistryPaths::HiveName(hive);
}

std::wstring setRunLine(const std::wstring& commandLine, const std::wstring& hiveName)
{
    return Format(L"Successfully set run value %s to registry key %s%s", commandLine.c_str(), hiveName.c_str(),
                  RegistryPaths::kRunOnceKey);
}

}  // namespace

bool CRegistryUtils::SetRunValue(std::wstring* written, const std::optional<std::wstring>& standing)
{
    const wchar_t* const fn = L"CRegistryUtils::SetRunValue";
    return Guarded(fn, __LINE__, UnknownOnly(false), [&] {
        // An unattended run resumes unattended, with its switches.
        const std::wstring commandLine = L"\"" + CWinUtils(suite()).GetApplicationDestinationPath() + L"\" /startup" +
                                         ProcessSwitches().asCommandLine();
        if (standing != commandLine) {
            REG_LOG(fn, setRunLine(commandLine, writeRunValue(suite(), commandLine)));
        }
        if (written != nullptr) {
            *written = commandLine;
        }
        return true;
    });
}

bool CRegistryUtils::SetRunValue(const std::wstring& commandLine)
{
    const wchar_t* const fn = L"CRegistryUtils::SetRunValue";
    REG_LOG(fn, Format(L"Setting run value to \"%s\"", commandLine.c_str()));
    return Guarded(fn, __LINE__, UnknownOnly(false), [&] {
        const std::wstring hiveName = writeRunValue(suite(), commandLine);
        REG_LOG(fn, setRunLine(commandLine, hiveName));
        return true;
    });
}

bool CRegistryUtils::GetRunValue(std::wstring& commandLine)
{
    const wchar_t* const fn = L"CRegistryUtils::GetRunValue";
    return Guarded(fn, __LINE__, Standard(false), [&] {
        const HKEY hive = RunOnceEntry::Hive();
        const Registry::direct_strings values(hive, RegistryPaths::kRunOnceKey, Registry::default_access);
        const std::optional<std::wstring> stored = values.find(RunOnceEntry::ValueName(suite()));
        if (!stored) {
            REG_LOG(fn, L"RunValue NOT found...");
            return false;
        }
        REG_LOG(fn, L"RunValue found...");
        commandLine = *stored;
        if (commandLine.empty()) {
            REG_LOG(fn, L"Key found but is empty...");
            return false;
        }
        if (hive == HKEY_LOCAL_MACHINE) {
            REG_LOG(fn, L"Reference updated with value " + commandLine);
        } else {
            REG_LOG(fn, Format(L"Successfully get value %s from registry key HKEY_CURRENT_USER\\%s",
                               commandLine.c_str(), RegistryPaths::kRunOnceKey));
        }
        return true;
    });
}

bool CRegistryUtils::DeleteRunValue()
{
    const wchar_t* const fn = L"CRegistryUtils::DeleteRunValue";
    REG_LOG(fn, L"Deleting run value...");
    return Guarded(fn, __LINE__, Deleting(), [&] {
        Registry::direct_strings values(RunOnceEntry::Hive(), RegistryPaths::kRunOnceKey, Registry::default_access);
        values.erase(RunOnceEntry::ValueName(suite()));
        REG_LOG(fn, L"Successfully deleted run value");
        return true;
    });
}
