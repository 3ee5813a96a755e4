/*
 * Reads every item key of one item through CFileParser::GetEventValue. The switch, reboot and
 * exit-code keys are converted as they are read, while mode and wait stay as text and are
 * interpreted when asked.
 */
#include "setupfile/ItemOptions.h"

#include "base/TextCase.h"
#include "setupfile/CFileParser.h"
#include "setupfile/ItemKeys.h"

using textcase::isTrue;

ItemOptions ItemOptions::read(const EventMap& section, int item)
{
    // Binds the section and item number, so each lookup reads only this item's keys.
    auto value = [&](const wchar_t* key) { return CFileParser::GetEventValue(section, item, key); };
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
    options.detect = value(itemkey::kDetect);
    options.url = value(itemkey::kUrl);
    options.sha256 = value(itemkey::kSha256);
    return options;
}

bool ItemOptions::waitsFor(const std::wstring& waitText)
{
    // "False" or "false" means no waiting; empty text or "no" still waits.
    return textcase::upper(waitText) != L"FALSE";
}
