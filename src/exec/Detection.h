#pragma once
#include <string>

// Whether an item's component is on this machine, as its condition ("detect_N") says.
namespace detection {

enum class Presence { Present, Absent, Undecidable };

struct Finding {
    Presence presence = Presence::Undecidable;
    std::wstring found;  // what was found, as text, for the log and the plan
    std::wstring error;  // why it is undecidable; empty otherwise
};

// Reads the condition (constants already replaced) and looks on this machine, in the view of an
// item that is 64-bit only (`item64Bit`) or not.
Finding detect(const std::wstring& condition, bool item64Bit);
// The condition's syntax alone, for SetupCheck: empty when it can be read, else why not.
std::wstring syntaxError(const std::wstring& condition);

}  // namespace detection
