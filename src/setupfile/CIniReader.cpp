/*
 * Reads one section at a time through GetPrivateProfileSectionW into a buffer that grows until the
 * section fits, then splits the returned block into lines kept in a member list, so each
 * readSection call replaces what the last one returned. The static helpers work on single lines:
 * getKey and getItemKey cut out keys, and getValue takes the text after "=" and passes it through
 * replaceConstants.
 */
#include "setupfile/CIniReader.h"

#include <windows.h>

#include <vector>

CIniReader::CIniReader(const std::wstring& fileName) : fileName(fileName) {}

const std::list<std::wstring>& CIniReader::readSection(const std::wstring& section)
{
    // Cleared first, so a reference from an earlier call now sees only this section.
    sectionLines.clear();
    // The profile API answers size - 2 when the section did not fit: grow until it does.
    std::vector<wchar_t> buffer(4000);
    for (;;) {
        sectionLength = GetPrivateProfileSectionW(section.c_str(), buffer.data(),
                                                  static_cast<DWORD>(buffer.size()), fileName.c_str());
        // A 4000-wide buffer answering 3998 means the section was cut, so the buffer doubles to
        // 8000; an answer of 3997 or less means it fitted. At 2^26 characters the growth stops and
        // whatever came back is used.
        if (sectionLength + 2 < buffer.size() || buffer.size() >= (1u << 26)) {
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    std::wstring line;
    // Each line in the block ends in a null; a null closes the current line, and back-to-back
    // nulls make empty lines, which are dropped.
    for (unsigned long i = 0; i < sectionLength; ++i) {
        if (buffer[i] != L'\0') {
            line += buffer[i];
            continue;
        }
        if (!line.empty()) {
            sectionLines.push_back(line);
        }
        line.clear();
    }
    // Keeps a last line that has no closing null, as when the size cap cut the block.
    if (!line.empty()) {
        sectionLines.push_back(line);
    }
    return sectionLines;
}

std::wstring CIniReader::getKey(const std::wstring& line, wchar_t separator)
{
    return line.substr(0, line.find(separator));
}

std::wstring CIniReader::getItemKey(const std::wstring& fullKey)
{
    static const wchar_t* const compoundKeys[] = {L"success_codes"};
    for (const wchar_t* compound : compoundKeys) {
        const std::wstring prefix = std::wstring(compound) + L"_";
        // "success_codes_3" starts with "success_codes_", so the result is "success_codes", where
        // the plain rule would give "success".
        if (fullKey.compare(0, prefix.size(), prefix) == 0) {
            return compound;
        }
    }
    return getKey(fullKey, L'_');
}

std::wstring CIniReader::getValue(const std::wstring& line)
{
    const size_t equals = line.find(L'=');
    std::wstring value = equals == std::wstring::npos ? line : line.substr(equals + 1);
    replaceConstants(value);
    return value;
}

bool CIniReader::hasSeparator(const std::wstring& line, wchar_t separator)
{
    return line.find(separator) != std::wstring::npos;
}
