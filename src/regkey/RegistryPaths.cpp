/*
 * Maps the two hives Setup uses to the prefix that log lines print before a key path; any other
 * root gets no prefix.
 */
#include "regkey/RegistryPaths.h"

namespace RegistryPaths {

std::wstring HiveName(HKEY root)
{
    if (root == HKEY_LOCAL_MACHINE) {
        return L"HKEY_LOCAL_MACHINE\\";
    }
    if (root == HKEY_CURRENT_USER) {
        return L"HKEY_CURRENT_USER\\";
    }
    return std::wstring();
}

}  // namespace RegistryPaths
