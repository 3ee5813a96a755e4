#pragma once
#include "setupfile/CIniReader.h"
#include "setupfile/SetupTypes.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The setup description file: the settings and the four item sections, read on demand.
class CFileParser {
public:
    static CFileParser& getInstance();
    // The process-wide parser reads this file from now on (the checked copy of a sealed suite's
    // setup file) instead of the one beside the program.
    static void useSetupFile(const std::wstring& path);
    // Ends the process-wide parser; the sequencer does this when it is destroyed.
    static void destroyInstance();

    // A parser of the given file (getInstance derives the name from the program's path).
    explicit CFileParser(const std::wstring& iniFileName);
    virtual ~CFileParser();
    CFileParser(const CFileParser&) = delete;
    CFileParser& operator=(const CFileParser&) = delete;

    void ParseIniFile();

    std::wstring GetSetting(const std::wstring& key) const;
    EventMap GetInstallMap() const { return iEvMap; }
    EventMap GetUnInstallMap() const { return uEvMap; }
    EventMap GetRepairMap() const { return rEvMap; }
    EventMap GetDependencyMap() const { return depMap; }
    static std::wstring GetEventValue(const EventMap& map, int item, const std::wstring& key);
    std::wstring GetDependencyValue(int item, const std::wstring& key) const;
    // The lines of a section that stand before its first item, as written (they make item 0).
    std::vector<std::wstring> GetLinesBeforeFirstItem(const std::wstring& section) const;

    // The setup file's name for a program path: every ".exe" becomes ".ini".
    static std::wstring IniFileNameFor(const std::wstring& programPath);
    // The first argument of the command line, split by the usual Windows rules.
    static std::wstring ProgramArgument();

private:
    void ParseSettingsSection();
    void ParseEventSection(const std::wstring& section, EventMap& target);

    std::unique_ptr<CIniReader> iniReader;
    KeyValueMap settingsMap;
    EventMap iEvMap;
    EventMap uEvMap;
    EventMap rEvMap;
    EventMap depMap;
    std::map<std::wstring, std::vector<std::wstring>> linesBeforeFirstItem;
};
