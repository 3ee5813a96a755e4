#include "ui/ProductName.h"

#include "lang/CLangUtilities.h"
#include "lang/Placeholders.h"

std::wstring ProductName()
{
    return CLangUtilities::getInstance().getProductName();
}

std::wstring FillProductName(std::wstring text)
{
    const std::wstring name = ProductName();
    if (ReplaceAll(text, L"[ProductName]", name) == 0) {
        ReplaceAll(text, L"(ProductName)", name);
    }
    return text;
}
