#pragma once
#include "setupfile/ValueKind.h"

#include <vector>

// The keys of an item of [Install], [UnInstall] or [Repair] ("exec_3"), without the number,
// exactly as Setup looks them up.
namespace itemkey {
constexpr const wchar_t* kName = L"name";
constexpr const wchar_t* kDependency = L"dependency";  // starts an item as "name" does; not read
constexpr const wchar_t* kExec = L"exec";
constexpr const wchar_t* kMode = L"mode";
constexpr const wchar_t* kArgs = L"args";
constexpr const wchar_t* kWait = L"wait";
constexpr const wchar_t* kCheck = L"check";
constexpr const wchar_t* kUpgrade = L"upgrade";
constexpr const wchar_t* kFromVersion = L"fromVersion";
constexpr const wchar_t* kToVersion = L"toVersion";
constexpr const wchar_t* kReboot = L"reboot";
constexpr const wchar_t* k64Bit = L"64bit";
constexpr const wchar_t* k32Bit = L"32bit";
constexpr const wchar_t* kVerbose = L"verbose";
constexpr const wchar_t* kVital = L"vital";
constexpr const wchar_t* kSuccessCodes = L"success_codes";
constexpr const wchar_t* kDetect = L"detect";
constexpr const wchar_t* kUrl = L"url";
constexpr const wchar_t* kSha256 = L"sha256";
}  // namespace itemkey

struct ItemKey {
    const wchar_t* name;
    ValueKind kind;
};

// Every key of an item with what Setup makes of its value, in the order an author usually
// writes them.
const std::vector<ItemKey>& itemKeys();
