/*
 * Keeps an open key and a case-insensitive set of its sub-key names, filled once by enumeration in
 * the constructor. insert and erase change the set first and the registry second. When the
 * registry call fails, they undo the set change, so the set holds only what the registry accepted.
 */
#include "regkey/SubkeySet.h"

#include "regkey/RegistryApi.h"
#include "regkey/RegistryExceptions.h"

namespace Registry {

subkey_set::subkey_set(HKEY root, const std::wstring& path, REGSAM access) : access(access)
{
    hkey = api::create_key(root, path, access);
    api::for_each_subkey(hkey.get(), [this](const std::wstring& name) { names.insert(name); });
}

std::pair<subkey_set::names_type::const_iterator, bool> subkey_set::insert(const std::wstring& name)
{
    auto inserted = names.insert(name);
    // Only a new name reaches the registry; a name already held returns with second false.
    if (inserted.second && api::create_subkey(hkey.get(), name, access) != ERROR_SUCCESS) {
        names.erase(inserted.first);
        throw reg_set_value_failure();
    }
    return inserted;
}

void subkey_set::erase(const std::wstring& name)
{
    auto found = names.find(name);
    if (found == names.end()) {
        return;
    }
    // The stored spelling is copied before the erase, so a failed delete puts the same entry back.
    const std::wstring kept = *found;
    names.erase(found);
    if (api::delete_subkey(hkey.get(), name) != ERROR_SUCCESS) {
        names.insert(kept);
        throw reg_delete_val_failure();
    }
}

}  // namespace Registry
