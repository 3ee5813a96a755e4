#pragma once
#include "base/SuiteIdentity.h"

#include <string>

// The identity a setup file gives its suite, read on its own before anything else of the file
// (before the log, which takes its settings from the file, exists): suite_id in [Settings], the
// last one when it is given twice, as every setting; read as written, no constants replaced.
struct SuiteIdSetting {
    SuiteIdentity suite;     // the default suite's when suite_id is absent or malformed
    bool given = false;      // suite_id stands in [Settings]
    bool malformed = false;  // it does, but not as a GUID in braces: nothing of the suite may run
    std::wstring written;    // as it stands in the file

    static SuiteIdSetting readFrom(const std::wstring& setupFile);
    // The same for the value of a suite_id line (nothing: none).
    static SuiteIdSetting of(const std::wstring* written);

    static const wchar_t* const kKey;
};
