#pragma once
#include "setupfile/ValueKind.h"

#include <string>
#include <vector>

// Where a key is read.
enum class KeyPlace {
    Settings,      // [Settings]
    Items,         // the items of [Install], [UnInstall] and [Repair]
    Dependencies,  // the items of [Dependencies]
};

struct KnownKey {
    const wchar_t* name;  // exactly as Setup looks it up
    KeyPlace place;
    ValueKind kind;
};

// Every key some part of Setup reads, with the place it is read in: the one table of the checker.
class KnownKeys {
public:
    static const std::vector<KnownKey>& all();
    // The item modes that Setup knows (upper case).
    static const std::vector<std::wstring>& modes();
    static KeyPlace placeOf(const std::wstring& section);

    // The key read under exactly this name, or nothing.
    static const KnownKey* find(KeyPlace place, const std::wstring& name);
    // A key read under another letter case of this name, or nothing.
    static const KnownKey* findOtherCase(KeyPlace place, const std::wstring& name);
    // The key of this place nearest to a name no part of Setup reads, when one is close; else empty.
    static std::wstring suggestion(KeyPlace place, const std::wstring& name);
};
