#pragma once
#include <string>

namespace detection {

// A value found on the machine, as a comparison reads it.
struct FoundValue {
    enum class Type {
        Number,   // a REG_DWORD or REG_QWORD value
        Text,     // a REG_SZ or REG_EXPAND_SZ value, as stored
        Version,  // a file's or a product's version: compares only as a version
        Other,    // a value of another type, a key, a file without a comparison: not compared
    };
    Type type = Type::Other;
    unsigned long long number = 0;
    std::wstring text;  // Text and Version; Other: the registry type's name ("REG_BINARY")
};

// What a probe saw of the thing a condition names.
struct Sighting {
    enum class State {
        Missing,  // not there; `found` says how ("no such key")
        Failed,   // could not be looked at; `error` says why
        Seen,     // there, with `value`
    };
    State state = State::Failed;
    std::wstring found;  // what the log and the plan show
    std::wstring error;
    FoundValue value;

    static Sighting missing(const std::wstring& found) { return {State::Missing, found, std::wstring(), {}}; }
    static Sighting failed(const std::wstring& error, const std::wstring& found = std::wstring())
    {
        return {State::Failed, found, error, {}};
    }
    static Sighting seen(const std::wstring& found, const FoundValue& value = FoundValue())
    {
        return {State::Seen, found, std::wstring(), value};
    }
};

}  // namespace detection
