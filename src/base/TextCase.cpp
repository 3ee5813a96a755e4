/*
 * Upper-cases a copy of the text through CharUpperBuffW, leaving an empty string untouched, and
 * reads "TRUE" in any case as yes.
 */
#include "base/TextCase.h"

#include <windows.h>

namespace textcase {

std::wstring upper(std::wstring text)
{
    if (!text.empty()) {
        CharUpperBuffW(&text[0], static_cast<DWORD>(text.size()));
    }
    return text;
}

bool isTrue(const std::wstring& value)
{
    return upper(value) == L"TRUE";
}

}  // namespace textcase
