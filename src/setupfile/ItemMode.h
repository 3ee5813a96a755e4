#pragma once
#include <string>
#include <vector>

// What an item does, by its "mode".
enum class ItemMode {
    None,          // no mode, or one Setup does not know: the item runs nothing
    Install,       // starts its program
    InstallMsi,    // installs its package
    UninstallMsi,  // removes the product of its upgrade code
    RepairMsi,     // repairs the product of its upgrade code
    Msiexec,       // runs msiexec with its arguments
};

namespace itemmode {

// The mode written so, in any letter case (compared upper-cased, as Windows does).
ItemMode parse(const std::wstring& text);

// The names of the known modes in upper case, in the order of the enumeration.
const std::vector<std::wstring>& names();

}  // namespace itemmode
