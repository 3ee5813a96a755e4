#pragma once
#include <string>

// What tells that an item's component is present: the item's "detect" condition, read and looked
// up on this machine. The syntax ("registry HKLM\...\Release >= 528040", "file ...", "product
// {...}", "upgrade {...}") is told in README.md, "Detecting a component".
namespace detection {

enum class Presence { Present, Absent, Undecidable };

struct Finding {
    Presence presence = Presence::Undecidable;
    std::wstring found;  // what was found, as text, for the log and the plan ("v14.40.33810", "no such key", ...)
    std::wstring error;  // why it is undecidable; empty otherwise
};

// Reads the condition (constants already replaced) and looks on this machine, in the view of an
// item that is 64-bit only (`item64Bit`) or not.
Finding detect(const std::wstring& condition, bool item64Bit);

// The condition's syntax alone, for SetupCheck: empty when it can be read, else why not.
std::wstring syntaxError(const std::wstring& condition);

}  // namespace detection
