#pragma once
#include <string>

// Fills the product and company names into a localised text: every "[ProductName]" becomes the
// product name, and only when the text holds none, every "(ProductName)" (the Arabic form);
// the same for the company. An empty name leaves its placeholders as they are.
std::wstring FillPlaceholders(std::wstring text, const std::wstring& productName,
                              const std::wstring& companyName);
