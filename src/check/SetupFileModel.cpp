/*
 * Lookups over the model. Sections are found by name in any letter case. Within an item or
 * [Settings], the last entry with the name wins, because the loops run to the end instead of
 * stopping at the first match. Keys and item names are compared with their exact case.
 */
#include "check/SetupFileModel.h"

#include "check/TextTools.h"

const SetupEntry* SetupItem::find(const std::wstring& name) const
{
    const SetupEntry* found = nullptr;
    for (const SetupEntry& entry : entries) {
        if (entry.name == name) {
            found = &entry;
        }
    }
    return found;
}

std::wstring SetupItem::value(const std::wstring& name) const
{
    const SetupEntry* entry = find(name);
    return entry == nullptr ? std::wstring() : entry->value;
}

bool SetupSection::holdsItems() const
{
    for (const wchar_t* itemSection : {L"Dependencies", L"Install", L"UnInstall", L"Repair"}) {
        if (TextTools::sameIgnoringCase(name, itemSection)) {
            return true;
        }
    }
    return false;
}

std::vector<const SetupItem*> SetupSection::runItems() const
{
    std::vector<const SetupItem*> run;
    for (const SetupItem& item : items) {
        // Item 0, the lines before the first name or dependency line, is never run.
        if (item.number > 0) {
            run.push_back(&item);
        }
    }
    return run;
}

const SetupSection* SetupFileModel::section(const std::wstring& name) const
{
    for (const SetupSection& candidate : sections) {
        if (TextTools::sameIgnoringCase(candidate.name, name)) {
            return &candidate;
        }
    }
    return nullptr;
}

const SetupEntry* SetupFileModel::setting(const std::wstring& key) const
{
    const SetupSection* settings = section(L"Settings");
    const SetupEntry* found = nullptr;
    if (settings != nullptr) {
        for (const SetupEntry& entry : settings->entries) {
            // A line without "=" never counts, even when its key matches.
            if (entry.hasEquals && entry.key == key) {
                found = &entry;
            }
        }
    }
    return found;
}

std::wstring SetupFileModel::settingValue(const std::wstring& key) const
{
    const SetupEntry* entry = setting(key);
    return entry == nullptr ? std::wstring() : entry->value;
}

int SetupFileModel::lineOf(const std::wstring& name) const
{
    const SetupSection* found = section(name);
    return found == nullptr ? 1 : found->line;
}

void SetupFileModel::forEachRunItem(
    const std::function<void(const SetupSection&, const SetupItem&, bool dependencies)>& visit) const
{
    for (const SetupSection& each : sections) {
        if (!each.holdsItems()) {
            continue;
        }
        const bool dependencies = TextTools::sameIgnoringCase(each.name, L"Dependencies");
        for (const SetupItem* item : each.runItems()) {
            visit(each, *item, dependencies);
        }
    }
}

bool SetupFileModel::hashKnownFor(const std::wstring& file) const
{
    // Outside sealing, a file counts only when the existing seal names it, in any letter case.
    if (sealing) {
        return true;
    }
    for (const std::wstring& sealed : sealedFiles) {
        if (TextTools::sameIgnoringCase(sealed, file)) {
            return true;
        }
    }
    return false;
}
