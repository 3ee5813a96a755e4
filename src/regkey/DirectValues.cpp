/*
 * Implements the uncached per-value key: each operation goes straight to the registry layer. find
 * and read query one value and decode it by the kind, while write and erase pass the kind's
 * encoded bytes or the name down. Only the number and string kinds are instantiated here.
 */
#include "regkey/DirectValues.h"

#include "regkey/RegistryApi.h"
#include "regkey/RegistryExceptions.h"

namespace Registry {

template <typename Kind>
direct_values<Kind>::direct_values(HKEY root, const std::wstring& path, REGSAM access)
    : hkey(api::create_key(root, path, access))
{
}

template <typename Kind>
std::optional<typename direct_values<Kind>::value_type> direct_values<Kind>::find(const std::wstring& name) const
{
    value_bytes data;
    // A missing value, a value of another type and a value that cannot be read all come back
    // empty.
    if (!api::query_value(hkey.get(), name, Kind::reg_type, data)) {
        return std::nullopt;
    }
    return Kind::decode(data.data(), data.size());
}

template <typename Kind>
typename direct_values<Kind>::value_type direct_values<Kind>::read(const std::wstring& name)
{
    if (const std::optional<value_type> stored = find(name)) {
        return *stored;
    }
    // Writing the default makes the value exist afterwards, so a later find sees it. A refused
    // write throws before anything is returned.
    const value_type fallback = Kind::default_value();
    write(name, fallback);
    return fallback;
}

template <typename Kind>
void direct_values<Kind>::write(const std::wstring& name, const value_type& value)
{
    if (api::set_value(hkey.get(), name, Kind::reg_type, Kind::encode(value)) != ERROR_SUCCESS) {
        throw reg_set_value_failure();
    }
}

template <typename Kind>
void direct_values<Kind>::erase(const std::wstring& name)
{
    const LONG result = api::delete_value(hkey.get(), name);
    // ERROR_FILE_NOT_FOUND means the value is already absent, which erase treats as success.
    if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND) {
        throw reg_delete_val_failure();
    }
}

// These two instantiations match the extern declarations of the header, so other translation units
// link against these definitions.
template class direct_values<number_kind>;
template class direct_values<string_kind>;

}  // namespace Registry
