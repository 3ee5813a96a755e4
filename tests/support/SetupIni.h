#pragma once
#include <string>
#include <utility>
#include <vector>

// Builds the text of a Setup.ini for SetupRunner::writeIni: settings in order, and items of the
// four item sections, each key written with the item's number as its suffix (name_1, exec_1 ...).
class SetupIni {
public:
    using Keys = std::vector<std::pair<std::wstring, std::wstring>>;

    SetupIni& setting(const std::wstring& key, const std::wstring& value);
    // Appends one item to the section ("Install", "UnInstall", "Repair", "Dependencies"); its
    // first key should be "name" (or "dependency"), which starts an item.
    SetupIni& item(const std::wstring& section, const Keys& keys);

    // The [Settings] lines (without the header, which SetupRunner writes).
    std::wstring settings() const;
    // The item sections, headers included.
    std::wstring sections() const;

private:
    struct Section {
        std::wstring name;
        std::vector<Keys> items;
    };
    Keys settings_;
    std::vector<Section> sections_;
};
