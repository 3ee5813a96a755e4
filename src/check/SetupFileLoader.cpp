/*
 * Builds the model section by section. SetupFileText lists each header once, and CIniReader
 * returns that section's lines as the profile API does. entryOf splits each line, numberLines
 * matches it back to the text for its line number, and groupItems gathers item-section entries
 * into items. The loader keeps a reference to the text, so the text must outlive it.
 */
#include "check/SetupFileLoader.h"

#include "base/TextCase.h"
#include "check/TextTools.h"
#include "setupfile/CIniReader.h"

namespace {

// A line as the profile API gives it back: blanks around the key and the value dropped.
std::wstring comparable(const std::wstring& line)
{
    // " Name_1 = Foo " gives "Name_1=Foo"; a line without "=" is only trimmed.
    const size_t equals = line.find(L'=');
    if (equals == std::wstring::npos) {
        return TextTools::trim(line);
    }
    return TextTools::trim(line.substr(0, equals)) + L"=" + TextTools::trim(line.substr(equals + 1));
}

std::wstring folderOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"\\/");
    // The trailing separator is kept so that folder + name makes a path; a bare file name gives an
    // empty folder.
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

}  // namespace

SetupFileLoader::SetupFileLoader(const std::wstring& path, const SetupFileText& text) : path_(path), text_(text) {}

SetupFileModel SetupFileLoader::load() const
{
    SetupFileModel model;
    model.folder = folderOf(path_);
    for (const SetupFileText::Header& header : text_.headers()) {
        model.sections.push_back(loadSection(header));
    }
    return model;
}

SetupSection SetupFileLoader::loadSection(const SetupFileText::Header& header) const
{
    SetupSection section;
    section.name = header.name;
    section.line = header.line;
    CIniReader reader(path_);
    const bool itemSection = section.holdsItems();
    for (const std::wstring& line : reader.readSection(header.name)) {
        section.entries.push_back(entryOf(line, itemSection));
    }
    // Lines are numbered before grouping, because groupItems copies the entries and the copies
    // must already carry their numbers.
    numberLines(section.entries, text_.sectionLines(header.name), header.line);
    if (itemSection) {
        section.items = groupItems(section.entries);
    }
    return section;
}

SetupEntry SetupFileLoader::entryOf(const std::wstring& line, bool itemSection)
{
    SetupEntry entry;
    entry.text = line;
    // written keeps the text after the first "=" as typed, while value is what
    // CIniReader::getValue makes of the line.
    entry.hasEquals = CIniReader::hasSeparator(line, L'=');
    entry.key = CIniReader::getKey(line, L'=');
    entry.hasUnderscore = CIniReader::hasSeparator(entry.key, L'_');
    entry.name = itemSection ? CIniReader::getItemKey(entry.key) : entry.key;
    if (entry.hasEquals) {
        entry.written = line.substr(line.find(L'=') + 1);
        entry.value = CIniReader::getValue(line);
    }
    return entry;
}

// Each line the profile API returned is found, in order, among the lines of its section's text;
// one that is not found (the API changed it beyond blanks) takes the number of the line before.
void SetupFileLoader::numberLines(std::vector<SetupEntry>& entries, const std::vector<SetupFileText::Line>& lines,
                                  int headerLine)
{
    size_t next = 0;
    int last = headerLine;
    for (SetupEntry& entry : entries) {
        const std::wstring wanted = comparable(entry.text);
        size_t at = next;
        while (at < lines.size() && comparable(lines[at].text) != wanted) {
            ++at;
        }
        if (at < lines.size()) {
            last = lines[at].number;
            next = at + 1;
        }
        entry.line = last;
    }
}

// As CFileParser::ParseEventSection: lines without "=" or without "_" in their key are skipped.
std::vector<SetupItem> SetupFileLoader::groupItems(const std::vector<SetupEntry>& entries)
{
    std::vector<SetupItem> items;
    int counter = 0;
    for (const SetupEntry& entry : entries) {
        if (!entry.hasEquals || !entry.hasUnderscore) {
            continue;
        }
        const std::wstring upper = textcase::upper(entry.name);
        // Keys Name_1, Exe_1, Name_2 give item 1 {Name_1, Exe_1} and item 2 {Name_2}. An Exe_1
        // before any Name line goes to item 0.
        if (upper == L"NAME" || upper == L"DEPENDENCY") {
            items.push_back(SetupItem{++counter, {}});
        } else if (items.empty()) {
            items.push_back(SetupItem{0, {}});
        }
        items.back().entries.push_back(entry);
    }
    return items;
}
