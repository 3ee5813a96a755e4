#pragma once
#include "check/DeployFacts.h"

#include <string>

// winget's manifest of a suite in its multi-file form (version, installer, default locale): the
// suite shipped as a zip whose nested installer is Setup.exe, every value a quoted string.
namespace WingetManifest {

// "<PackageIdentifier>.yaml", ".installer.yaml", ".locale.en-US.yaml"
std::wstring versionFileName(const DeployFacts& facts);
std::wstring installerFileName(const DeployFacts& facts);
std::wstring localeFileName(const DeployFacts& facts);

std::wstring versionFile(const DeployFacts& facts);
std::wstring installerFile(const DeployFacts& facts);
std::wstring localeFile(const DeployFacts& facts);

extern const wchar_t* const kLocale;

}  // namespace WingetManifest
