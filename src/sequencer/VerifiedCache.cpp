/*
 * Points later reads of the setup file and the resource libraries at the copies a SealGuard holds,
 * and puts those copies in place. Nothing is redirected unless the guard is sealed, and each file
 * only when the guard trusts it.
 */
#include "sequencer/VerifiedCache.h"

#include "lang/ProgramFolder.h"
#include "log/CLog.h"
#include "setupfile/CFileParser.h"

namespace verifiedcache {

void readHeldFiles(const SealGuard& guard)
{
    if (!guard.sealed()) {
        return;
    }
    if (guard.setupFileTrusted()) {
        CFileParser::useSetupFile(guard.heldPath(guard.setupFileName()));
    }
    for (const wchar_t* library : SealGuard::kLibraries) {
        if (guard.trusts(library)) {
            ProgramFolder::useFile(library, guard.heldPath(library));
        }
    }
}

bool place(SealGuard& guard)
{
    std::vector<std::wstring> lines;
    const bool placed = guard.commitCache(lines);
    for (const std::wstring& line : lines) {
        SETUP_LOG(L"CStateHandler::Run", line);
    }
    // The redirection happens even when placing failed, after every line commitCache produced has
    // been logged.
    readHeldFiles(guard);
    return placed;
}

}  // namespace verifiedcache
