// The suite key is shared by every suite that installs the product through its own setup program:
// each suite that writes its version there is recorded as one of the key's users ("TolvaneUsers",
// the suites' GUIDs separated by ";"), and a removal takes the key's values and the key away only
// when it was the last of them.
#include "registry/CRegistryUtils.h"

#include "base/TextCase.h"
#include "log/Format.h"
#include "registry/OperationGuard.h"
#include "registry/RegistryLog.h"
#include "regkey/Registry.h"
#include "regkey/RegistryPaths.h"

#include <vector>

using namespace RegistryGuard;

namespace {

const wchar_t kUsers[] = L"TolvaneUsers";

std::vector<std::wstring> usersIn(const std::wstring& list)
{
    std::vector<std::wstring> users;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(L';', start);
        if (end == std::wstring::npos) {
            end = list.size();
        }
        if (end > start) {
            users.push_back(textcase::upper(list.substr(start, end - start)));
        }
        start = end + 1;
    }
    return users;
}

std::wstring listOf(const std::vector<std::wstring>& users)
{
    std::wstring list;
    for (const std::wstring& user : users) {
        list += (list.empty() ? L"" : L";") + user;
    }
    return list;
}

}  // namespace

bool CRegistryUtils::AddSuiteKeyUser()
{
    const wchar_t* const fn = L"CRegistryUtils::AddSuiteKeyUser";
    return Guarded(fn, __LINE__, Standard(false), [&] {
        Registry::string_map key(HKEY_LOCAL_MACHINE, RegistryPaths::kSuiteKey, Registry::default_access);
        std::vector<std::wstring> users = usersIn(key.at(kUsers));
        bool known = false;
        for (const std::wstring& user : users) {
            known = known || user == suite().guid();
        }
        if (!known) {
            users.push_back(suite().guid());
            key.at(kUsers) = listOf(users);
        }
        REG_LOG(fn, Format(L"Suites using HKEY_LOCAL_MACHINE\\%s: %s", RegistryPaths::kSuiteKey, listOf(users).c_str()));
        return true;
    });
}

int CRegistryUtils::ReleaseSuiteKey()
{
    const wchar_t* const fn = L"CRegistryUtils::ReleaseSuiteKey";
    return Guarded(fn, __LINE__, Standard(-1), [&] {
        Registry::string_map key(HKEY_LOCAL_MACHINE, RegistryPaths::kSuiteKey, Registry::default_access);
        const std::vector<std::wstring> users = usersIn(key.at(kUsers));
        std::vector<std::wstring> others;
        for (const std::wstring& user : users) {
            if (user != suite().guid()) {
                others.push_back(user);
            }
        }
        if (others.empty()) {
            key.erase(kUsers);
            REG_LOG(fn, L"No other suite uses the suite key");
            return 0;
        }
        if (others.size() != users.size()) {
            key.at(kUsers) = listOf(others);
        }
        REG_LOG(fn, Format(L"The suite key stays: %d other suite(s) use it (%s)", static_cast<int>(others.size()),
                           listOf(others).c_str()));
        return static_cast<int>(others.size());
    });
}
