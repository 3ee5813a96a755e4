/*
 * Checks the files a setup file names. Each run item's own file must lie beside the setup file,
 * and each dependency needs a usable upgrade code or binary path. The log file, readme_file and
 * application_file settings are checked as paths. Every problem becomes an error or a warning on
 * the line and key where it was written. Dependency items and ordinary items share one pass over
 * the run items and take different checks.
 */
#include "check/FileChecks.h"

#include "base/TextCase.h"
#include "check/EntryText.h"
#include "check/TextTools.h"
#include "check/ValueRules.h"

#include <windows.h>

using EntryText::keyAndValue;

namespace {

bool fileExists(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // A folder with the item's name does not count as the file.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool isMsiMode(const std::wstring& upperMode)
{
    // Every mode but INSTALL, an empty one included, is taken for a Windows Installer package,
    // which only changes the wording of the error.
    return upperMode != L"INSTALL";
}

}  // namespace

void FileChecks::run(const SetupFileModel& model, FindingList& findings)
{
    model.forEachRunItem([&](const SetupSection&, const SetupItem& item, bool dependencies) {
        if (dependencies) {
            checkDependencyFiles(item, findings);
        } else {
            checkItemFile(model, item, findings);
        }
    });
    // These settings are checked once each, after all the items.
    checkLogFile(model, findings);
    checkInstalledFile(model, L"readme_file", findings);
    checkInstalledFile(model, L"application_file", findings);
}

// Setup copies each item's file from its own folder into its permanent folder and runs it there.
void FileChecks::checkItemFile(const SetupFileModel& model, const SetupItem& item, FindingList& findings)
{
    const SetupEntry* exec = item.find(L"exec");
    if (exec == nullptr || exec->value.empty()) {
        return;
    }
    const std::wstring mode = textcase::upper(item.value(L"mode"));
    // Outside a seal, an item with a url may lack its file because Setup fetches it. A seal needs
    // the copy beside the setup file to record its hash.
    if (!item.value(L"url").empty() && !model.sealing) {
        return;  // fetched when it is not there
    }
    if (!fileExists(model.folder + exec->value)) {
        const std::wstring what = isMsiMode(mode) ? L"Windows Installer package" : L"program";
        findings.error(exec->line, exec->key,
                       keyAndValue(*exec) + L" is not beside the setup file: the item's " + what +
                           L" would be missing at the end user's");
    }
}

// A dependency is present when Windows Installer knows its upgrade code; without one, when the
// file path\binary (or binary alone) exists.
void FileChecks::checkDependencyFiles(const SetupItem& item, FindingList& findings)
{
    const SetupEntry* path = item.find(L"path");
    const SetupEntry* binary = item.find(L"binary");
    // With an upgrade code, path and binary are ignored and only warned about.
    if (!item.value(L"upgrade").empty()) {
        for (const SetupEntry* ignored : {path, binary}) {
            if (ignored != nullptr && !ignored->value.empty()) {
                findings.warning(ignored->line, ignored->key,
                                 ignored->key + L" is not looked at: the upgrade code alone decides whether the "
                                                L"dependency is present");
            }
        }
        return;
    }
    if (binary == nullptr || binary->value.empty()) {
        // The error is placed on the item's first entry, since no binary key exists to point at.
        findings.error(item.line(), item.entries.front().key,
                       L"dependency " + TextTools::quoted(item.value(L"dependency")) +
                           L" has neither \"binary\" nor \"upgrade\": it always looks missing and no installation "
                           L"starts");
        return;
    }
    // The full path is binary alone, or path\binary when a path is given. The finding points at
    // path when it exists, since that is where a full path would be written.
    const std::wstring full = path == nullptr || path->value.empty() ? binary->value : path->value + L"\\" + binary->value;
    const SetupEntry* named = path == nullptr || path->value.empty() ? binary : path;
    // Invalid characters are an error. Only a valid path is then tested for being relative.
    if (ValueRules::hasInvalidPathCharacters(full)) {
        findings.error(named->line, named->key,
                       keyAndValue(*named) + L": " + TextTools::quoted(full) +
                           L" holds characters no path may hold; the dependency always looks missing");
    } else if (!ValueRules::isAbsolutePath(full)) {
        findings.warning(named->line, named->key,
                         keyAndValue(*named) + L": " + TextTools::quoted(full) +
                             L" is not a full path; it is looked for in the folder Setup happens to run in");
    }
}

void FileChecks::checkLogFile(const SetupFileModel& model, FindingList& findings)
{
    const SetupEntry* file = model.setting(L"log_filename");
    // A missing log name is worth a warning only when logging was asked for with log_enabled TRUE.
    if (file == nullptr || file->value.empty()) {
        const SetupEntry* enabled = model.setting(L"log_enabled");
        if (enabled != nullptr && textcase::isTrue(enabled->value)) {
            findings.warning(enabled->line, enabled->key,
                             keyAndValue(*enabled) + L" without log_filename: no log file is written");
        }
        return;
    }
    const std::wstring& name = file->value;
    // The value is non-empty here, so back() below is valid. The tests run from worst to mildest
    // and report only the first that applies.
    if (ValueRules::hasInvalidPathCharacters(name)) {
        findings.error(file->line, file->key,
                       keyAndValue(*file) + L": its folder cannot exist (the path holds characters no path may "
                                            L"hold); no log file is written");
    } else if (name.back() == L'\\' || name.back() == L'/') {
        findings.error(file->line, file->key, keyAndValue(*file) + L" names a folder, not a file; no log file is written");
    } else if (!ValueRules::isAbsolutePath(name)) {
        findings.warning(file->line, file->key,
                         keyAndValue(*file) + L" is not a full path: the log is written to the folder Setup is "
                                              L"started in, often a read-only medium");
    }
}

// The finish dialog opens these in the installed suite's folder (its install location).
void FileChecks::checkInstalledFile(const SetupFileModel& model, const wchar_t* key, FindingList& findings)
{
    const SetupEntry* file = model.setting(key);
    if (file == nullptr || file->value.empty()) {
        return;
    }
    // Any colon is refused as well, which covers drive-relative names such as "C:readme.txt" that
    // are not absolute but still leave the folder.
    if (ValueRules::isAbsolutePath(file->value) || ValueRules::hasInvalidPathCharacters(file->value) ||
        file->value.find(L':') != std::wstring::npos) {
        findings.error(file->line, file->key,
                       keyAndValue(*file) + L": the finish dialog opens it in the installed suite's folder, where "
                                            L"this name cannot be; write a name relative to that folder");
    }
}
