/*
 * Reads Setup's strings straight out of Ombrisk.dll's string table, and cuts a text down to its
 * longest fixed piece for tests that look for that text in windows.
 */
#include "support/LocalisedText.h"

#include "support/TestFiles.h"

#include <cwchar>
#include <vector>

namespace localised {

std::wstring ombriskString(unsigned id, LANGID language)
{
    HMODULE library = LoadLibraryExW((testfiles::binDir() + L"Ombrisk.dll").c_str(), nullptr,
                                     LOAD_LIBRARY_AS_DATAFILE);
    if (library == nullptr) {
        return std::wstring();
    }
    std::wstring text;
    // String tables come in blocks of 16: string 35 lies in block 3 as its fourth entry. Each
    // entry is a WORD length followed by that many UTF-16 characters, and the loop below skips
    // whole entries to reach the wanted one.
    HRSRC block = FindResourceExW(library, RT_STRING, MAKEINTRESOURCEW(id / 16 + 1), language);
    HGLOBAL loaded = block != nullptr ? LoadResource(library, block) : nullptr;
    const auto* entry = loaded != nullptr ? static_cast<const WORD*>(LockResource(loaded)) : nullptr;
    if (entry != nullptr) {
        for (unsigned i = 0; i < id % 16; ++i) {
            entry += 1 + *entry;
        }
        text.assign(reinterpret_cast<const wchar_t*>(entry + 1), *entry);
    }
    FreeLibrary(library);
    return text;
}

std::wstring fragment(const std::wstring& text)
{
    std::wstring cut = text;
    for (const wchar_t* placeholder : {L"[ProductName]", L"[CompanyName]", L"(ProductName)", L"(CompanyName)", L"%s",
                                       L"%1", L"%2", L"%3"}) {
        // Each placeholder becomes a line break, so "Install [ProductName] now" becomes "Install
        // \n now" and the longest piece is "Install ". Of pieces of equal length, the first wins.
        for (size_t at = cut.find(placeholder); at != std::wstring::npos; at = cut.find(placeholder)) {
            cut.replace(at, wcslen(placeholder), L"\n");
        }
    }
    std::wstring longest;
    size_t start = 0;
    while (start <= cut.size()) {
        size_t end = cut.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos) {
            end = cut.size();
        }
        if (end - start > longest.size()) {
            longest = cut.substr(start, end - start);
        }
        start = end + 1;
    }
    return longest;
}

}  // namespace localised
