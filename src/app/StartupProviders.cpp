/*
 * Registers the start-up callbacks. The log asks logSettings for its settings. The constant
 * replacer asks two lambdas for the language and its id, which the CLangUtilities singleton gives
 * when they are called.
 */
#include "app/StartupProviders.h"

#include "base/RunSwitches.h"
#include "lang/CLangUtilities.h"
#include "log/CLog.h"
#include "setupfile/CConstantReplacer.h"
#include "setupfile/LogSettingsFromFile.h"

namespace {

// "/log <file>" appends to that file whatever the setup file says about logging.
LogSettings logSettings()
{
    const RunSwitches& switches = ProcessSwitches();
    // With a /log switch, the setup file is never read for log settings.
    if (!switches.logFile.empty()) {
        return LogSettings{L"TRUE", L"TRUE", switches.logFile};
    }
    return LogSettingsFromFile();
}

}  // namespace

void InstallStartupProviders()
{
    CLog::setSettingsProvider(&logSettings);
    CConstantReplacer::setLanguageSource(
        {[] { return CLangUtilities::getInstance().langRetrievedFromCDBrowser(); },
         [] { return CLangUtilities::getInstance().getCurrentLanguageId(); }});
}
