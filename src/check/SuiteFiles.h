#pragma once
#include "check/SetupFileModel.h"

#include <string>
#include <vector>

// The files of a suite that its seal names: the setup file, the resource libraries Setup loads,
// and the file of every item of every section that stands beside the setup file. Names are
// relative to the setup file's folder, each once (letter case ignored), in that order.
struct SuiteFiles {
    std::vector<std::wstring> names;
    // Names that no seal may hold (a drive, a root, "..", a stream): the suite is not sealed.
    std::vector<std::wstring> unsafe;

    static SuiteFiles of(const SetupFileModel& model, const std::wstring& setupFileName);
};
