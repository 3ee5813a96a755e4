/*
 * Builds the checker's key table once and answers lookups on it. table lists the [Settings] and
 * [Dependencies] keys and appends every item key from itemKeys under the Items place, and all
 * caches the result. find, findOtherCase and suggestion each scan that table in order, filtered by
 * place.
 */
#include "check/KnownKeys.h"

#include "check/TextTools.h"
#include "setupfile/ItemKeys.h"
#include "setupfile/ItemMode.h"

// Found where Setup reads them: CFileParser::GetSetting callers (sequencer, log settings, upgrade
// operation, finish dialog), the keys of an item (ItemOptions), and the dependency check.
namespace {

// Each place's keys in the order the suggestions prefer them.
std::vector<KnownKey> table()
{
    std::vector<KnownKey> keys = {
        {L"app_name", KeyPlace::Settings, ValueKind::Text},
        {L"company_name", KeyPlace::Settings, ValueKind::Text},
        {L"app_version", KeyPlace::Settings, ValueKind::Version},
        {L"upgrade", KeyPlace::Settings, ValueKind::Code},
        {L"args", KeyPlace::Settings, ValueKind::Text},
        {L"verbose", KeyPlace::Settings, ValueKind::Switch},
        {L"log_enabled", KeyPlace::Settings, ValueKind::Switch},
        {L"log_append", KeyPlace::Settings, ValueKind::Switch},
        {L"log_filename", KeyPlace::Settings, ValueKind::Text},
        {L"common_files", KeyPlace::Settings, ValueKind::Text},
        {L"total_size", KeyPlace::Settings, ValueKind::Size},
        {L"install_disc", KeyPlace::Settings, ValueKind::Text},
        {L"readme_file", KeyPlace::Settings, ValueKind::Text},
        {L"application_file", KeyPlace::Settings, ValueKind::Text},
        {L"ignore_pendings", KeyPlace::Settings, ValueKind::Text},
        {L"suite_id", KeyPlace::Settings, ValueKind::Text},  // a GUID in braces: see SuiteChecks

        {L"dependency", KeyPlace::Dependencies, ValueKind::Text},
        {L"name", KeyPlace::Dependencies, ValueKind::Text},  // starts an item; its value is not read
        {L"path", KeyPlace::Dependencies, ValueKind::Text},
        {L"binary", KeyPlace::Dependencies, ValueKind::Text},
        {L"upgrade", KeyPlace::Dependencies, ValueKind::Code},
    };
    // Item keys come from itemKeys, so they all share the Items place, whichever item section the
    // line stands in.
    for (const ItemKey& key : itemKeys()) {
        keys.push_back({key.name, KeyPlace::Items, key.kind});
    }
    return keys;
}

}  // namespace

const std::vector<KnownKey>& KnownKeys::all()
{
    // The table is built on the first call and kept for the program's life, so the pointers that
    // find and findOtherCase return stay valid.
    static const std::vector<KnownKey> keys = table();
    return keys;
}

const std::vector<std::wstring>& KnownKeys::modes()
{
    return itemmode::names();
}

KeyPlace KnownKeys::placeOf(const std::wstring& section)
{
    if (TextTools::sameIgnoringCase(section, L"Settings")) {
        return KeyPlace::Settings;
    }
    // Every other section name, an unknown one included, maps to Items.
    return TextTools::sameIgnoringCase(section, L"Dependencies") ? KeyPlace::Dependencies : KeyPlace::Items;
}

const KnownKey* KnownKeys::find(KeyPlace place, const std::wstring& name)
{
    for (const KnownKey& key : all()) {
        if (key.place == place && name == key.name) {
            return &key;
        }
    }
    return nullptr;
}

const KnownKey* KnownKeys::findOtherCase(KeyPlace place, const std::wstring& name)
{
    for (const KnownKey& key : all()) {
        // Returns the first key of the place that matches when case is ignored, which is the exact
        // match if one exists. KeyChecks asks only after find has failed.
        if (key.place == place && TextTools::sameIgnoringCase(name, key.name)) {
            return &key;
        }
    }
    return nullptr;
}

std::wstring KnownKeys::suggestion(KeyPlace place, const std::wstring& name)
{
    std::wstring best;
    // For a short key such as "args" (4 letters), only one edit is accepted, since two edits give
    // 4, which is not below 4.
    size_t bestDistance = 3;  // at most two edits, and fewer than half the key's letters
    for (const KnownKey& key : all()) {
        const std::wstring candidate = key.name;
        const size_t distance = TextTools::editDistance(name, candidate);
        // Strict less-than keeps the earlier key on a tie, which is why table order is the
        // preference. "verbos" is one edit from verbose, and 2 is below 7, so verbose is
        // suggested.
        if (key.place == place && distance < bestDistance && distance * 2 < candidate.size()) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}
