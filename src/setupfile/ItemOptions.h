#pragma once
#include "base/ExitCodeList.h"
#include "setupfile/ItemMode.h"
#include "setupfile/RebootOption.h"
#include "setupfile/SetupTypes.h"

#include <string>

// One item of [Install], [UnInstall] or [Repair], its keys read once. Texts that are logged or
// handed on as written stay as written; the rest is what Setup makes of them. A missing key
// reads as an empty text.
struct ItemOptions {
    std::wstring name;
    std::wstring exec;
    std::wstring modeText;  // as written; mode() is what it means
    std::wstring args;
    std::wstring waitText;  // as written; waits() is what it means
    std::wstring check;
    std::wstring upgrade;
    std::wstring fromVersion;
    std::wstring toVersion;
    RebootOption reboot;
    bool only64Bit = false;  // "64bit": skipped on 32-bit Windows
    bool only32Bit = false;  // "32bit": skipped on 64-bit Windows
    bool verbose = false;    // its name is shown while it runs
    bool vital = false;      // its failure rolls an installation back
    ExitCodeList successCodes;  // besides 0; the unreadable pieces are kept to be told
    std::wstring detect;  // what tells that the item's component is present; empty: nothing does
    std::wstring url;     // where its file can be fetched when it is not beside Setup.exe
    std::wstring sha256;  // the SHA-256 the fetched file must have (a sealed suite's seal says it too)

    ItemMode mode() const { return itemmode::parse(modeText); }
    bool waits() const { return waitsFor(waitText); }

    // The item of this number in a section; all empty when there is none.
    static ItemOptions read(const EventMap& section, int item);
    // "FALSE" in any letter case does not wait for the item's program; anything else does.
    static bool waitsFor(const std::wstring& waitText);
};
