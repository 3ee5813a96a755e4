#pragma once

// What Setup makes of a key's value.
enum class ValueKind {
    Text,       // taken as it is
    Switch,     // "TRUE" in any letter case means yes, anything else no
    Wait,       // "FALSE" in any letter case means do not wait, anything else wait
    Reboot,     // "TRUE", "AUTO" or "FALSE" in any letter case
    Mode,       // one of the item modes, in any letter case
    Code,       // a Windows Installer upgrade or product code: a GUID in braces
    Version,    // a version number: decimal numbers joined by "." or ","
    Size,       // a decimal number of bytes
    ExitCodes,  // decimal exit codes separated by commas
    Condition,  // what tells that a component is present ("registry HKLM\...\Release >= 528040")
    Url,        // where a file can be fetched: an http:// or https:// address
    Sha256,     // a file's SHA-256: 64 hexadecimal digits
};
