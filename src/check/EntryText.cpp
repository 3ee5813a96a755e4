/*
 * Quotes an entry's written value for a finding, adding the value Setup reads when the two differ.
 */
#include "check/EntryText.h"

#include "check/TextTools.h"

namespace EntryText {

std::wstring value(const SetupEntry& entry)
{
    std::wstring text = TextTools::quoted(entry.written);
    // When the constants changed nothing, only one quoted text is shown.
    if (entry.value != entry.written) {
        text += L" (read as " + TextTools::quoted(entry.value) + L")";
    }
    return text;
}

std::wstring keyAndValue(const SetupEntry& entry)
{
    return entry.key + L" " + value(entry);
}

}  // namespace EntryText
