/*
 * Reads the registry key or value a registry condition names and turns it into a Sighting.
 * lookInRegistry opens the key with query rights in the given view; for a key-only condition the
 * open alone answers. Otherwise readValue queries the value and grows its buffer until the value
 * fits. valueSeen then turns numbers, strings and other types into a FoundValue. registryView
 * chooses that view from the condition, the item and whether Windows is 64-bit.
 */
#include "exec/DetectRegistry.h"

#include "base/ScopedHandle.h"
#include "log/Format.h"

#include <vector>

namespace detection {

namespace {

bool isNotFound(LONG result)
{
    return result == ERROR_FILE_NOT_FOUND || result == ERROR_PATH_NOT_FOUND;
}

Sighting failed(const wchar_t* what, LONG result)
{
    return Sighting::failed(
        Format(L"the registry %s cannot be read (Windows error %ld)", what, static_cast<long>(result)));
}

// Little-endian, zero-extended from whatever size the value has up to 8 bytes.
unsigned long long numberOf(const std::vector<BYTE>& data, DWORD size)
{
    unsigned long long number = 0;
    // The loop walks from the highest byte present down to byte 0, so the first stored byte ends
    // lowest. For example, bytes 10 27 00 00 give 0x2710 = 10000. Bytes past the eighth are not
    // read.
    for (DWORD i = size < 8 ? size : 8; i > 0; --i) {
        number = (number << 8) | data[i - 1];
    }
    return number;
}

// Up to the first NUL; an odd last byte is ignored.
std::wstring textOf(const std::vector<BYTE>& data, DWORD size)
{
    // size / 2 drops an odd last byte. find cuts at the first NUL; without one (npos), the whole
    // text is kept.
    std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
    return text.substr(0, text.find(L'\0'));
}

const wchar_t* typeName(DWORD type)
{
    switch (type) {
    case REG_BINARY:
        return L"REG_BINARY";
    case REG_MULTI_SZ:
        return L"REG_MULTI_SZ";
    case REG_NONE:
        return L"REG_NONE";
    case REG_DWORD_BIG_ENDIAN:
        return L"REG_DWORD_BIG_ENDIAN";
    case REG_LINK:
        return L"REG_LINK";
    default:
        return L"other";
    }
}

Sighting valueSeen(DWORD type, const std::vector<BYTE>& data, DWORD size)
{
    FoundValue value;
    if (type == REG_DWORD || type == REG_QWORD) {
        value.type = FoundValue::Type::Number;
        value.number = numberOf(data, size);
        // %I64u writes the number in unsigned decimal.
        return Sighting::seen(Format(L"%I64u", value.number), value);
    }
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        value.type = FoundValue::Type::Text;
        value.text = textOf(data, size);
        return Sighting::seen(value.text.empty() ? L"\"\" (empty)" : value.text, value);
    }
    // Other types keep only their type name and stay of type Other, so their data is never
    // compared.
    value.text = typeName(type);
    return Sighting::seen(Format(L"%s value (%lu bytes)", value.text.c_str(), static_cast<unsigned long>(size)), value);
}

Sighting readValue(HKEY key, const std::wstring& name)
{
    // Most values fit; a longer one is read again with the size it needs.
    std::vector<BYTE> data(256);
    for (;;) {
        DWORD type = REG_NONE;
        DWORD size = static_cast<DWORD>(data.size());
        const LONG result = RegQueryValueExW(key, name.c_str(), nullptr, &type, data.data(), &size);
        if (result == ERROR_MORE_DATA) {
            // size now holds the length the value needs; the buffer grows to it plus one wide
            // character, and the query runs again.
            data.resize(size + sizeof(wchar_t));
            continue;
        }
        if (result != ERROR_SUCCESS) {
            // A missing value is Missing; any other error is Failed.
            return isNotFound(result) ? Sighting::missing(L"no such value") : failed(L"value", result);
        }
        return valueSeen(type, data, size);
    }
}

}  // namespace

Sighting lookInRegistry(const Condition& condition, REGSAM view)
{
    UniqueKey key;
    // With a view of 0, only KEY_QUERY_VALUE is asked, so the key opens in the process's own view.
    const LONG opened = RegOpenKeyExW(condition.root, condition.target.c_str(), 0, KEY_QUERY_VALUE | view, key.put());
    if (opened != ERROR_SUCCESS) {
        return isNotFound(opened) ? Sighting::missing(L"no such key") : failed(L"key", opened);
    }
    // A key-only condition is answered from the open alone, without reading any value.
    return condition.keyOnly ? Sighting::seen(L"key exists") : readValue(key.get(), condition.valueName);
}

REGSAM registryView(View view, bool item64Bit, bool windows64Bit)
{
    // On 32-bit Windows no view flag is added at all.
    if (!windows64Bit) {
        return 0;
    }
    // For example, View::OfItem with a 64-bit only item reads the 64-bit view, while View::OfItem
    // with any other item reads the 32-bit view.
    const bool bits64 = view == View::Bits64 || (view == View::OfItem && item64Bit);
    return bits64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
}

}  // namespace detection
