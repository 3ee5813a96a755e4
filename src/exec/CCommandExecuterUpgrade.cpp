// Installing the suite with its own setup program, unless the installed suite has that program's version.
#include "exec/CCommandExecuter.h"

#include "exec/CFileVersionInfo.h"
#include "exec/CVersion.h"
#include "sys/MsiApi.h"
#include "lang/CLangUtilities.h"
#include "log/CLog.h"
#include "log/Format.h"
#include "registry/CRegistryUtils.h"
#include "setupfile/CFileParser.h"

#include <shlwapi.h>

namespace {

const wchar_t kFunction[] = L"CCommandExecuter::ExecuteUpgrade";

// The first product related to the upgrade code: ERROR_SUCCESS and its code, or the status.
UINT relatedProduct(const std::wstring& upgradeCode, std::wstring& productCode)
{
    // A product code is a braced GUID of 38 characters, so 39 leaves room for the terminator.
    wchar_t buffer[39] = {};
    // Index 0 asks for the first related product only; other products sharing the upgrade code are
    // not looked at.
    const UINT status = MsiApi::enumRelatedProducts(upgradeCode.c_str(), 0, 0, buffer);
    if (status == ERROR_SUCCESS) {
        productCode = buffer;
    }
    return status;
}

void logComparison(const CVersion& installed, const CVersion& setup, bool equal)
{
    SETUP_LOG(kFunction, installed.toString() + (equal ? L"==" : L"!=") + setup.toString());
}

}  // namespace

CVersion CCommandExecuter::setupVersion(const std::wstring& strExe)
{
    // An empty product version yields a CVersion with no parts, which isEqual treats as all zeros.
    const std::wstring text = CFileVersionInfo(strExe).getProductVersion();
    if (text.empty()) {
        SETUP_LOGF(kFunction, L"No ProductVersion in the version resource (040904B0) of %s, setup version is empty",
                   strExe.c_str());
    }
    return CVersion(text);
}

DWORD CCommandExecuter::ExecuteUpgrade(std::wstring strExe, std::wstring strArgs, std::wstring strUpgrade)
{
    SETUP_LOGF(kFunction, L"ExecuteUpgrade(strExe=\"%s\", strArgs=\"%s\", strUpgrade=\"%s\")", strExe.c_str(),
                                strArgs.c_str(), strUpgrade.c_str());
    SETUP_LOG(kFunction, L"Translate upgrade code to product code");
    SETUP_LOG(kFunction, L"Checking if file exists");
    // A missing setup program returns 0 without installing anything.
    if (!PathFileExistsW(strExe.c_str())) {
        SETUP_LOGF(kFunction, L"Nope, no file in %s", strExe.c_str());
        return 0;
    }
    SETUP_LOGF(kFunction, L"Ok, file was found: %s", strExe.c_str());
    const CVersion setup = setupVersion(strExe);

    std::wstring productCode;
    // With no related product, the suite counts as not installed and is installed. If it is
    // installed at the setup program's version, the install is skipped. isEqual pads with zeros,
    // so 1.2 matches 1.2.0.0.
    if (relatedProduct(strUpgrade, productCode) != ERROR_SUCCESS) {
        SETUP_LOG(kFunction, L"Retrieval of product code using upgrade code failed! Nothing installed. First time install?");
    } else {
        SETUP_LOGF(kFunction, L"Product code is %s", productCode.c_str());
        const CVersion installed = installedVersion(productCode);
        SETUP_LOGF(kFunction, L"Installed version is: %s", installed.toString().c_str());
        SETUP_LOGF(kFunction, L"Setup product version is: %s", setup.toString().c_str());
        const bool equal = CVersion::isEqual(installed, setup);
        logComparison(installed, setup, equal);
        if (equal) {
            SETUP_LOG(kFunction, L"Will ==NOT== install");
            SETUP_LOG(kFunction, L"Returning...");
            return 0;
        }
        SETUP_LOG(kFunction, L"Will install...");
    }

    SETUP_LOG(kFunction, L"Installing...");
    const DWORD result = ExecuteProcess(strExe, strArgs, true);
    // The related product is looked up again after the run. If it is still missing, the result is
    // -1, whatever the setup program itself returned.
    if (relatedProduct(strUpgrade, productCode) != ERROR_SUCCESS) {
        SETUP_LOG(kFunction, L"Suite not installed");
        return static_cast<DWORD>(-1);
    }
    SETUP_LOG(kFunction, L"Suite installed");
    // The language, the app_version setting and the user's suite key are written only once the
    // suite is found installed.
    adoptSuiteLanguage();
    const CVersion installed = installedVersion(productCode);
    SETUP_LOGF(kFunction, L"Installed version, after install, is: %s", installed.toString().c_str());
    registry_->SetREG_SZ(L"TolvaneVersion", CFileParser::getInstance().GetSetting(L"app_version"));
    registry_->AddSuiteKeyUser();
    // After installing, a version that matches the setup program's returns the program's own
    // result; any mismatch returns 5, even when the program succeeded.
    const bool equal = CVersion::isEqual(installed, setup);
    logComparison(installed, setup, equal);
    if (equal) {
        SETUP_LOG(kFunction, L"Suite exists, versions match!");
        return result;
    }
    SETUP_LOG(kFunction, L"Suite exists, versions does not match.");
    return 5;
}

void CCommandExecuter::adoptSuiteLanguage()
{
    const WORD language = registry_->GetCurrTolvaneLanguageId();
    // The values 0 and 0xFFFF are not passed on; any other language id becomes the current
    // language.
    if (language != 0 && language != 0xFFFF) {
        CLangUtilities::getInstance().setCurrentLanguage(language, 1);
    }
}
