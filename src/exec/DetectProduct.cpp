/*
 * Answers product and upgrade conditions through Windows Installer, and answers Failed first when
 * msi.dll is not available. lookForProduct maps the product's state to Seen with its version, to
 * Missing, or to Failed. lookForFamily lists the upgrade code's related products one index at a
 * time and skips those not installed. It reads the version of each installed one, keeps the
 * highest by isHigher, and stops the whole search as Failed when a version cannot be read.
 */
#include "exec/DetectProduct.h"

#include "exec/ComparableVersion.h"
#include "log/Format.h"
#include "sys/MsiApi.h"

namespace detection {

namespace {

Sighting withoutInstaller()
{
    return Sighting::failed(L"Windows Installer is not available (msi.dll)");
}

// An installed product and its version, as ProductVersion reads; Failed when the version cannot be read.
Sighting installed(const std::wstring& productCode)
{
    std::wstring version;
    // Any result other than ERROR_SUCCESS is Failed, yet found still names the product as
    // installed.
    const UINT result = MsiApi::getProductInfo(productCode.c_str(), INSTALLPROPERTY_VERSIONSTRING, version);
    if (result != ERROR_SUCCESS) {
        return Sighting::failed(Format(L"the version of %s cannot be read (Windows Installer error %u)",
                                       productCode.c_str(), static_cast<unsigned>(result)),
                                productCode + L" installed");
    }
    return Sighting::seen(productCode + L" " + version + L" installed", {FoundValue::Type::Version, 0, version});
}

// An installed product's version ranks with the highest; one that is no version ranks lowest.
bool isHigher(const Sighting& candidate, const Sighting& best)
{
    // The first installed product always replaces the initial Missing.
    if (best.state != Sighting::State::Seen) {
        return true;
    }
    const auto version = ComparableVersion::parse(candidate.value.text);
    const auto bestVersion = ComparableVersion::parse(best.value.text);
    // Only a strictly higher version wins, so of two equal versions the product listed first
    // stays. A candidate whose text is no version never replaces a Seen best, and a versioned
    // candidate always beats a best without a version.
    return version && (!bestVersion || ComparableVersion::compare(*version, *bestVersion) > 0);
}

}  // namespace

Sighting lookForProduct(const std::wstring& productCode)
{
    if (!MsiApi::available()) {
        return withoutInstaller();
    }
    switch (MsiApi::queryProductState(productCode.c_str())) {
    // INSTALLSTATE_DEFAULT is the only state taken as installed.
    case INSTALLSTATE_DEFAULT:
        return installed(productCode);
    case INSTALLSTATE_UNKNOWN:
        return Sighting::missing(L"not installed");
    case INSTALLSTATE_ADVERTISED:
        return Sighting::missing(L"advertised, not installed");
    case INSTALLSTATE_ABSENT:
        return Sighting::missing(L"installed for another user");
    // Any other state leaves the condition undecidable rather than absent.
    default:
        return Sighting::failed(L"Windows Installer cannot tell the state of " + productCode);
    }
}

Sighting lookForFamily(const std::wstring& upgradeCode)
{
    if (!MsiApi::available()) {
        return withoutInstaller();
    }
    // This stays the answer when the family lists no installed product.
    Sighting best = Sighting::missing(L"no product of the family installed");
    for (DWORD index = 0;; ++index) {
        // 38 characters of a GUID in braces, plus the terminating NUL.
        wchar_t productCode[39] = {};
        const UINT result = MsiApi::enumRelatedProducts(upgradeCode.c_str(), 0, index, productCode);
        // ERROR_NO_MORE_ITEMS ends the listing normally, even at index 0 when the family is empty.
        if (result == ERROR_NO_MORE_ITEMS) {
            return best;
        }
        if (result != ERROR_SUCCESS) {
            return Sighting::failed(Format(L"the products of the family cannot be listed (Windows Installer error %u)",
                                           static_cast<unsigned>(result)));
        }
        // A relation left by a removal that went wrong names a product that is not installed.
        if (MsiApi::queryProductState(productCode) != INSTALLSTATE_DEFAULT) {
            continue;
        }
        const Sighting product = installed(productCode);
        // A version that cannot be read ends the search rather than skipping that product.
        if (product.state == Sighting::State::Failed) {
            return product;
        }
        if (isHigher(product, best)) {
            best = product;
        }
    }
}

}  // namespace detection
