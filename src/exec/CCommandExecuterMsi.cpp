// The Windows Installer operations of the executer: install, uninstall within a version range, repair.
#include "exec/CCommandExecuter.h"

#include "sys/CTranslator.h"
#include "exec/CVersion.h"
#include "exec/ExecText.h"
#include "sys/MsiApi.h"
#include "log/CLog.h"
#include "log/Format.h"
#include "registry/CRegistryUtils.h"
#include "base/MsiArguments.h"
#include "base/TextCase.h"

using textcase::upper;

namespace {

// Logged when the upgrade code translated without error yet gave no product code; InstallMSI and
// UnInstallMSI then return 0 without running msiexec.
const wchar_t kEmptyProductCode[] = L"ERROR: Product code is EMPTY even though translate returned OK.";
const wchar_t kReplacingCheck[] = L"Replacing check arg with product code.";

}  // namespace

// Every Windows Installer operation in this file starts msiexec through here, with the wait flag
// always set to true.
DWORD CCommandExecuter::runMsiexec(const std::wstring& arguments)
{
    return ExecuteProcess(L"msiexec", arguments, true);
}

DWORD CCommandExecuter::InstallMSI(std::wstring strExe, std::wstring strArgs, std::wstring strCheck,
                                   std::wstring strUpgrade)
{
    static const wchar_t* const kFunction = L"CCommandExecuter::InstallMSI";
    // The upgrade and check codes are upper-cased before they are logged, translated and queried,
    // so codes written in any case reach those calls in the same form.
    strUpgrade = upper(strUpgrade);
    strCheck = upper(strCheck);
    // Property values are data (paths, addresses, names): only the names and switches change case.
    strArgs = msiarguments::upperNames(strArgs);
    SETUP_LOGF(kFunction, L"InstallMSI(strExe=\"%s\", strArgs=\"%s\", strCheck=\"%s\", strUpgrade=\"%s\")",
                                strExe.c_str(), strArgs.c_str(), strCheck.c_str(), strUpgrade.c_str());
    SETUP_LOGF(kFunction, L"Command line is: %s", strArgs.c_str());
    // Without an upgrade code there is no way to find the installed product, so the package file
    // is installed directly and any check code is ignored.
    if (strUpgrade.empty()) {
        SETUP_LOG(kFunction, L"Upgrade code is missing (or is empty) in the .ini file.");
        SETUP_LOG(kFunction, L"No upgrade code passed as argument, trying to install...");
        return runMsiexec(L"/i \"" + strExe + L"\" " + strArgs);
    }
    std::wstring productCode;
    // When no check code is given, the product code translated from the upgrade code is used
    // instead. A translation failure returns its status unchanged to the caller.
    if (strCheck.empty()) {
        const UINT status = CTranslator::getInstance().TranslateUpgrade2ProductCode(strUpgrade, productCode);
        if (status != ERROR_SUCCESS) {
            return status;
        }
        if (productCode.empty()) {
            SETUP_LOG(kFunction, kEmptyProductCode);
            return 0;
        }
        SETUP_LOG(kFunction, kReplacingCheck);
        strCheck = productCode;
    }
    // The state of the checked product picks the action. When a check code was given, productCode
    // stays empty, so installKnownState installs from the package file rather than by product
    // code.
    return installKnownState(MsiApi::queryProductState(strCheck.c_str()), productCode, strExe, strArgs);
}

// Only an unknown state (neither advertised nor installed) runs msiexec. Every other state,
// including an invalid argument or an unlisted value, is logged and returns 0 without installing.
DWORD CCommandExecuter::installKnownState(int state, const std::wstring& productCode, const std::wstring& strExe,
                                          const std::wstring& strArgs)
{
    // Uses the InstallMSI name so these log lines sit with the caller's.
    static const wchar_t* const kFunction = L"CCommandExecuter::InstallMSI";
    switch (state) {
    case INSTALLSTATE_UNKNOWN: {
        SETUP_LOG(kFunction, L"The product is neither advertised or installed. Will install...");
        // With a translated product code, msiexec is given the code; otherwise it gets the quoted
        // package path, for example /i "C:\setup\app.msi" followed by the item arguments.
        const std::wstring package = productCode.empty() ? L"\"" + strExe + L"\"" : productCode;
        return runMsiexec(L"/i " + package + L" " + strArgs);
    }
    case INSTALLSTATE_ABSENT:
        SETUP_LOG(kFunction, L"The product is installed for a different user.");
        return 0;
    case INSTALLSTATE_ADVERTISED:
        SETUP_LOG(kFunction, L"The product is advertised but not installed.");
        return 0;
    case INSTALLSTATE_DEFAULT:
        SETUP_LOG(kFunction, L"The product is installed for the current user.");
        return 0;
    case INSTALLSTATE_INVALIDARG:
        SETUP_LOG(kFunction, L"An invalid parameter was passed to the function.");
        return 0;
    default:
        SETUP_LOG(kFunction, L"ERROR: Unspecified error in InstallMSI");
        return 0;
    }
}

DWORD CCommandExecuter::UnInstallMSI(std::wstring strArgs, std::wstring strCheck, std::wstring strUpgrade,
                                     std::wstring strFromVer, std::wstring strToVer)
{
    static const wchar_t* const kFunction = L"CCommandExecuter::UnInstallMSI";
    SETUP_LOGF(kFunction, L"UnInstallMSI(strArgs=%s, strCheck=%s, strUpdgrade=%s, strFromVer=%s, strToVer=%s)",
                                strArgs.c_str(), strCheck.c_str(), strUpgrade.c_str(), strFromVer.c_str(),
                                strToVer.c_str());
    // An uninstall cannot find its product without the upgrade code, so a missing code returns 0
    // and nothing is removed.
    if (strUpgrade.empty()) {
        SETUP_LOG(kFunction, L"ERROR: Upgrade code is missing (or is empty) in the .ini file.");
        return 0;
    }
    std::wstring productCode;
    const UINT status = CTranslator::getInstance().TranslateUpgrade2ProductCode(strUpgrade, productCode);
    if (status != ERROR_SUCCESS) {
        SETUP_LOG(kFunction, L"Failed to transalte upgrade code to product code.");
        return status;
    }
    if (productCode.empty()) {
        SETUP_LOG(kFunction, kEmptyProductCode);
        return 0;
    }
    SETUP_LOG(kFunction, kReplacingCheck);
    // A product that is not there returns all bits set (-1 as a DWORD), which keeps "already
    // absent" apart from a 0 result and from msiexec's own codes.
    if (MsiApi::queryProductState(productCode.c_str()) == INSTALLSTATE_UNKNOWN) {
        SETUP_LOG(kFunction, L"Product is already uninstalled");
        return static_cast<DWORD>(-1);
    }
    // The version range applies only when at least one bound is given. With both bounds empty, any
    // installed version is removed. A version outside the range returns 0.
    if ((!strFromVer.empty() || !strToVer.empty()) && !withinInterval(productCode, strFromVer, strToVer)) {
        return 0;
    }
    const std::wstring arguments = L"/x " + productCode + L" " + strArgs;
    // During an installation, removal needs a yes from the over-installation question. With no
    // question set, the condition counts as a no and returns 5. Outside an installation, no
    // question is asked.
    if (inInstallState && !(overInstallationQuestion_ && overInstallationQuestion_())) {
        SETUP_LOG(kFunction, L"NO selected in overinstallation dialog (currently a MessageBox)...");
        return 5;
    }
    SETUP_LOGF(kFunction, L"Uninstalling product%s", productCode.c_str());
    const DWORD result = runMsiexec(arguments);
    SETUP_LOGF(kFunction, L"exeResult=%d", static_cast<int>(result));
    return result;
}

CVersion CCommandExecuter::installedVersion(const std::wstring& productCode)
{
    return CVersion(registry_->GetDisplayVersionValue(productCode));
}

bool CCommandExecuter::withinInterval(const std::wstring& productCode, const std::wstring& strFromVer,
                                      const std::wstring& strToVer)
{
    const CVersion installed = installedVersion(productCode);
    const CVersion from(strFromVer);
    const CVersion to(strToVer);
    // The range is inclusive on both ends. For example, an installed 2.1 with from 2.0 and to 2.5
    // is within it, and so is an installed 2.5.
    const bool within = CVersion::isLessOrEqual(installed, to) && CVersion::isGreaterOrEqual(installed, from);
    const wchar_t* const format =
        within ? L"Current version: %s, %s>=interval<=%s   Within interval => Will uninstall this version"
               : L"Current version: %s, %s>=interval<=%s   Not within interval => Will not uninstall this version";
    SETUP_LOGF(L"CCommandExecuter::UnInstallMSI", format, installed.toString().c_str(),
                                                        from.toString().c_str(), to.toString().c_str());
    return within;
}

DWORD CCommandExecuter::RepairMSI(std::wstring strArgs, std::wstring strUpgrade)
{
    SETUP_LOGF(L"CCommandExecuter::RepairMSI",
              L"RepairMSI(strArgs=\"%s\", strUpgrade=\"%s\")", strArgs.c_str(), strUpgrade.c_str());
    std::wstring productCode;
    // Unlike InstallMSI and UnInstallMSI, an empty upgrade code is not rejected here; it goes to
    // the translator, and a failing status is returned as is.
    const UINT status = CTranslator::getInstance().TranslateUpgrade2ProductCode(strUpgrade, productCode);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    std::wstring arguments = L"/i ";
    // With no product code, msiexec gets only /i and the item arguments.
    if (!productCode.empty()) {
        arguments += productCode + L" ";
    }
    arguments += strArgs;
    // In maintenance mode, REINSTALL=ALL is left off and the msiexec result is discarded; the item
    // always reports 5.
    if (!overloadMode) {
        arguments += L" REINSTALL=ALL";
    }
    const DWORD result = runMsiexec(arguments);
    return overloadMode ? 5 : result;
}
