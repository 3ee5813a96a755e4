#pragma once
#include "exec/Detection.h"

#include <string>
#include <vector>

// Tables of detection conditions and what each must find on the machine.
namespace detectcases {

using detection::Presence;

struct Case {
    std::wstring condition;
    Presence presence;
    std::wstring found;  // exactly
    std::wstring error = L"";  // a part of the reason, for Undecidable
};

// The cases with every `placeholder` in their conditions replaced by `text`.
std::vector<Case> replaced(std::vector<Case> cases, const std::wstring& placeholder, const std::wstring& text);

// Each condition, looked up for an item that is 64-bit only or not, gives its case's finding.
void expectAll(const std::vector<Case>& cases, bool item64Bit = false);

// Windows is 64-bit: the 64-bit test build, or the 32-bit one under WOW64.
bool windows64Bit();

const char* nameOf(Presence presence);

}  // namespace detectcases
