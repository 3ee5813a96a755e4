#pragma once
#include "check/SetupFileModel.h"

#include <string>
#include <vector>

// The files of a suite that its seal names: the setup file, the resource libraries Setup loads,
// the file of every item of every section that stands beside the setup file, and the transforms
// and patches that the Windows Installer items name in their arguments. Names are relative to the
// setup file's folder, each once (letter case ignored), in that order.
struct SuiteFiles {
    std::vector<std::wstring> names;
    // Names that no seal may hold (a drive, a root, "..", a stream): the suite is not sealed.
    std::vector<std::wstring> unsafe;
    // Files that a package's arguments take from outside the suite's folder (a full path
    // elsewhere, a constant such as %TEMP%, a share), each told with its item: the suite is not
    // sealed, since anyone who can write there would change what the package installs.
    std::vector<std::wstring> outside;

    static SuiteFiles of(const SetupFileModel& model, const std::wstring& setupFileName);
};
