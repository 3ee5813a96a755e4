/*
 * Gives each registry failure its fixed message. The messages are string literals, so what()
 * returns pointers that stay valid for the whole run.
 */
#include "regkey/RegistryExceptions.h"

namespace Registry {

const char* reg_open_key_failure::what() const noexcept
{
    return "Couldn't open key";
}

const char* reg_set_value_failure::what() const noexcept
{
    return "Couldn't set value";
}

const char* reg_delete_val_failure::what() const noexcept
{
    return "Couldn't delete value";
}

}  // namespace Registry
