/*
 * Turns a mode text into an ItemMode by its position in names(): the index plus one. The list's
 * order must therefore match the enumeration after None.
 */
#include "setupfile/ItemMode.h"

#include "base/TextCase.h"

namespace itemmode {

ItemMode parse(const std::wstring& text)
{
    const std::wstring upper = textcase::upper(text);
    const std::vector<std::wstring>& known = names();
    for (size_t i = 0; i < known.size(); ++i) {
        if (upper == known[i]) {
            // "installmsi" upper-cases to INSTALLMSI at index 1, which gives value 2, InstallMsi.
            return static_cast<ItemMode>(i + 1);
        }
    }
    // Empty or unknown text gives None.
    return ItemMode::None;
}

const std::vector<std::wstring>& names()
{
    static const std::vector<std::wstring> known = {L"INSTALL", L"INSTALLMSI", L"UNINSTALLMSI", L"REPAIRMSI",
                                                    L"MSIEXEC"};
    return known;
}

}  // namespace itemmode
