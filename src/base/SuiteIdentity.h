#pragma once

// The suite's identifier: the name of the single-instance mutex, of the permanent folder below
// the Windows Installer folder and of the application key. A literal, so that paths can be
// written around it.
#define SETUP_SUITE_GUID L"{4F1D8A20-73C6-4B59-A2E7-91C0D35B6E84}"
