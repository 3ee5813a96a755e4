/*
 * Makes the process-wide parser parse the setup file, then packs the three log settings into
 * LogSettings.
 */
#include "setupfile/LogSettingsFromFile.h"

#include "setupfile/CFileParser.h"

LogSettings LogSettingsFromFile()
{
    CFileParser& parser = CFileParser::getInstance();
    parser.ParseIniFile();
    return LogSettings{parser.GetSetting(L"log_enabled"), parser.GetSetting(L"log_append"),
                       parser.GetSetting(L"log_filename")};
}
