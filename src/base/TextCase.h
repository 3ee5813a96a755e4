#pragma once
#include <string>

// Letter case as Windows itself compares switch values and file names, the same on every locale.
namespace textcase {

std::wstring upper(std::wstring text);

// A setting that means yes: "TRUE" in any letter case.
bool isTrue(const std::wstring& value);

}  // namespace textcase
