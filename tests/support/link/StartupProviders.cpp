// Linked into every test executable: the product's objects are wired as start-up wires them in
// Setup.exe (the log reads the test program's own setup file, the constants ask the language),
// before anything logs.
#include "app/StartupProviders.h"

namespace {

const bool installed = (InstallStartupProviders(), true);

}  // namespace
