#pragma once
#include "exec/DetectSighting.h"

#include <string>

// Windows Installer products, through msi.dll (loaded only when a condition asks for one).
namespace detection {

// The product of a product code, installed for this machine or this user, with its version.
Sighting lookForProduct(const std::wstring& productCode);
// The installed product of the upgrade code's family with the highest version.
Sighting lookForFamily(const std::wstring& upgradeCode);

}  // namespace detection
