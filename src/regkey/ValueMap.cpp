/*
 * Keeps an open key and a cache of its values of one kind, decoded once in the constructor. After
 * that, reads come from the cache, and writes go to the registry first and to the cache only once
 * the registry accepts them. It is instantiated for the number, string and expand-string kinds.
 */
#include "regkey/ValueMap.h"

#include "regkey/RegistryApi.h"
#include "regkey/RegistryExceptions.h"

namespace Registry {

template <typename Kind>
value_map<Kind>::value_map(HKEY root, const std::wstring& path, REGSAM access) : access(access)
{
    hkey = api::create_key(root, path, access);
    api::for_each_value(hkey.get(), Kind::reg_type, [this](const std::wstring& name, const value_bytes& data) {
        // emplace does not overwrite, so when two enumerated names fold to the same cache key, the
        // first one is kept.
        cache.emplace(name, Kind::decode(data.data(), data.size()));
    });
}

template <typename Kind>
typename value_map<Kind>::value_type value_map<Kind>::read(const std::wstring& name)
{
    auto found = cache.find(name);
    if (found != cache.end()) {
        return found->second;
    }
    const value_type fallback = Kind::default_value();
    // The default is written before it is cached, so a refused write leaves the name missing and
    // the next read tries again.
    if (api::set_value(hkey.get(), name, Kind::reg_type, Kind::encode(fallback)) != ERROR_SUCCESS) {
        throw reg_set_value_failure();
    }
    cache.emplace(name, fallback);
    return fallback;
}

template <typename Kind>
void value_map<Kind>::write(const std::wstring& name, const value_type& value)
{
    if (api::set_value(hkey.get(), name, Kind::reg_type, Kind::encode(value)) != ERROR_SUCCESS) {
        throw reg_set_value_failure();
    }
    // operator[] adds or replaces, so a new name and an existing one are handled alike.
    cache[name] = value;
}

template <typename Kind>
void value_map<Kind>::erase(const std::wstring& name)
{
    auto found = cache.find(name);
    if (found == cache.end()) {
        return;
    }
    // The pair is copied because the iterator is invalid after the erase; the copy is reinserted
    // if the registry refuses the delete.
    const auto kept = *found;
    cache.erase(found);
    if (api::delete_value(hkey.get(), name) != ERROR_SUCCESS) {
        cache.insert(kept);
        throw reg_delete_val_failure();
    }
}

template class value_map<number_kind>;
template class value_map<string_kind>;
template class value_map<expand_string_kind>;

}  // namespace Registry
