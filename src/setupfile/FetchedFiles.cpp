/*
 * Collects the exec value of each item in Install, UnInstall and Repair whose url is not empty.
 * Each section is scanned in line order while one Item gathers keys. A name or dependency line
 * hands the previous item to addFetched and starts a new one, and the last item is handed on once
 * the section ends.
 */
#include "setupfile/FetchedFiles.h"

#include "base/TextCase.h"
#include "setupfile/CIniReader.h"
#include "setupfile/ItemKeys.h"

namespace FetchedFiles {

namespace {

struct Item {
    bool started = false;  // lines before the first item's "name" belong to none
    std::wstring exec;
    bool fetched = false;
};

void addFetched(const Item& item, std::vector<std::wstring>& files)
{
    if (item.started && item.fetched && !item.exec.empty()) {
        files.push_back(item.exec);
    }
}

}  // namespace

std::vector<std::wstring> of(const std::wstring& setupFilePath)
{
    std::vector<std::wstring> files;
    CIniReader reader(setupFilePath);
    for (const wchar_t* section : {L"Install", L"UnInstall", L"Repair"}) {
        Item item;
        // readSection returns a reference to the reader's list, which this loop uses until the
        // next section is read.
        for (const std::wstring& line : reader.readSection(section)) {
            // Items are grouped as the parser groups them: a "name" or "dependency" line starts one.
            const std::wstring key = CIniReader::getItemKey(CIniReader::getKey(line, L'='));
            // Only name and dependency are matched in any letter case ("Name_1" starts an item);
            // exec and url must match exactly.
            const std::wstring upper = textcase::upper(key);
            if (upper == L"NAME" || upper == L"DEPENDENCY") {
                addFetched(item, files);
                item = Item{};
                item.started = true;
            } else if (key == itemkey::kExec) {
                item.exec = CIniReader::getValue(line);
            } else if (key == itemkey::kUrl) {
                // A later url line for the same item overrides an earlier one, and an empty url
                // clears it.
                item.fetched = !CIniReader::getValue(line).empty();
            }
        }
        addFetched(item, files);
    }
    return files;
}

}  // namespace FetchedFiles
