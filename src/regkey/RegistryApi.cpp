/*
 * Wraps each registry call the key classes make and holds the process-wide read-only switch they
 * consult. create_key opens or creates a key. The two walkers enumerate values and sub-keys by
 * index and hand each one to a callback. query_value reads one value into a growing buffer, and
 * the four mutators return Win32 codes. While the switch is on, create_key only opens for reading
 * and every mutator returns ERROR_SUCCESS without touching the registry.
 */
#include "regkey/RegistryApi.h"

#include "regkey/RegistryExceptions.h"

namespace Registry {
namespace api {

namespace {

// The count includes the terminating NUL, so the enumerations return names of up to 259
// characters.
const DWORD nameBufferChars = 260;

bool& readOnlyFlag()
{
    // A function-local static, so the flag starts false and exists from its first use.
    static bool readOnly = false;
    return readOnly;
}

}  // namespace

void set_read_only(bool readOnly)
{
    readOnlyFlag() = readOnly;
}

bool read_only()
{
    return readOnlyFlag();
}

UniqueKey create_key(HKEY root, const std::wstring& path, REGSAM access)
{
    UniqueKey key;
    if (read_only()) {
        // Only the WOW64 view bits of the requested access are kept, so the read-only open still
        // sees the same 32- or 64-bit view.
        const REGSAM reading = KEY_READ | (access & (KEY_WOW64_32KEY | KEY_WOW64_64KEY));
        if (RegOpenKeyExW(root, path.c_str(), 0, reading, key.put()) != ERROR_SUCCESS) {
            // A failed open returns a key without a handle instead of throwing; calls on it then
            // find no values or sub-keys.
            key.release();
        }
        return key;
    }
    if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, key.put(),
                        nullptr) != ERROR_SUCCESS) {
        key.release();
        throw reg_open_key_failure();
    }
    return key;
}

void for_each_value(HKEY key, DWORD type,
                    const std::function<void(const std::wstring& name, const value_bytes& data)>& found)
{
    for (DWORD index = 0;; ++index) {
        wchar_t name[nameBufferChars];
        DWORD nameChars = nameBufferChars;
        DWORD valueType = 0;
        DWORD size = 0;
        // This first call passes no data buffer; it only asks for the value's type and size.
        const LONG probe = RegEnumValueW(key, index, name, &nameChars, nullptr, &valueType, nullptr, &size);
        if (probe != ERROR_SUCCESS && probe != ERROR_MORE_DATA) {
            return;  // ERROR_NO_MORE_ITEMS, or a key that cannot be enumerated at all
        }
        // Here ERROR_MORE_DATA means the name did not fit the buffer. Such a value is skipped, as
        // is one of another type.
        if (probe != ERROR_SUCCESS || valueType != type) {
            continue;
        }
        // At least one byte is allocated so data() is usable for a zero-length value. nameChars is
        // reset because the first call overwrote it with the name's length.
        value_bytes data(size > 0 ? size : 1, 0);
        nameChars = nameBufferChars;
        size = static_cast<DWORD>(data.size());
        // The value is read again by index. If its type changed or it grew between the two calls,
        // it is skipped rather than retried.
        if (RegEnumValueW(key, index, name, &nameChars, nullptr, &valueType, data.data(), &size) != ERROR_SUCCESS ||
            valueType != type) {
            continue;
        }
        data.resize(size);
        found(std::wstring(name, nameChars), data);
    }
}

bool query_value(HKEY key, const std::wstring& name, DWORD type, value_bytes& data)
{
    data.resize(512);  // one call for most values
    for (;;) {
        DWORD valueType = 0;
        DWORD size = static_cast<DWORD>(data.size());
        const LONG result = RegQueryValueExW(key, name.c_str(), nullptr, &valueType, data.data(), &size);
        if (result == ERROR_MORE_DATA) {
            // On ERROR_MORE_DATA, size holds the needed length. The buffer takes that length, or
            // doubles when the reported size is not larger, so every retry grows it. For example,
            // a 1200-byte value grows the buffer from 512 to 1200 for the second call.
            data.resize(size > data.size() ? size : data.size() * 2);
            continue;
        }
        if (result != ERROR_SUCCESS || valueType != type) {
            return false;
        }
        // size is the byte count actually returned, which trims the buffer to the value.
        data.resize(size);
        return true;
    }
}

void for_each_subkey(HKEY key, const std::function<void(const std::wstring& name)>& found)
{
    for (DWORD index = 0;; ++index) {
        wchar_t name[nameBufferChars];
        DWORD nameChars = nameBufferChars;
        const LONG result = RegEnumKeyExW(key, index, name, &nameChars, nullptr, nullptr, nullptr, nullptr);
        if (result != ERROR_SUCCESS && result != ERROR_MORE_DATA) {
            return;
        }
        // ERROR_MORE_DATA means the name was longer than the buffer. That sub-key is skipped and
        // the walk goes on to the next index.
        if (result == ERROR_SUCCESS) {
            found(std::wstring(name, nameChars));
        }
    }
}

LONG set_value(HKEY key, const std::wstring& name, DWORD type, const value_bytes& data)
{
    if (read_only()) {
        return ERROR_SUCCESS;
    }
    // When there is nothing to write, RegSetValueExW is given a pointer to a zero byte instead of
    // an empty vector's data(), and the length passed is still 0.
    static const BYTE none = 0;
    return RegSetValueExW(key, name.c_str(), 0, type, data.empty() ? &none : data.data(),
                          static_cast<DWORD>(data.size()));
}

LONG delete_value(HKEY key, const std::wstring& name)
{
    if (read_only()) {
        return ERROR_SUCCESS;
    }
    return RegDeleteValueW(key, name.c_str());
}

LONG create_subkey(HKEY key, const std::wstring& name, REGSAM access)
{
    if (read_only()) {
        return ERROR_SUCCESS;
    }
    UniqueKey created;
    // The handle is held by created only for this call. An existing sub-key is opened instead of
    // created, which also counts as success.
    return RegCreateKeyExW(key, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, created.put(),
                           nullptr);
}

LONG delete_subkey(HKEY key, const std::wstring& name)
{
    if (read_only()) {
        return ERROR_SUCCESS;
    }
    // RegDeleteKeyW refuses a sub-key that has sub-keys of its own, so deletion here is never
    // recursive.
    return RegDeleteKeyW(key, name.c_str());
}

}  // namespace api
}  // namespace Registry
