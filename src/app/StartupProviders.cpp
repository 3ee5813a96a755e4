#include "app/StartupProviders.h"

#include "lang/CLangUtilities.h"
#include "log/CLog.h"
#include "setupfile/CConstantReplacer.h"
#include "setupfile/LogSettingsFromFile.h"

void InstallStartupProviders()
{
    CLog::setSettingsProvider(&LogSettingsFromFile);
    CConstantReplacer::setLanguageSource(
        {[] { return CLangUtilities::getInstance().langRetrievedFromCDBrowser(); },
         [] { return CLangUtilities::getInstance().getCurrentLanguageId(); }});
}
