#pragma once

// Hands the lower layers what they take from start-up: the log its settings (those of the setup
// description file) and the constants of the file the language start-up chose. Called before
// anything logs.
void InstallStartupProviders();
