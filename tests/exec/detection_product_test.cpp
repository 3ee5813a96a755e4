// Product and product-family conditions against packages installed with Wine's msiexec.
#include "DetectionCases.h"
#include "ExecPackages.h"

#include "base/TextCase.h"

#include <gtest/gtest.h>

using namespace detectcases;
using namespace execpkg;

namespace {

// Versions 1.0 and 1.5 of the sample line are installed; its family also holds a relation to
// 2.0.0.1, which is not installed (what a removal that went wrong leaves), and so does the suite's.
class DetectProduct : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        removeAll();
        installed_ = install(kSample10) == ERROR_SUCCESS && install(kSample15) == ERROR_SUCCESS;
    }
    static void TearDownTestSuite() { removeAll(); }

    void SetUp() override { ASSERT_TRUE(installed_); }

    StaleRelation staleSample_{kSampleUpgrade, kSample2001.productCode};
    StaleRelation staleSuite_{kSuiteUpgrade, kSuite10031.productCode};

private:
    static bool installed_;
};

bool DetectProduct::installed_ = false;

std::wstring code(const Product& product)
{
    return product.productCode;
}

TEST_F(DetectProduct, AProductByItsCodeAndVersion)
{
    const std::wstring found15 = code(kSample15) + L" 1.5 installed";
    expectAll({
        {L"product " + code(kSample15), Presence::Present, found15},
        {L"product " + code(kSample15) + L" >= 1.5", Presence::Present, found15},
        {L"product " + code(kSample15) + L" > 1.5", Presence::Absent, found15},
        {L"product " + code(kSample15) + L" = 1.5.0.0", Presence::Present, found15},
        {L"product " + code(kSample15) + L" <> 1.5", Presence::Absent, found15},
        {L"product " + code(kSample15) + L" < v2", Presence::Present, found15},
        {L"product " + code(kSample15) + L" <= 1.4.99", Presence::Absent, found15},
        {L"Product " + textcase::upper(code(kSample15)).replace(1, 8, L"5a0b1c01"), Presence::Present, found15},
        {L"product " + code(kSample09), Presence::Absent, L"not installed"},
        {L"product " + code(kSample09) + L" >= 0.1", Presence::Absent, L"not installed"},
        {L"product " + code(kSample2001), Presence::Absent, L"not installed"},
    });
}

// The highest installed version of the family decides; a relation to a product that is not
// installed counts for nothing.
TEST_F(DetectProduct, AFamilyByItsUpgradeCodeAndHighestVersion)
{
    const std::wstring found15 = code(kSample15) + L" 1.5 installed";
    expectAll({
        {L"upgrade " + std::wstring(kSampleUpgrade), Presence::Present, found15},
        {L"upgrade " + std::wstring(kSampleUpgrade) + L" >= 1.5", Presence::Present, found15},
        {L"upgrade " + std::wstring(kSampleUpgrade) + L" = 1.0", Presence::Absent, found15},
        {L"upgrade " + std::wstring(kSampleUpgrade) + L" < 1.5", Presence::Absent, found15},
        {L"upgrade " + std::wstring(kSampleUpgrade) + L" >= 2", Presence::Absent, found15},
        {L"upgrade " + std::wstring(kSuiteUpgrade), Presence::Absent, L"no product of the family installed"},
        {L"upgrade " + std::wstring(kSuiteUpgrade) + L" >= 0", Presence::Absent, L"no product of the family installed"},
    });
}

}  // namespace
