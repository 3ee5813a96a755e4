#include "app/SealStart.h"

#include "base/FullPath.h"
#include "base/RunSwitches.h"
#include "base/TextCase.h"
#include "lang/ProgramFolder.h"
#include "log/CLog.h"
#include "sequencer/VerifiedCache.h"
#include "setupfile/CFileParser.h"
#include "sys/CWinUtils.h"
#include "sys/InstallerFolder.h"

#include <windows.h>

namespace {

const wchar_t* const kFunction = L"SealStart::check";

// The file the profile functions read for a name: a bare name in the Windows folder, any other
// relative to the current folder.
std::wstring profilePath(const std::wstring& name)
{
    if (name.find_first_of(L"\\/") == std::wstring::npos) {
        return InstallerFolder::WindowsDirectory() + L"\\" + name;
    }
    return FullPath(name);
}

std::wstring temporaryLog()
{
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    return length == 0 || length > MAX_PATH ? std::wstring(L"Setup.log") : std::wstring(folder) + L"Setup.log";
}

// The log of a run whose setup file is not trusted: where /log says, or else a new file in the
// temporary folder, which others (the unelevated user's programs) may write to: never a file or
// link that stands there already.
LogSettings untrustedSetupFileLog()
{
    const RunSwitches& switches = ProcessSwitches();
    if (!switches.logFile.empty()) {
        return LogSettings{L"TRUE", L"TRUE", switches.logFile};
    }
    LogSettings settings{L"TRUE", L"TRUE", temporaryLog()};
    settings.newFile = true;
    return settings;
}

std::wstring setupFilePath()
{
    return profilePath(CFileParser::IniFileNameFor(CWinUtils::ProgramPath()));
}

}  // namespace

namespace SealStart {

std::optional<SuiteIdSetting> identity(const SealGuard& guard)
{
    const std::wstring setupFile = setupFilePath();
    if (!guard.sealed()) {
        return SuiteIdSetting::readFrom(setupFile);
    }
    std::optional<SuiteIdSetting> setting;
    guard.readChecked(setupFile, [&setting](const std::wstring& held) { setting = SuiteIdSetting::readFrom(held); });
    return setting;
}

SealGuard::Places places(const SuiteIdentity* suite)
{
    SealGuard::Places places;
    const std::wstring program = CWinUtils::ProgramPath();
    places.setupFile = setupFilePath();
    places.libraryFolder = ProgramFolder::path();
    const size_t slash = program.rfind(L'\\');
    places.itemFolder = slash == std::wstring::npos ? std::wstring() : program.substr(0, slash + 1);
    if (suite == nullptr) {
        return places;
    }
    const std::wstring permanent =
        withBackslash(suite->permanentFolderIn(InstallerFolder::WindowsDirectory()));
    places.permanentFolder = textcase::upper(FullPath(places.itemFolder)) == textcase::upper(permanent);
    if (!places.permanentFolder) {
        places.cacheFolder = permanent;
    }
    return places;
}

bool check(SealGuard& guard, const SuiteIdentity* suite)
{
    const bool intact = guard.checkAtStart(places(suite));
    // From here on the setup file and the libraries are read only from what was checked.
    verifiedcache::readHeldFiles(guard);
    if (guard.sealed() && !guard.setupFileTrusted()) {
        CLog::setSettingsProvider(&untrustedSetupFileLog);
    }
    for (const std::wstring& line : guard.startLines()) {
        SETUP_LOG(kFunction, line);
    }
    return intact;
}

}  // namespace SealStart
