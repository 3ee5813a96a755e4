#pragma once
#include "log/CLog.h"

// The log settings of the setup description file ("log_enabled", "log_append", "log_filename"),
// read through the process-wide parser, which parses the file for it.
LogSettings LogSettingsFromFile();
