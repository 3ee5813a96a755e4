#include "registry/AppKeyValues.h"

#include "log/Format.h"
#include "regkey/DirectValues.h"
#include "regkey/ValueMap.h"

namespace AppKeyValues {

namespace {

std::wstring line(const wchar_t* prefix, int value, const wchar_t* direction, const std::wstring& appKey,
                  const wchar_t* valueName)
{
    return Format(L"%s%d %s registry key HKEY_CURRENT_USER\\%s\\%s", prefix, value, direction, appKey.c_str(),
                  valueName);
}

}  // namespace

void WriteNumber(const std::wstring& appKey, const wchar_t* valueName, int value)
{
    Registry::direct_numbers values(HKEY_CURRENT_USER, appKey, Registry::default_access);
    values.write(valueName, static_cast<DWORD>(value));
}

int ReadNumber(const std::wstring& appKey, const wchar_t* valueName)
{
    Registry::direct_numbers values(HKEY_CURRENT_USER, appKey, Registry::default_access);
    return static_cast<int>(values.read(valueName));
}

std::wstring SetLine(const wchar_t* prefix, int value, const std::wstring& appKey, const wchar_t* valueName)
{
    return line(prefix, value, L"to", appKey, valueName);
}

std::wstring GetLine(const wchar_t* prefix, int value, const std::wstring& appKey, const wchar_t* valueName)
{
    return line(prefix, value, L"from", appKey, valueName);
}

}  // namespace AppKeyValues
