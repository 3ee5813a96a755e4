#pragma once
#include <windows.h>

// The common controls library, loaded on first use by its name, which the program's manifest
// maps to version 6 in the side-by-side store, and kept for the life of the process. It is not
// linked: a library loaded with the program would be looked for before start-up restricts the
// DLL search, beside the program first.
namespace CommonControls {

// InitCommonControlsEx for the given classes (ICC_ flags); false when it fails or the library
// cannot be had.
bool initialize(DWORD classes);

}  // namespace CommonControls
