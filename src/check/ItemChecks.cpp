/*
 * Checks the run items of the model one at a time. run lets the model walk the items:
 * [Dependencies] items go to checkDependency and all others go to checkItem. checkItem runs the
 * name check and then four independent checks. Each check reads keys through item.find and
 * item.value and reports to the shared FindingList, so the order of the calls decides only the
 * order of findings within a line.
 */
#include "check/ItemChecks.h"

#include "base/TextCase.h"
#include "check/EntryText.h"
#include "check/TextTools.h"
#include "exec/CVersion.h"
#include "log/Format.h"
#include "setupfile/ItemMode.h"

namespace {

std::wstring itemText(const SetupSection& section, const SetupItem& item)
{
    return Format(L"item %d of [%s]", item.number, section.name.c_str());
}

// Findings about an item as a whole are filed under the key of its first entry, so the item must
// hold at least one entry.
std::wstring firstKey(const SetupItem& item)
{
    return item.entries.front().key;
}

}  // namespace

void ItemChecks::run(const SetupFileModel& model, FindingList& findings)
{
    model.forEachRunItem([&](const SetupSection& section, const SetupItem& item, bool dependencies) {
        if (dependencies) {
            checkDependency(item, findings);
        } else {
            checkItem(section, item, findings);
        }
    });
}

void ItemChecks::checkItem(const SetupSection& section, const SetupItem& item, FindingList& findings)
{
    if (item.find(L"name") == nullptr) {
        findings.warning(item.line(), firstKey(item),
                         itemText(section, item) + L" has no \"name\" (in exactly that letter case): the log and "
                                                   L"its progress dialog show an empty name");
    }
    checkModeNeeds(section, item, findings);
    checkDetection(section, item, findings);
    checkBitness(item, findings);
    checkVersionInterval(item, findings);
}

void ItemChecks::checkDependency(const SetupItem& item, FindingList& findings)
{
    if (item.find(L"dependency") == nullptr) {
        findings.warning(item.line(), firstKey(item),
                         Format(L"item %d of [Dependencies] has no \"dependency\": a missing component is listed "
                                L"to the user without a name",
                                item.number));
    }
}

void ItemChecks::checkModeNeeds(const SetupSection& section, const SetupItem& item, FindingList& findings)
{
    const SetupEntry* mode = item.find(L"mode");
    if (mode == nullptr) {
        findings.error(item.line(), firstKey(item),
                       itemText(section, item) + L" has no \"mode\": it would execute nothing and count as a success");
        // Without a mode, the other needs cannot be judged, so the check stops after this error.
        return;
    }
    const std::wstring upper = textcase::upper(mode->value);
    const std::wstring about = itemText(section, item) + L" (mode " + upper + L")";
    // The kind decides which keys are required: Install and InstallMsi need exec, and
    // UninstallMsi, RepairMsi and Msiexec need upgrade.
    const ItemMode kind = itemmode::parse(mode->value);
    if ((kind == ItemMode::Install || kind == ItemMode::InstallMsi) && item.value(L"exec").empty()) {
        findings.error(item.line(), firstKey(item),
                       about + L" has no \"exec\": there is no " +
                           (kind == ItemMode::Install ? L"program to start" : L"package to install"));
    }
    const bool byUpgradeCode =
        kind == ItemMode::UninstallMsi || kind == ItemMode::RepairMsi || kind == ItemMode::Msiexec;
    if (byUpgradeCode && item.value(L"upgrade").empty()) {
        findings.error(item.line(), firstKey(item),
                       about + L" has no \"upgrade\": " +
                           (kind == ItemMode::UninstallMsi ? L"nothing is removed, and the item counts as a success"
                                                           : L"the repair fails (error 87)"));
    }
}

// A program (mode INSTALL without an upgrade code, whose related product decides) has nothing
// else that tells Setup its component is there; a package has Windows Installer's own state.
void ItemChecks::checkDetection(const SetupSection& section, const SetupItem& item, FindingList& findings)
{
    const SetupEntry* mode = item.find(L"mode");
    // Warns only for an item of [Install] (in any letter case) whose mode parses as Install and
    // that has neither upgrade nor detect. Every other item returns without a finding.
    if (!TextTools::sameIgnoringCase(section.name, L"Install") || mode == nullptr ||
        itemmode::parse(mode->value) != ItemMode::Install || !item.value(L"upgrade").empty() ||
        !item.value(L"detect").empty()) {
        return;
    }
    findings.warning(item.line(), firstKey(item),
                     itemText(section, item) +
                         L" (mode INSTALL) has no \"detect\": it runs again at every installation and every re-run");
}

void ItemChecks::checkBitness(const SetupItem& item, FindingList& findings)
{
    const SetupEntry* only64 = item.find(L"64bit");
    const SetupEntry* only32 = item.find(L"32bit");
    // Both switches must be present and hold a value textcase::isTrue accepts. If either is
    // missing or false, the item can still run on some Windows.
    if (only64 == nullptr || only32 == nullptr || !textcase::isTrue(only64->value) ||
        !textcase::isTrue(only32->value)) {
        return;
    }
    const SetupEntry* later = only64->line > only32->line ? only64 : only32;
    findings.error(later->line, later->key,
                   EntryText::keyAndValue(*only64) + L" and " + EntryText::keyAndValue(*only32) +
                       L": the item is skipped on every Windows");
}

// The uninstall operation removes an installed version within [fromVersion, toVersion]; a bound
// that is not given is version 0.
void ItemChecks::checkVersionInterval(const SetupItem& item, FindingList& findings)
{
    const SetupEntry* from = item.find(L"fromVersion");
    const SetupEntry* to = item.find(L"toVersion");
    if (from == nullptr || from->value.empty()) {
        return;
    }
    const CVersion lower(from->value);
    // A missing toVersion is read from an empty string, the version 0 of the comment above. A lone
    // fromVersion=1.0 is then above that bound and gets reported.
    const CVersion upper(to == nullptr ? std::wstring() : to->value);
    if (!CVersion::isGreater(lower, upper)) {
        return;
    }
    // An empty toVersion counts as missing too. The error is filed on the fromVersion line, since
    // that is the only bound written.
    if (to == nullptr || to->value.empty()) {
        findings.error(from->line, from->key,
                       EntryText::keyAndValue(*from) +
                           L" without toVersion: the missing upper bound is version 0, so no installed version "
                           L"lies between them and nothing is removed");
        return;
    }
    const SetupEntry* later = from->line > to->line ? from : to;
    findings.error(later->line, later->key,
                   EntryText::keyAndValue(*from) + L" is above " + EntryText::keyAndValue(*to) +
                       L": no installed version lies between them, so nothing is removed");
}
