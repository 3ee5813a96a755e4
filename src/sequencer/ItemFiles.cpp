/*
 * Lists the files an item takes from the suite's folder. First comes its executable when set.
 * Then, only for modes that pass files to msiexec (the mode is upper-cased, so letter case is
 * ignored), come the relative names its arguments reference; absolute names are left out.
 */
#include "sequencer/ItemFiles.h"

#include "base/MsiArguments.h"
#include "base/TextCase.h"

#include <shlwapi.h>

namespace sequencer {

std::vector<std::wstring> itemFilesOf(const ItemOptions& options)
{
    std::vector<std::wstring> files;
    if (!options.exec.empty()) {
        files.push_back(options.exec);
    }
    if (msiarguments::passesFilesToMsiexec(textcase::upper(options.modeText))) {
        for (const std::wstring& name : msiarguments::referencedFiles(options.args)) {
            if (PathIsRelativeW(name.c_str())) {
                files.push_back(name);
            }
        }
    }
    return files;
}

}  // namespace sequencer
