#include "setupfile/ItemOptions.h"

#include "base/TextCase.h"
#include "setupfile/ItemKeys.h"

using textcase::isTrue;

ItemOptions ItemOptions::read(const EventMap& section, int item)
{
    static const KeyValueMap none;
    const auto found = section.find(item);
    const KeyValueMap& keys = found == section.end() ? none : found->second;
    auto value = [&keys](const wchar_t* key) {
        const auto entry = keys.find(key);
        return entry == keys.end() ? std::wstring() : entry->second;
    };
    ItemOptions options;
    options.name = value(itemkey::kName);
    options.exec = value(itemkey::kExec);
    options.modeText = value(itemkey::kMode);
    options.args = value(itemkey::kArgs);
    options.waitText = value(itemkey::kWait);
    options.check = value(itemkey::kCheck);
    options.upgrade = value(itemkey::kUpgrade);
    options.fromVersion = value(itemkey::kFromVersion);
    options.toVersion = value(itemkey::kToVersion);
    options.reboot = RebootOption(value(itemkey::kReboot));
    options.only64Bit = isTrue(value(itemkey::k64Bit));
    options.only32Bit = isTrue(value(itemkey::k32Bit));
    options.verbose = isTrue(value(itemkey::kVerbose));
    options.vital = isTrue(value(itemkey::kVital));
    options.successCodes = ParseExitCodeList(value(itemkey::kSuccessCodes));
    return options;
}

bool ItemOptions::waitsFor(const std::wstring& waitText)
{
    return textcase::upper(waitText) != L"FALSE";
}
