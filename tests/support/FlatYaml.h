#pragma once
#include <map>
#include <string>
#include <vector>

// A value read back from a description SetupCheck writes: its text, and whether it was written
// as a string (quoted) or as a plain scalar (a number or true/false).
struct FlatValue {
    std::wstring text;
    bool quoted = false;
};

// Every value of a document by its path: "Key", "Key.Sub", "List[0]", "List[1].Key".
using FlatDocument = std::map<std::wstring, FlatValue>;

// Reads the YAML SetupCheck writes, as winget loads it: top-level keys, mappings below a key
// indented by two blanks, lists of scalars or of mappings ("- Key: value", then "  Key: value"),
// comments; double-quoted scalars with their escapes. What else it meets is listed in `errors`.
struct FlatYaml {
    FlatDocument values;
    std::vector<std::wstring> errors;

    static FlatYaml read(const std::wstring& text);
};
