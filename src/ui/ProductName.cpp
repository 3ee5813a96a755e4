/*
 * Reads the product name from the language utilities and fills it into a text's placeholders, with
 * an empty string as the second value.
 */
#include "ui/ProductName.h"

#include "lang/CLangUtilities.h"
#include "lang/Placeholders.h"

std::wstring ProductName()
{
    return CLangUtilities::getInstance().getProductName();
}

std::wstring FillProductName(std::wstring text)
{
    return FillPlaceholders(std::move(text), ProductName(), std::wstring());
}
