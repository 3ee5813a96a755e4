/*
 * Small decisions taken before a sequence runs: the suite version comparison, the path of a
 * dependency's file, whether the dialog shows, and the inputs of the free-space test.
 */
#include "sequencer/PrereqDecisions.h"

#include "lang/StringIds.h"
#include "log/Format.h"
#include "base/SequencerStates.h"
#include "base/TextCase.h"

#include <cwchar>

namespace sequencer {

VersionOutcome compareSuiteVersions(const CVersion& current, const CVersion& installed)
{
    // Only a strictly greater installed version gives Older: current 2.0 against installed 2.1
    // gives Older, while installed 1.9 falls through to Newer.
    if (CVersion::isGreater(installed, current)) {
        return VersionOutcome::Older;
    }
    return CVersion::isEqual(current, installed) ? VersionOutcome::Equal : VersionOutcome::Newer;
}

std::optional<std::wstring> dependencyFile(const std::wstring& path, const std::wstring& binary)
{
    if (binary.empty()) {
        return std::nullopt;
    }
    return path.empty() ? binary : path + L"\\" + binary;
}

bool showsSequenceDialog(const std::wstring& verbose, const std::wstring& appName)
{
    return textcase::isTrue(verbose) && !appName.empty();
}

unsigned resumedDialogText(int progressDlgState)
{
    switch (progressDlgState) {
    case STATE_INSTALL: return stringid::kInstalling;
    case STATE_UNINSTALL: return stringid::kUninstalling;
    case STATE_REPAIR: return stringid::kRepairing;
    default: return 0;
    }
}

AnsiText discRoot(const std::wstring& installDisc)
{
    return Narrow(installDisc.empty() ? std::wstring(L"C:\\") : installDisc, CP_ACP);
}

int64_t installationSize(const std::wstring& totalSize)
{
    // Reads base-10 digits after optional blanks and a sign and stops at the first other
    // character. So "1500MB" gives 1500, and text with no digits gives 0.
    return static_cast<int64_t>(std::wcstoll(totalSize.c_str(), nullptr, 10));
}

}  // namespace sequencer
