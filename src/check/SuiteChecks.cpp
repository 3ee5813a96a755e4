/*
 * Checks the suite as a whole rather than single items: that [Install] has items, whether
 * [UnInstall] and [Repair] do, and the [Settings] values app_name, app_version, total_size with
 * install_disc, and suite_id. Each finding points at the entry concerned or, when that entry is
 * missing, at the [Settings] header or the file's start.
 */
#include "check/SuiteChecks.h"

#include "base/SuiteIdentity.h"
#include "check/EntryText.h"
#include "exec/CVersion.h"

namespace {

size_t itemCount(const SetupFileModel& model, const wchar_t* name)
{
    const SetupSection* section = model.section(name);
    // Only numbered items count, so a section holding only item-0 lines counts zero.
    return section == nullptr ? 0 : section->runItems().size();
}

int settingLine(const SetupFileModel& model, const wchar_t* key)
{
    const SetupEntry* entry = model.setting(key);
    return entry != nullptr ? entry->line : model.lineOf(L"Settings");
}

}  // namespace

void SuiteChecks::run(const SetupFileModel& model, FindingList& findings)
{
    checkSections(model, findings);
    checkName(model, findings);
    checkVersion(model, findings);
    checkDiscSpace(model, findings);
    checkIdentity(model, findings);
}

void SuiteChecks::checkSections(const SetupFileModel& model, FindingList& findings)
{
    if (itemCount(model, L"Install") == 0) {
        findings.error(model.lineOf(L"Install"), L"[Install]",
                       model.section(L"Install") == nullptr ? L"[Install] is missing: an installation runs no item"
                                                            : L"[Install] has no item: an installation runs nothing");
        // With [Install] empty, this error is the only finding of checkSections.
        return;
    }
    if (itemCount(model, L"UnInstall") == 0) {
        // The warning goes on the [UnInstall] header when that section exists without items, and
        // on [Install] otherwise.
        findings.warning(model.lineOf(model.section(L"UnInstall") != nullptr ? L"UnInstall" : L"Install"),
                         L"[UnInstall]",
                         L"[Install] items without an [UnInstall] item: an item that fails cannot be rolled back, "
                         L"and an uninstallation removes nothing");
    }
    // A missing [Repair] is not flagged; only one that exists with no items.
    if (model.section(L"Repair") != nullptr && itemCount(model, L"Repair") == 0) {
        findings.warning(model.lineOf(L"Repair"), L"[Repair]", L"[Repair] has no item: a repair runs nothing");
    }
}

void SuiteChecks::checkName(const SetupFileModel& model, FindingList& findings)
{
    if (!model.settingValue(L"app_name").empty()) {
        return;
    }
    findings.warning(settingLine(model, L"app_name"), L"app_name",
                     L"app_name is empty: no progress dialog is shown, and every text and caption shows a "
                     L"generic product name");
}

// Nothing installed reads as an empty version, which equals an empty (or zero) app_version: the
// first installation is then taken for a reinstallation of the same version.
void SuiteChecks::checkVersion(const SetupFileModel& model, FindingList& findings)
{
    const std::wstring version = model.settingValue(L"app_version");
    // "0" and "" both equal the empty CVersion and lead to the error below, while "1.0" returns
    // here.
    if (!CVersion::isEqual(CVersion(version), CVersion())) {
        return;
    }
    findings.error(settingLine(model, L"app_version"), L"app_version",
                   (version.empty() ? std::wstring(L"app_version is missing")
                                    : L"app_version " + EntryText::value(*model.setting(L"app_version")) + L" is 0") +
                       L": with nothing installed, Setup takes an installation for a reinstallation of the same "
                       L"version and starts the suite's package in place of the first item");
}

void SuiteChecks::checkDiscSpace(const SetupFileModel& model, FindingList& findings)
{
    // Warns only when total_size has a value and install_disc is empty or missing.
    if (model.settingValue(L"total_size").empty() || !model.settingValue(L"install_disc").empty()) {
        return;
    }
    findings.warning(settingLine(model, L"total_size"), L"total_size",
                     L"total_size without install_disc: the free space of C:\\ is tested, wherever the suite is "
                     L"installed");
}

// Setup refuses an empty suite_id as any other that is not a GUID in braces. Every name it leaves on
// the machine derives from the suite's identity, so a suite without one shares them all with every
// other such suite.
void SuiteChecks::checkIdentity(const SetupFileModel& model, FindingList& findings)
{
    const SetupEntry* entry = model.setting(L"suite_id");
    // A missing suite_id is a warning. A present one that SuiteIdentity::parse rejects, an empty
    // value included, is an error, as Setup refuses it.
    if (entry == nullptr) {
        findings.warning(settingLine(model, L"suite_id"), L"suite_id",
                         std::wstring(L"suite_id is missing") +
                             L": the suite shares the default identity (installed-programs entry, permanent folder, "
                             L"state) with every suite that has no suite_id, so two such suites on one machine "
                             L"overwrite each other; give it a suite_id of its own (a new GUID in braces)");
        return;
    }
    if (SuiteIdentity::parse(entry->value)) {
        return;
    }
    findings.error(entry->line, entry->key,
                   EntryText::keyAndValue(*entry) +
                       L" is not a GUID in braces: it must look like {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}; Setup "
                       L"refuses the file and runs nothing");
}
