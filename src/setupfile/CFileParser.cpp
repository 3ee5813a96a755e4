/*
 * Keeps one CFileParser per process, made on first use for a path placed earlier or else for the
 * .ini beside the program. It reads the Settings, Dependencies, Install, UnInstall and Repair
 * sections into maps. Each event section is split into items numbered from 1, a new item starting
 * at every Name or Dependency key, and the lines before the first one are kept apart for each
 * section. useSetupFile can give an existing parser a new reader, and destroyInstance ends the
 * parser.
 */
#include "setupfile/CFileParser.h"

#include "base/CommandLine.h"
#include "log/CLog.h"
#include "log/Format.h"
#include "base/TextCase.h"

#include <windows.h>


namespace {

// The sequencer ends the parser when it is done with it. A parser still alive when the process
// ends (start-up stopped early) is left to the system, so no entry is logged after the log's last.
struct ParserHolder {
    std::unique_ptr<CFileParser> parser;
    // release() instead of destruction: a parser still held at static destruction is never
    // deleted, so its destructor's log entry is not written then.
    ~ParserHolder() { parser.release(); }
};

std::unique_ptr<CFileParser>& holder()
{
    static ParserHolder holder;
    return holder.parser;
}

std::wstring& placedSetupFile()
{
    static std::wstring path;
    return path;
}

}  // namespace

CFileParser& CFileParser::getInstance()
{
    if (!holder()) {
        const std::wstring& placed = placedSetupFile();
        // A path placed by useSetupFile before first use wins over the one derived from the
        // program's argument.
        holder().reset(new CFileParser(placed.empty() ? IniFileNameFor(ProgramArgument()) : placed));
    }
    return *holder();
}

void CFileParser::useSetupFile(const std::wstring& path)
{
    placedSetupFile() = path;
    if (holder()) {
        // An existing parser gets a new reader, but its maps keep what was parsed before until
        // ParseIniFile runs again.
        holder()->iniReader.reset(new CIniReader(path));
    }
}

void CFileParser::destroyInstance()
{
    holder().reset();
}

std::wstring CFileParser::ProgramArgument()
{
    const std::vector<std::wstring> args = CommandLineArguments();
    // With no arguments the program path, and so the derived file name, is empty.
    return args.empty() ? std::wstring() : args.front();
}

std::wstring CFileParser::IniFileNameFor(const std::wstring& programPath)
{
    std::wstring name = programPath;
    // Example: "C:\Setup\setup.exe" gives "C:\Setup\setup.ini"; every ".exe" is replaced, matching
    // only that lower case.
    for (size_t pos = name.find(L".exe"); pos != std::wstring::npos; pos = name.find(L".exe", pos + 4)) {
        name.replace(pos, 4, L".ini");
    }
    return name;
}

CFileParser::CFileParser(const std::wstring& iniFileName)
{
    SETUP_LOGF(L"CFileParser::CFileParser", L"Ini reader created for the following file: %s", iniFileName.c_str());
    iniReader.reset(new CIniReader(iniFileName));
    SETUP_LOG(L"CFileParser::CFileParser", L"Created");
}

CFileParser::~CFileParser()
{
    SETUP_LOG(L"CFileParser::~CFileParser", L"Destroyed");
}

void CFileParser::ParseIniFile()
{
    // Each parse clears its map first, so calling ParseIniFile again replaces what was there
    // instead of adding to it.
    ParseSettingsSection();
    ParseEventSection(L"Dependencies", depMap);
    ParseEventSection(L"Install", iEvMap);
    ParseEventSection(L"UnInstall", uEvMap);
    ParseEventSection(L"Repair", rEvMap);
    SETUP_LOG(L"CFileParser::ParseIniFile", L"Parsing done");
    SETUP_LOGF(L"CFileParser::ParseIniFile",
              L"Sizes; iEvMap=%d, uEvMap=%d, rEvMap=%d", static_cast<int>(iEvMap.size()),
                     static_cast<int>(uEvMap.size()), static_cast<int>(rEvMap.size()));
}

void CFileParser::ParseSettingsSection()
{
    settingsMap.clear();
    for (const auto& line : iniReader->readSection(L"Settings")) {
        if (!CIniReader::hasSeparator(line, L'=')) {
            SETUP_LOGF(L"CFileParser::ParseSettingsSection", L"WARNING: Line without '=' skipped: %s", line.c_str());
            continue;
        }
        settingsMap[CIniReader::getKey(line, L'=')] = CIniReader::getValue(line);
    }
}

void CFileParser::ParseEventSection(const std::wstring& section, EventMap& target)
{
    target.clear();
    // operator[] creates the section's entry on first use, so every parsed section has one,
    // possibly empty.
    std::vector<std::wstring>& leading = linesBeforeFirstItem[section];
    leading.clear();
    int counter = 0;
    for (const auto& line : iniReader->readSection(section)) {
        const std::wstring fullKey = CIniReader::getKey(line, L'=');
        if (!CIniReader::hasSeparator(line, L'=') || !CIniReader::hasSeparator(fullKey, L'_')) {
            SETUP_LOGF(L"CFileParser::ParseEventSection",
                      L"WARNING: Line without '=' or key without '_' skipped in [%s]: %s", section.c_str(), line.c_str());
            continue;
        }
        const std::wstring key = CIniReader::getItemKey(fullKey);
        const std::wstring value = CIniReader::getValue(line);
        const std::wstring upperKey = textcase::upper(key);
        // Keys are compared upper-cased, so "name" also starts an item; the stored key keeps its
        // case, and lookups by key must match it.
        if (upperKey == L"NAME" || upperKey == L"DEPENDENCY") {
            ++counter;
            target[counter] = KeyValueMap();
        }
        // Item numbers come from the count of Name and Dependency keys, not from the key's own
        // suffix; keys before the first one go to item 0 and their lines to leading.
        target[counter][key] = value;
        if (counter == 0) {
            leading.push_back(line);
        }
    }
}

std::wstring CFileParser::GetSetting(const std::wstring& key) const
{
    // A missing setting reads as empty, the same as one present with an empty value.
    const auto found = settingsMap.find(key);
    return found == settingsMap.end() ? std::wstring() : found->second;
}

std::wstring CFileParser::GetEventValue(const EventMap& map, int item, const std::wstring& key)
{
    // An unknown item and an unknown key both give an empty string.
    const auto entry = map.find(item);
    if (entry == map.end()) {
        return std::wstring();
    }
    const auto found = entry->second.find(key);
    return found == entry->second.end() ? std::wstring() : found->second;
}

std::vector<std::wstring> CFileParser::GetLinesBeforeFirstItem(const std::wstring& section) const
{
    const auto found = linesBeforeFirstItem.find(section);
    return found == linesBeforeFirstItem.end() ? std::vector<std::wstring>() : found->second;
}

std::wstring CFileParser::GetDependencyValue(int item, const std::wstring& key) const
{
    return GetEventValue(depMap, item, key);
}
