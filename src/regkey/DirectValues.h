#pragma once
#include "regkey/RegistryValueKinds.h"
#include "base/ScopedHandle.h"

#include <optional>
#include <string>

namespace Registry {

// One open key whose values of one kind are read and written one at a time, straight from and to
// the registry: opening it reads nothing, and nothing is cached. For a few values of a key with
// many (a value map reads every value of its key when it opens). The key is created when missing.
// A value of another type is invisible to find() and read(), as to a value map. While the registry
// is read-only (api::read_only()), a missing key reads as an empty one and nothing is created,
// written or removed.
template <typename Kind>
class direct_values {
public:
    using value_type = typename Kind::value_type;

    // Raises reg_open_key_failure when the key can be neither opened nor created.
    direct_values(HKEY root, const std::wstring& path, REGSAM access);

    // The value of this kind with the name, when there is one; touches nothing.
    std::optional<value_type> find(const std::wstring& name) const;
    // A missing value is written with the kind's default first; raises reg_set_value_failure
    // when the registry refuses that write.
    value_type read(const std::wstring& name);
    // Raises reg_set_value_failure when the registry refuses the write.
    void write(const std::wstring& name, const value_type& value);
    // Removes the value of that name, whatever its type; nothing happens when there is none.
    // Raises reg_delete_val_failure when the registry refuses.
    void erase(const std::wstring& name);

private:
    UniqueKey hkey;  // move-only, and so is the object
};

extern template class direct_values<number_kind>;
extern template class direct_values<string_kind>;

using direct_numbers = direct_values<number_kind>;  // REG_DWORD values, default 0
using direct_strings = direct_values<string_kind>;  // REG_SZ values, default ""

}  // namespace Registry
