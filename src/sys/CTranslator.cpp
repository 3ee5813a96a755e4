/*
 * Keeps one process-wide translator, created on first use. It turns an upgrade code into a product
 * code by asking Windows Installer, through MsiApi::enumRelatedProducts, for the first related
 * product.
 */
#include "sys/CTranslator.h"

#include "sys/MsiApi.h"
#include "log/CLog.h"
#include "log/Format.h"

#include <memory>

CTranslator& CTranslator::getInstance()
{
    // Function-local static: built on the first call and destroyed at process exit.
    static std::unique_ptr<CTranslator> instance(new CTranslator());
    return *instance;
}

UINT CTranslator::TranslateUpgrade2ProductCode(const std::wstring& upgradeCode, std::wstring& productCode)
{
    const wchar_t* const fn = L"CTranslator::TranslateUpgrade2ProductCode";
    if (upgradeCode.empty()) {
        SETUP_LOG(fn, L"ERROR: Upgrade code is empty!");
        return ERROR_INVALID_PARAMETER;
    }
    SETUP_LOGF(fn, L"Translating upgrade code to product code (Upgrade code: %s).", upgradeCode.c_str());
    // A GUID in braces is 38 characters, plus the terminator.
    wchar_t product[39] = {};
    const UINT status = MsiApi::enumRelatedProducts(upgradeCode.c_str(), 0, 0, product);
    if (status != ERROR_SUCCESS) {
        SETUP_LOGF(fn, L"Retrieval of product code failed, error code:%u", status);
        return status;
    }
    SETUP_LOG(fn, L"Found a product code!");
    // productCode is written only on success.
    productCode = product;
    SETUP_LOGF(fn, L"Upgrade code translated into product code: %s", productCode.c_str());
    return ERROR_SUCCESS;
}
