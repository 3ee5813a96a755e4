/*
 * Checks each section line by line against what Setup reads. run visits every section.
 * checkSection rejects a section Setup does not read; otherwise it checks every entry, then the
 * lines before the first item, then keys repeated within one item or within [Settings]. checkEntry
 * stops at the first reason its line is skipped, so a line gets at most one of those errors.
 */
#include "check/KeyChecks.h"

#include "base/TextCase.h"
#include "check/KnownKeys.h"
#include "check/TextTools.h"
#include "log/Format.h"

#include <map>

namespace {

const wchar_t* const kSections[] = {L"Settings", L"Dependencies", L"Install", L"UnInstall", L"Repair"};

std::wstring bracketed(const std::wstring& name)
{
    return L"[" + name + L"]";
}

// Returns the first known section in kSections order that lies within two edits, not the closest
// one. "Instal" is more than two edits from Settings and Dependencies and one edit from Install,
// so it gives Install.
std::wstring nearestSection(const std::wstring& name)
{
    for (const wchar_t* known : kSections) {
        if (TextTools::editDistance(name, known) <= 2) {
            return known;
        }
    }
    return std::wstring();
}

bool isStartingKey(const std::wstring& name)
{
    // Upper case makes Name and dependency count as item starters too; these keys get their own
    // message when written in another case.
    const std::wstring upper = textcase::upper(name);
    return upper == L"NAME" || upper == L"DEPENDENCY";
}

}  // namespace

void KeyChecks::run(const SetupFileModel& model, FindingList& findings)
{
    for (const SetupSection& section : model.sections) {
        checkSection(section, findings);
    }
}

void KeyChecks::checkSection(const SetupSection& section, FindingList& findings)
{
    if (!TextTools::sameIgnoringCase(section.name, L"Settings") && !section.holdsItems()) {
        const std::wstring near = nearestSection(section.name);
        findings.error(section.line, bracketed(section.name),
                       bracketed(section.name) + L" is not a section Setup reads; its lines are ignored" +
                           (near.empty() ? L"" : L"; did you mean " + bracketed(near) + L"?"));
        // Entries of an unread section are not checked further, since every one of them is already
        // ignored.
        return;
    }
    for (const SetupEntry& entry : section.entries) {
        checkEntry(section, entry, findings);
    }
    // Repeats are looked for within each item in an item section, and over the whole section
    // otherwise.
    if (section.holdsItems()) {
        checkLinesBeforeFirstItem(section, findings);
        for (const SetupItem& item : section.items) {
            checkRepeatedKeys(item.entries, findings);
        }
    } else {
        checkRepeatedKeys(section.entries, findings);
    }
}

void KeyChecks::checkEntry(const SetupSection& section, const SetupEntry& entry, FindingList& findings)
{
    if (!entry.hasEquals) {
        findings.error(entry.line, entry.text,
                       TextTools::quoted(entry.text) + L" has no \"=\": Setup skips the line");
        return;
    }
    // In an item section, the "_" and the number say which item a line belongs to.
    if (section.holdsItems() && !entry.hasUnderscore) {
        findings.error(entry.line, entry.key,
                       entry.key + L" has no \"_\" and item number: Setup skips the line (write " + entry.key +
                           L"_1=...)");
        return;
    }
    checkKeyName(section, entry, findings);
}

void KeyChecks::checkKeyName(const SetupSection& section, const SetupEntry& entry, FindingList& findings)
{
    const KeyPlace place = KnownKeys::placeOf(section.name);
    if (KnownKeys::find(place, entry.name) != nullptr) {
        return;
    }
    const KnownKey* otherCase = KnownKeys::findOtherCase(place, entry.name);
    // A starting key in another letter case gets its own message, because the item still starts
    // but its value is never read.
    if (otherCase != nullptr && isStartingKey(entry.name)) {
        findings.error(entry.line, entry.key,
                       entry.key + L" starts an item, but its value is stored under \"" + entry.name +
                           L"\" and never read; write \"" + otherCase->name + L"\"");
        return;
    }
    if (otherCase != nullptr) {
        findings.error(entry.line, entry.key,
                       entry.key + L": Setup reads \"" + otherCase->name +
                           L"\" in exactly that letter case; this value is never read");
        return;
    }
    const std::wstring near = KnownKeys::suggestion(place, entry.name);
    findings.error(entry.line, entry.key,
                   entry.key + L": no part of Setup reads \"" + entry.name + L"\" in " + bracketed(section.name) +
                       (near.empty() ? L"" : L"; did you mean \"" + near + L"\"?"));
}

void KeyChecks::checkLinesBeforeFirstItem(const SetupSection& section, FindingList& findings)
{
    for (const SetupItem& item : section.items) {
        // Lines before the first item are gathered in an item numbered 0, and every one of them
        // gets its own error.
        if (item.number != 0) {
            continue;
        }
        for (const SetupEntry& entry : item.entries) {
            findings.error(entry.line, entry.key,
                           entry.key + L" stands before the first item of " + bracketed(section.name) +
                               L" (a name_ line): Setup ignores it");
        }
    }
}

void KeyChecks::checkRepeatedKeys(const std::vector<SetupEntry>& entries, FindingList& findings)
{
    // Holds the line each name was first seen on, so a third copy still cites the first line, not
    // the second. Names compare in exact letter case here.
    std::map<std::wstring, int> firstLine;
    for (const SetupEntry& entry : entries) {
        // Lines without "=" carry no key and are left out.
        if (!entry.hasEquals) {
            continue;
        }
        const auto found = firstLine.find(entry.name);
        if (found == firstLine.end()) {
            firstLine[entry.name] = entry.line;
            continue;
        }
        findings.warning(entry.line, entry.key,
                         entry.key + L" is given again (first on line " + Format(L"%d", found->second) +
                             L"); the last value wins: " + TextTools::quoted(entry.value));
    }
}
