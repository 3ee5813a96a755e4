#pragma once
#include "regkey/RegistryValueKinds.h"
#include "base/ScopedHandle.h"

#include <functional>
#include <string>

// The registry calls of the key classes, one function each; everything above them is plain logic.
namespace Registry {
namespace api {

// A run that only plans what it would do changes nothing in the registry: while this is on, keys are
// opened for reading and never created (a missing key reads as an empty one), and every write and
// deletion is left undone and reported as done. For the whole process, from its start.
void set_read_only(bool readOnly);
bool read_only();

// Opens `path` below `root`, creating it and its missing parents; raises reg_open_key_failure.
UniqueKey create_key(HKEY root, const std::wstring& path, REGSAM access);

// Calls `found` for every value of type `type` whose name fits 259 characters, in index order.
// Values that cannot be read are skipped; the walk ends at the first error other than a long name.
void for_each_value(HKEY key, DWORD type,
                    const std::function<void(const std::wstring& name, const value_bytes& data)>& found);

// Reads the value `name` into `data`: false when there is none of type `type` (or it cannot be read).
bool query_value(HKEY key, const std::wstring& name, DWORD type, value_bytes& data);

// Calls `found` for every sub-key name that fits 259 characters, in index order.
void for_each_subkey(HKEY key, const std::function<void(const std::wstring& name)>& found);

// Win32 error codes (ERROR_SUCCESS on success).
LONG set_value(HKEY key, const std::wstring& name, DWORD type, const value_bytes& data);
LONG delete_value(HKEY key, const std::wstring& name);
LONG create_subkey(HKEY key, const std::wstring& name, REGSAM access);
LONG delete_subkey(HKEY key, const std::wstring& name);

}  // namespace api
}  // namespace Registry
