/*
 * Substitutes the product and company names into text one at a time; fill skips an empty value and
 * tries the parenthesised form only when no bracketed placeholder was replaced.
 */
#include "lang/Placeholders.h"

#include "base/TextReplace.h"

namespace {

void fill(std::wstring& text, const wchar_t* name, const std::wstring& value)
{
    if (value.empty()) {
        return;
    }
    const std::wstring bracketed = std::wstring(L"[") + name + L"]";
    if (ReplaceAll(text, bracketed, value) == 0) {
        ReplaceAll(text, std::wstring(L"(") + name + L")", value);
    }
}

}  // namespace

std::wstring FillPlaceholders(std::wstring text, const std::wstring& productName,
                              const std::wstring& companyName)
{
    fill(text, L"ProductName", productName);
    fill(text, L"CompanyName", companyName);
    return text;
}
