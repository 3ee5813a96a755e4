// The record of failed items and the rerun of an installation's failed items, in the application key.
#include "registry/CRegistryUtils.h"

#include "log/Format.h"
#include "registry/AppKeyValues.h"
#include "registry/OperationGuard.h"
#include "registry/RegistryLog.h"
#include "regkey/Registry.h"
#include "regkey/RegistryPaths.h"

using namespace RegistryGuard;

namespace {

const wchar_t* const kFailedItems = L"FailedItems";
const wchar_t* const kRerunFailedItems = L"RerunFailedItems";

}  // namespace

bool CRegistryUtils::SetFailedItemsValue(const std::wstring& record)
{
    const wchar_t* const fn = L"CRegistryUtils::SetFailedItemsValue";
    return Guarded(fn, __LINE__, Standard(false), [&] {
        Registry::direct_strings values(HKEY_CURRENT_USER, suite().applicationKey(), Registry::default_access);
        if (record.empty()) {
            values.erase(kFailedItems);
            REG_LOG(fn, L"No failed item left, FailedItems removed");
            return true;
        }
        values.write(kFailedItems, record);
        REG_LOG(fn, Format(L"Failed items \"%s\" written to HKEY_CURRENT_USER\\%s\\%s", record.c_str(),
                           suite().applicationKey().c_str(), kFailedItems));
        return true;
    });
}

std::wstring CRegistryUtils::GetFailedItemsValue()
{
    const wchar_t* const fn = L"CRegistryUtils::GetFailedItemsValue";
    return Guarded(fn, __LINE__, Standard(std::wstring()), [&] {
        const Registry::direct_strings values(HKEY_CURRENT_USER, suite().applicationKey(), Registry::default_access);
        const std::optional<std::wstring> record = values.find(kFailedItems);
        if (!record) {
            return std::wstring();
        }
        REG_LOG(fn, L"Failed items recorded: " + *record);
        return *record;
    });
}

bool CRegistryUtils::SetRerunFailedItemsValue(bool rerun)
{
    const wchar_t* const fn = L"CRegistryUtils::SetRerunFailedItemsValue";
    return Guarded(fn, __LINE__, Standard(false), [&] {
        Registry::direct_numbers values(HKEY_CURRENT_USER, suite().applicationKey(), Registry::default_access);
        if (!rerun) {
            values.erase(kRerunFailedItems);
            return true;
        }
        values.write(kRerunFailedItems, 1);
        REG_LOG(fn, AppKeyValues::SetLine(L"Successfully set value ", 1, suite().applicationKey(), kRerunFailedItems));
        return true;
    });
}

bool CRegistryUtils::GetRerunFailedItemsValue()
{
    const wchar_t* const fn = L"CRegistryUtils::GetRerunFailedItemsValue";
    return Guarded(fn, __LINE__, Standard(false), [&] {
        const Registry::direct_numbers values(HKEY_CURRENT_USER, suite().applicationKey(), Registry::default_access);
        return values.find(kRerunFailedItems) == DWORD{1};
    });
}
