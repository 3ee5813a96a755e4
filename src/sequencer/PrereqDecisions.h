#pragma once
#include "exec/CVersion.h"
#include "log/Format.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

namespace sequencer {

// How the suite version of this setup relates to the one already installed.
enum class VersionOutcome {
    Older,  // the installed suite is newer: refused
    Equal,  // the same suite is installed: overload mode (its own package repairs it)
    Newer,  // an ordinary install or upgrade
};
VersionOutcome compareSuiteVersions(const CVersion& current, const CVersion& installed);

// The file whose presence decides a dependency that has no upgrade code: the binary alone, or
// path + "\" + binary; nothing when the entry names no binary (such an entry is always missing).
std::optional<std::wstring> dependencyFile(const std::wstring& path, const std::wstring& binary);

// Whether the sequence's progress dialog is shown: "verbose" is TRUE in any letter case and the
// product has a name.
bool showsSequenceDialog(const std::wstring& verbose, const std::wstring& appName);
// The text of the progress dialog a resumed run shows again for the stored dialog state
// (installing, uninstalling, repairing); 0 when no dialog was showing.
unsigned resumedDialogText(int progressDlgState);

// The drive whose free space is tested: the "install_disc" setting in the ANSI code page, or
// "C:\" when it is empty.
AnsiText discRoot(const std::wstring& installDisc);
// The "total_size" setting as a number of bytes (decimal, leading digits only).
int64_t installationSize(const std::wstring& totalSize);

}  // namespace sequencer
