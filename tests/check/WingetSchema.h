#pragma once
#include "support/FlatYaml.h"

#include <string>
#include <vector>

// The rules of winget's manifest schemas (version 1.10.0) for the fields SetupCheck writes, and
// the faults of a manifest file read back against them: a field the schema does not know, a
// value of the wrong type, length, pattern or enumeration, a required field missing.
namespace WingetSchema {

enum class File { Version, Installer, DefaultLocale };

std::vector<std::wstring> faults(File file, const FlatDocument& document);

}  // namespace WingetSchema
