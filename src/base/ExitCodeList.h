#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A list of exit codes as an author writes it in the setup file ("success_codes_N"): decimal
// numbers separated by commas, blanks allowed around them. A number may be written signed
// (-1 is 4294967295), as programs that end with an HRESULT report it.
struct ExitCodeList {
    std::vector<std::uint32_t> codes;
    // The pieces that are no exit code (empty, not a number, out of range), as written.
    std::vector<std::wstring> unreadable;

    bool contains(std::uint32_t code) const;
};

ExitCodeList ParseExitCodeList(const std::wstring& text);
