#pragma once
#include "support/FlatYaml.h"

#include <string>
#include <vector>

// Reads a JSON document into the values of its paths ("key", "key.sub", "list[0].key"): strings
// (quoted), numbers and true/false/null (plain). What is not JSON is listed in `errors`.
struct FlatJson {
    FlatDocument values;
    std::vector<std::wstring> errors;

    static FlatJson read(const std::wstring& text);
};
