/*
 * Checks the values of known keys and records errors or warnings, each with the entry's line and
 * key, in the FindingList. run decides which entries are looked at. checkEntry first searches
 * every chosen entry for a loose constant, then looks up the key in KnownKeys for the section's
 * place and dispatches on its ValueKind. Keys that are not found get only the constant check. Most
 * checks let an empty value pass, and each message says what Setup will do with the value as
 * written.
 */
#include "check/ValueChecks.h"

#include "base/ExitCodeList.h"
#include "check/EntryText.h"
#include "check/TextTools.h"
#include "check/ValueRules.h"
#include "exec/CVersion.h"
#include "exec/Detection.h"
#include "log/Format.h"
#include "setupfile/ItemMode.h"
#include "setupfile/RebootOption.h"

#include <cwchar>

using EntryText::keyAndValue;

void ValueChecks::run(const SetupFileModel& model, FindingList& findings)
{
    for (const SetupSection& section : model.sections) {
        // "Settings" is matched in any letter case. Any other section that holds no items is
        // skipped entirely.
        const bool settings = TextTools::sameIgnoringCase(section.name, L"Settings");
        if (!settings && !section.holdsItems()) {
            continue;
        }
        // The place selects which key table KnownKeys::find searches, and for codes it selects the
        // wording of the consequence.
        const KeyPlace place = KnownKeys::placeOf(section.name);
        for (const SetupEntry& entry : section.entries) {
            // Entries without "=" are never checked. Outside Settings, only entries that also have
            // hasUnderscore set are checked.
            if (entry.hasEquals && (settings || entry.hasUnderscore)) {
                checkEntry(place, entry, findings);
            }
        }
    }
}

void ValueChecks::checkEntry(KeyPlace place, const SetupEntry& entry, FindingList& findings)
{
    // Runs before the key lookup, so entries with unknown keys still get constant warnings.
    checkConstants(entry, findings);
    const KnownKey* key = KnownKeys::find(place, entry.name);
    if (key == nullptr) {
        return;
    }
    switch (key->kind) {
    case ValueKind::Switch:
        return checkSwitch(entry, findings);
    case ValueKind::Wait:
        return checkWait(entry, findings);
    case ValueKind::Reboot:
        return checkReboot(entry, findings);
    case ValueKind::Mode:
        return checkMode(entry, findings);
    case ValueKind::Code:
        return checkCode(place, entry, findings);
    case ValueKind::Version:
        return checkVersion(entry, findings);
    case ValueKind::Size:
        return checkSize(entry, findings);
    case ValueKind::ExitCodes:
        return checkExitCodes(entry, findings);
    case ValueKind::Condition:
        return checkCondition(entry, findings);
    case ValueKind::Url:
    case ValueKind::Sha256:
        return;  // with the item's other keys: DownloadChecks
    // Free text has no form to check.
    case ValueKind::Text:
        return;
    }
}

void ValueChecks::checkSwitch(const SetupEntry& entry, FindingList& findings)
{
    // isOneOf upper-cases the value, so "true" and "False" pass too; an empty value passes.
    if (entry.value.empty() || ValueRules::isOneOf(entry.value, L"TRUE|FALSE")) {
        return;
    }
    findings.error(entry.line, entry.key,
                   keyAndValue(entry) + L" is neither TRUE nor FALSE; Setup reads it as FALSE");
}

void ValueChecks::checkWait(const SetupEntry& entry, FindingList& findings)
{
    // Accepts the same values as a switch; only the message differs, because Setup waits unless
    // the value is FALSE.
    if (entry.value.empty() || ValueRules::isOneOf(entry.value, L"TRUE|FALSE")) {
        return;
    }
    findings.error(entry.line, entry.key,
                   keyAndValue(entry) + L" is neither TRUE nor FALSE; Setup waits (only FALSE does not)");
}

// The sequencer compares the option upper-cased, but keeps an exit code 3010 from asking for a
// restart at once only for "False" written exactly so.
void ValueChecks::checkReboot(const SetupEntry& entry, FindingList& findings)
{
    const RebootOption option(entry.value);
    // Values the option reports as asking for a restart pass without comment, as does an empty
    // value.
    if (entry.value.empty() || option.asksRestart()) {
        return;
    }
    // Example: "maybe" gets the error; "FALSE" passes isOneOf but is not "False", so defersRestart
    // fails and it gets the warning; "False" gets neither.
    if (!ValueRules::isOneOf(entry.value, L"FALSE")) {
        findings.error(entry.line, entry.key,
                       keyAndValue(entry) +
                           L" is not TRUE, AUTO or FALSE; Setup restarts for it only when an item asks (3010)");
    } else if (!option.defersRestart()) {
        findings.warning(entry.line, entry.key,
                         keyAndValue(entry) +
                             L": only \"False\" in exactly that letter case keeps an exit code 3010 from asking "
                             L"for a restart at once");
    }
}

void ValueChecks::checkMode(const SetupEntry& entry, FindingList& findings)
{
    if (itemmode::parse(entry.value) != ItemMode::None) {
        return;
    }
    std::wstring list;
    // The list comes from KnownKeys::modes(), joined by ", ", so the message always names the
    // current modes.
    for (const std::wstring& mode : KnownKeys::modes()) {
        list += (list.empty() ? L"" : L", ") + mode;
    }
    findings.error(entry.line, entry.key,
                   keyAndValue(entry) + L" is not a mode (" + list +
                       L"); the item would execute nothing and count as a success");
}

void ValueChecks::checkCode(KeyPlace place, const SetupEntry& entry, FindingList& findings)
{
    if (entry.value.empty() || ValueRules::isBracedGuid(entry.value)) {
        return;
    }
    findings.error(entry.line, entry.key,
                   keyAndValue(entry) + L" is not a GUID in braces ({XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}); " +
                       (place == KeyPlace::Dependencies ? L"the dependency would always look missing"
                                                        : L"Windows Installer knows no product by it"));
}

void ValueChecks::checkVersion(const SetupEntry& entry, FindingList& findings)
{
    // isVersion also accepts "," separators and blanks, as in "1, 0, 0, 31". The message shows
    // what CVersion makes of a bad value.
    if (entry.value.empty() || ValueRules::isVersion(entry.value)) {
        return;
    }
    findings.error(entry.line, entry.key,
                   keyAndValue(entry) + L" is not a version (numbers joined by \".\"); Setup reads it as " +
                       TextTools::quoted(CVersion(entry.value).toString()));
}

void ValueChecks::checkSize(const SetupEntry& entry, FindingList& findings)
{
    // Example: "10MB" fails isDecimal; wcstoll reads the leading digits, so the message says Setup
    // reads it as 10. "-5" fails too and is shown as -5.
    if (entry.value.empty() || ValueRules::isDecimal(entry.value)) {
        return;
    }
    findings.error(entry.line, entry.key,
                   keyAndValue(entry) + L" is not a decimal number of bytes; Setup reads it as " +
                       Format(L"%I64d", static_cast<long long>(std::wcstoll(entry.value.c_str(), nullptr, 10))));
}

// A code that Setup judges before it looks at the item's own success codes keeps its meaning.
void ValueChecks::checkExitCodes(const SetupEntry& entry, FindingList& findings)
{
    const ExitCodeList list = ParseExitCodeList(entry.value);
    // Each unreadable piece gets its own error; the codes that did parse are checked afterwards.
    for (const std::wstring& piece : list.unreadable) {
        findings.error(entry.line, entry.key,
                       keyAndValue(entry) + L": " + TextTools::quoted(piece) +
                           L" is not an exit code (a decimal number of 32 bits); Setup ignores it");
    }
    for (const std::uint32_t code : list.codes) {
        // Example: "0,5" gives one warning for 5. 0xFFFFFFFF is printed through %d after the cast
        // to int, so it appears as -1.
        if (code == 5 || code == 0xFFFFFFFFu) {
            findings.warning(entry.line, entry.key,
                             keyAndValue(entry) + Format(L": %d keeps its meaning (", static_cast<int>(code)) +
                                 (code == 5 ? L"cancelled" : L"nothing installed") + L"), whatever the list says");
        }
    }
}

// Setup cannot tell whether the component is present: it runs the item whether installing or removing.
void ValueChecks::checkCondition(const SetupEntry& entry, FindingList& findings)
{
    // An empty condition is not parsed. syntaxError gives empty text for a condition it accepts.
    const std::wstring error = entry.value.empty() ? std::wstring() : detection::syntaxError(entry.value);
    if (error.empty()) {
        return;
    }
    findings.error(entry.line, entry.key,
                   keyAndValue(entry) + L": " + error +
                       L"; Setup cannot tell whether the component is present and runs the item");
}

void ValueChecks::checkConstants(const SetupEntry& entry, FindingList& findings)
{
    // Checked on entry.written rather than value, so a constant written in another letter case can
    // still be told apart.
    const std::wstring loose = ValueRules::looseConstant(entry.written);
    if (loose.empty()) {
        return;
    }
    findings.warning(entry.line, entry.key,
                     keyAndValue(entry) + L": " + TextTools::quoted(loose) +
                         L" is not replaced (constants are %TEMP%\\, %SETUP_AUTOLANG% and %COMMONPROGRAMFILES%, "
                         L"upper case)");
}
