#pragma once
#include <string>

// One mistake found in a setup description file.
enum class Severity {
    Warning,  // Setup does what the file says, but the result is likely not what its author wants
    Error,    // Setup ignores the line, or does something other than what the file says
};

struct Finding {
    int line = 0;  // 1-based line of the file's text
    Severity severity = Severity::Error;
    std::wstring key;      // the key as written ("mode_3"), a section ("[Install]") or a line's text
    std::wstring message;  // the whole sentence, starting with the key
};
