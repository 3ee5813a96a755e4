// The files an item takes from the suite: copied to the permanent folder before the run-once entry
// is written, and checked against the seal right before the item starts.
#include "sequencer/CStateHandler.h"

#include "base/FullPath.h"
#include "base/MsiArguments.h"
#include "sequencer/ItemFiles.h"
#include "base/SealRecord.h"
#include "base/TextCase.h"
#include "exec/ProcessLaunch.h"
#include "log/CLog.h"
#include "log/Format.h"
#include "sys/CWinUtils.h"
#include "sys/MsiApi.h"
#include "sys/WholeFileCopy.h"

#include <shlwapi.h>

#include <vector>

namespace {

const wchar_t* const kRun = L"CStateHandler::Run";

// Whether the last name is in the list once only.
bool firstOf(const std::vector<std::wstring>& names)
{
    const std::wstring& last = names.back();
    for (const std::wstring* name = names.data(); name != &last; ++name) {
        if (*name == last) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Items that take the same file (named alike) take one copy of it. A file that an item fetches
// from the web and that is not on the medium is fetched when its item runs.
void CStateHandler::copyItemFiles()
{
    std::vector<std::wstring> copied;
    for (const auto& item : eventsMap) {
        const ItemOptions options = ItemOptions::read(eventsMap, item.first);
        for (const std::wstring& file : sequencer::itemFilesOf(options)) {
            copied.push_back(file);
            if (!firstOf(copied)) {
                continue;
            }
            if (!options.url.empty() && file == options.exec && !onTheMedium(file)) {
                SETUP_LOGF(kRun, L"Not on the medium: %s (fetched from %s when its item runs)",
                           file.c_str(), options.url.c_str());
                continue;
            }
            copyItemFile(file);
        }
        copyPackageCabinets(options);
    }
}

bool CStateHandler::onTheMedium(const std::wstring& file) const
{
    if (SealGuard::process().cached(file)) {
        return true;
    }
    const DWORD attributes = GetFileAttributesW((winUtils->GetApplicationSourceDir() + L"\\" + file).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// A package's external cabinets travel with it: Windows Installer looks for them beside it. A
// sealed package's cabinets are sealed with it and copied when they were checked; a run from the
// permanent folder has nothing to copy: neither reads the package.
void CStateHandler::copyPackageCabinets(const ItemOptions& options)
{
    const std::wstring& exec = options.exec;
    if (exec.empty() || !PathIsRelativeW(exec.c_str()) ||
        !msiarguments::passesFilesToMsiexec(textcase::upper(options.modeText)) ||
        SealGuard::process().cached(exec)) {
        return;
    }
    const std::wstring source = winUtils->GetApplicationSourceDir();
    if (source == winUtils->GetApplicationDestinationDir()) {
        return;
    }
    for (const std::wstring& cabinet : MsiApi::suiteCabinets(source + L"\\", exec)) {
        // A name that would leave the permanent folder is not the suite's: never written.
        if (SealRecord::isSafeName(cabinet)) {
            copyItemFile(cabinet);
        }
    }
}

void CStateHandler::copyItemFile(const std::wstring& exec)
{
    if (SealGuard::process().cached(exec)) {
        return;  // copied when it was checked
    }
    const std::wstring source = winUtils->GetApplicationSourceDir() + L"\\" + exec;
    const std::wstring destination = winUtils->GetApplicationDestinationDir() + L"\\" + exec;
    if (source == destination) {
        SETUP_LOGF(kRun, L"Cannot copy %s to itself", exec.c_str());
        return;
    }
    SETUP_LOGF(kRun, L"Copying file from %s to %s", source.c_str(), destination.c_str());
    SetFileAttributesW(destination.c_str(), FILE_ATTRIBUTE_ARCHIVE);
    if (!CopyWholeFile(source, destination)) {
        SETUP_LOGF(kRun, L"Failed to copy %s to %s", source.c_str(), destination.c_str());
    }
    SetFileAttributesW(destination.c_str(), FILE_ATTRIBUTE_ARCHIVE);
}

std::wstring CStateHandler::copiedItemFile(const std::wstring& exec) const
{
    const std::wstring name = ProcessLaunch::unquoted(exec);
    if (name.empty() || !PathIsRelativeW(name.c_str())) {
        return std::wstring();
    }
    const std::wstring copy = winUtils->GetApplicationDestinationDir() + L"\\" + name;
    const DWORD attributes = GetFileAttributesW(copy.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::wstring();
    }
    return copy;
}

// Every file the item takes from the suite (its program or package, the transforms and patches of
// its arguments) is checked against the seal right before it starts, and held unchanged until it
// ends; one that is not what the author sealed stops the run before the item.
std::vector<SealGuard::ItemFile> CStateHandler::checkItemFiles(int item, const std::wstring& name)
{
    std::vector<SealGuard::ItemFile> held;
    // As the setup file names them, whatever an overload of the installed version runs instead.
    for (const std::wstring& exec : sequencer::itemFilesOf(ItemOptions::read(eventsMap, item))) {
        const std::wstring copy = copiedItemFile(exec);
        SealGuard::ItemFile sealed =
            SealGuard::process().checkItem(exec, FullPath(copy.empty() ? exec : copy), !copy.empty());
        for (const std::wstring& line : sealed.lines) {
            SETUP_LOG(kRun, line);
        }
        if (!sealed.allowed) {
            stopForChangedFile(item, name, exec);
        }
        held.push_back(std::move(sealed));
    }
    return held;
}
