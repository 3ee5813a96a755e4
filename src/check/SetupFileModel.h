#pragma once
#include <functional>
#include <string>
#include <vector>

// One line of a section, as the profile API returns it and as Setup's parser splits it.
struct SetupEntry {
    int line = 0;            // the line's number in the file's text
    std::wstring text;       // the line as the profile API returns it
    std::wstring key;        // the text before the first "="
    std::wstring name;       // item sections: the key before its first "_"; [Settings]: the key
    std::wstring written;    // the text after the first "=", as written
    std::wstring value;      // the value as Setup reads it: constants substituted
    bool hasEquals = false;
    bool hasUnderscore = false;
};

// One item of an item section, grouped as Setup's parser groups it: a line whose key is "name"
// or "dependency" (any letter case) starts the next item, whatever the suffix says.
struct SetupItem {
    int number = 0;  // 1, 2, 3 ... in file order; 0 for the lines before the first item
    std::vector<SetupEntry> entries;

    int line() const { return entries.empty() ? 0 : entries.front().line; }
    // The entry whose value Setup keeps for a key (the last one), or nothing.
    const SetupEntry* find(const std::wstring& name) const;
    std::wstring value(const std::wstring& name) const;
};

struct SetupSection {
    std::wstring name;  // as written in its first header
    int line = 0;       // the line of that header
    std::vector<SetupEntry> entries;  // every line the profile API returns, in order
    std::vector<SetupItem> items;     // item sections only; item 0 first when there is one

    // [Dependencies], [Install], [UnInstall] or [Repair], in any letter case.
    bool holdsItems() const;
    // The items Setup runs (numbered from 1).
    std::vector<const SetupItem*> runItems() const;
};

// A setup description file as Setup reads it, with the line numbers of its text.
struct SetupFileModel {
    std::wstring folder;  // the folder of the file, with a trailing backslash
    std::vector<SetupSection> sections;
    // The check before a seal: every file beside the setup file will have its hash in the seal.
    bool sealing = false;
    // The files the seal of the program beside the setup file names; empty when it has none.
    std::vector<std::wstring> sealedFiles;

    const SetupSection* section(const std::wstring& name) const;
    // The [Settings] entry whose value Setup keeps for a key (the last one), or nothing.
    const SetupEntry* setting(const std::wstring& key) const;
    std::wstring settingValue(const std::wstring& key) const;
    // Where a finding about a missing part of a section goes: its header, else the file's start.
    int lineOf(const std::wstring& section) const;
    // Every item Setup runs, section by section in file order, and whether its section is
    // [Dependencies] (whose items name components to look for rather than something to run).
    void forEachRunItem(
        const std::function<void(const SetupSection&, const SetupItem&, bool dependencies)>& visit) const;
    // Whether the hash of a file of the suite is known to Setup before it fetches it: sealed, or
    // about to be.
    bool hashKnownFor(const std::wstring& file) const;
};
