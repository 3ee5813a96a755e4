/*
 * Decides whether the machine meets the setup file's [Dependencies] and has disc room for the
 * installation. evaluateDependencies loads the dependency section into eventsMap and mapIter,
 * replacing any section chosen before it. It checks each entry through dependencyPresent and shows
 * one dialog naming all missing entries. CheckDiscSpace asks winUtils whether the drive taken from
 * "install_disc" has room for the "total_size" setting.
 */
#include "sequencer/CStateHandler.h"

#include "sys/MsiApi.h"
#include "log/CLog.h"
#include "log/Format.h"
#include "registry/CRegistryUtils.h"
#include "sequencer/PrereqDecisions.h"
#include "setupfile/CFileParser.h"
#include "sys/CWinUtils.h"
#include "ui/CDlgManager.h"

#include <shlwapi.h>

namespace {

const wchar_t* const kEvaluate = L"CStateHandler::evaluateDependencies";

// Windows Installer knows a product of this upgrade code.
bool relatedProductInstalled(const std::wstring& upgradeCode)
{
    // A product code is a braced GUID of 38 characters, so 39 leaves room for the terminator.
    // Success at index 0 means Windows Installer lists at least one related product.
    wchar_t productCode[39] = {};
    return MsiApi::enumRelatedProducts(upgradeCode.c_str(), 0, 0, productCode) == ERROR_SUCCESS;
}

}  // namespace

// An entry with an upgrade code is decided by Windows Installer alone, any other by its files.
bool CStateHandler::dependencyPresent(const std::wstring& path, const std::wstring& binary,
                                      const std::wstring& upgrade)
{
    // When an upgrade code is given it decides alone: path and binary are not looked at, even when
    // they are set.
    if (!upgrade.empty()) {
        const bool found = relatedProductInstalled(upgrade);
        SETUP_LOG(kEvaluate, found ? L"Dependency with specified upgrade code exists."
                                   : L"Dependency with specified upgrade code doesn't exists => Cancel installation");
        return found;
    }
    // When dependencyFile yields no file, the entry counts as missing, as does a file that does
    // not exist.
    const auto file = sequencer::dependencyFile(path, binary);
    return file && PathFileExistsW(file->c_str());
}

bool CStateHandler::evaluateDependencies()
{
    SETUP_LOG(kEvaluate, L"==> evaluateDependencies()");
    eventsMap = itemsOf(fileParser->GetDependencyMap(), L"Dependencies", kEvaluate);
    mapIter = eventsMap.begin();
    SETUP_LOGF(kEvaluate, L"eventsMap.size=%d", static_cast<int>(eventsMap.size()));
    if (eventsMap.empty()) {
        SETUP_LOG(kEvaluate, L"<== No dependencies specified, i.e. continue with installation.");
        return true;
    }
    // The stored position is set to 0 for the walk and put back at its end, so the value a resumed
    // sequence reads is unchanged.
    const int saved = store_.record().position;
    store_.setPosition(0);
    bool result = true;
    std::wstring missing;
    SETUP_LOG(kEvaluate, L">>> Start [Dependencies] >>>");
    // The loop never stops early: every entry is checked, so the dialog names all missing entries
    // at once.
    for (const auto& entry : eventsMap) {
        SETUP_LOG(kEvaluate, L">>> Start of dependency >>>");
        auto value = [&](const wchar_t* key) { return CFileParser::GetEventValue(eventsMap, entry.first, key); };
        const std::wstring strDependency = value(L"dependency");
        const std::wstring strPath = value(L"path");
        const std::wstring strBinary = value(L"binary");
        const std::wstring strUpgrade = value(L"upgrade");
        SETUP_LOGF(kEvaluate, L"strDependency=\"%s\", strPath=\"%s\", strBinary=\"%s\", strUpgrade=\"%s\"",
                                    strDependency.c_str(), strPath.c_str(), strBinary.c_str(), strUpgrade.c_str());
        if (dependencyPresent(strPath, strBinary, strUpgrade)) {
            SETUP_LOG(kEvaluate, L"Dependency exists => Continue with installation");
        } else {
            SETUP_LOG(kEvaluate, L"Dependency doesn't exists => Cancel installation");
            // Each missing name ends with a newline; two missing entries "A" and "B" give
            // "A\nB\n".
            missing += strDependency + L"\n";
            result = false;
        }
        SETUP_LOG(kEvaluate, L"<<< End of dependency <<<");
    }
    store_.setPosition(saved);
    if (!result) {
        SETUP_LOGF(kEvaluate, L"The following component/s is/are missing:\n%s", missing.c_str());
        CDlgManager::getInstance().showMissingDependenciesDialog(missing);
    }
    SETUP_LOGF(kEvaluate, L"<== evaluateDependencies() returns %s (i.e. %s).", result ? L"TRUE" : L"FALSE",
                                result ? L"continue with the installation" : L"cancel the installation");
    return result;
}

bool CStateHandler::CheckDiscSpace()
{
    const wchar_t* const fn = L"CStateHandler::CheckDiscSpace";
    const std::wstring size = fileParser->GetSetting(L"total_size");
    const std::wstring disc = fileParser->GetSetting(L"install_disc");
    SETUP_LOGF(fn, L"==> Inst. size=\"%s\", specified disc=\"%s\"", size.c_str(), disc.c_str());
    // An absent or empty "total_size" skips the check and lets the installation go on.
    if (size.empty()) {
        SETUP_LOG(fn, L"<== WARNING! No size for the installation is specified in setup.ini, hence no check is "
                      L"performed prior installation.");
        return true;
    }
    // The drive root comes from the "install_disc" setting through discRoot, and the byte count
    // from the size text through installationSize.
    const AnsiText drive = sequencer::discRoot(disc);
    if (!winUtils->IsDiscSpaceAvailable(drive.data(), sequencer::installationSize(size))) {
        SETUP_LOG(fn, L"<!= ERROR: No space available for current installation!");
        return false;
    }
    SETUP_LOG(fn, L"<== Space for installation is available");
    return true;
}
