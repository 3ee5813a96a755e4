#pragma once
#include <windows.h>

#include <string>

// A detection condition, read from its text without looking at the machine.
namespace detection {

enum class Kind { Registry, File, Product, Upgrade };

// The registry view a registry condition reads: the item's ("registry"), or the one it names
// ("registry32", "registry64").
enum class View { OfItem, Bits32, Bits64 };

enum class Operator { None, Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

struct Comparison {
    Operator op = Operator::None;  // None: no comparison, presence alone decides
    std::wstring comparand;        // without its quotes
    bool quoted = false;           // a comparand in quotes is always text
};

struct Condition {
    Kind kind = Kind::Registry;
    View view = View::OfItem;
    HKEY root = nullptr;     // registry
    std::wstring target;     // the key below the root, the file's path, or the code (upper case)
    std::wstring valueName;  // registry: the value; empty for the key's default value
    bool keyOnly = false;    // registry: the key itself, not a value
    Comparison comparison;
};

struct ParsedCondition {
    Condition condition;
    std::wstring error;  // why the text is no condition; empty when it is one
};

// Reads a condition: "<kind> <what> [<operator> <comparand>]".
ParsedCondition parseCondition(const std::wstring& text);

}  // namespace detection
