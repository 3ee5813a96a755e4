// The resources of the language library: localised strings and dialog templates.
#include "lang/CLangUtilities.h"

#include "lang/Placeholders.h"
#include "lang/ResourceLookup.h"
#include "lang/StringBlock.h"
#include "log/CLog.h"
#include "log/Format.h"

std::wstring CLangUtilities::LoadStr(unsigned id)
{
    const wchar_t* const function = L"CLangUtilities::LoadStr";
    try {
        // The stored language goes to find as it is, 0xFFFF included; a missing library, block or
        // entry each give kFailedToLoad.
        const LANGID language = getCurrentLanguageId();
        SETUP_LOGF(function, L"[1] stringID=%d, currLangID=%d", id, language);
        if (resourceHandle_ == nullptr) {
            SETUP_LOG(function, L"resourceHandle_ == NULL");
            return kFailedToLoad;
        }
        const ResourceLookup::Data block = ResourceLookup::find(
            resourceHandle_, RT_STRING, MAKEINTRESOURCEW(StringBlock::blockOf(id)), language);
        if (!block) {
            return kFailedToLoad;
        }
        const std::optional<std::wstring> text = StringBlock::entry(block.bytes, block.size, StringBlock::indexOf(id));
        if (!text) {
            return kFailedToLoad;
        }
        SETUP_LOGF(function, L"sizeof=%d, wcslen=%d", static_cast<int>(sizeof(wchar_t*)),
                                   static_cast<int>(text->size()));
        // The names are copied under the mutex and filled in after it is released, so the
        // replacement never holds the lock.
        std::wstring productName;
        std::wstring companyName;
        {
            const std::lock_guard<std::mutex> lock(namesMutex_);
            productName = productName_;
            companyName = companyName_;
        }
        return FillPlaceholders(*text, productName, companyName);
    } catch (...) {
        SETUP_LOG(function, L"ERROR: Unknown exception caught!");
        return kFailedToLoad;
    }
}

const DLGTEMPLATE* CLangUtilities::LoadDialogTemplate(unsigned id)
{
    const wchar_t* const function = L"CLangUtilities::LoadDialogTemplate";
    LANGID language = getCurrentLanguageId();
    // 0xFFFF (key unreadable) and 0 both fall back to the language of the calling thread's locale.
    if (language == 0xFFFF || language == 0) {
        language = LANGIDFROMLCID(GetThreadLocale());
    }
    // Without the library the templates are looked for in the program itself.
    HMODULE module = resourceHandle_ != nullptr ? resourceHandle_ : GetModuleHandleW(nullptr);
    ResourceLookup::Data dialog = ResourceLookup::find(module, RT_DIALOG, MAKEINTRESOURCEW(id), language);
    if (!dialog) {
        // A language the library lacks still gets a dialog, in the language the system picks.
        SETUP_LOGF(function, L"WARNING: Dialog template %d not found for language %d.", id, language);
        dialog = ResourceLookup::findAnyLanguage(module, RT_DIALOG, MAKEINTRESOURCEW(id));
    }
    if (!dialog) {
        SETUP_LOGF(function, L"ERROR: Dialog template %d not found.", id);
        return nullptr;
    }
    SETUP_LOGF(function, L"Dialog template %d loaded for language %d.", id, language);
    // The pointer refers to the mapped library, which is never freed, or to the program's own
    // module, so it needs no release.
    return static_cast<const DLGTEMPLATE*>(dialog.bytes);
}

// Names may be set from any thread; LoadStr reads them under the same mutex.
void CLangUtilities::setProductName(const std::wstring& name)
{
    const std::lock_guard<std::mutex> lock(namesMutex_);
    productName_ = name;
}

std::wstring CLangUtilities::getProductName() const
{
    const std::lock_guard<std::mutex> lock(namesMutex_);
    return productName_;
}

void CLangUtilities::setCompanyName(const std::wstring& name)
{
    const std::lock_guard<std::mutex> lock(namesMutex_);
    companyName_ = name;
}
