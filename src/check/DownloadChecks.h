#pragma once
#include "check/FindingList.h"
#include "check/SetupFileModel.h"

// Items whose file Setup fetches from the web (url_N): an http or https address, a SHA-256 known
// before the download (sha256_N, or the suite's seal), and what an author likely did not mean.
class DownloadChecks {
public:
    static void run(const SetupFileModel& model, FindingList& findings);

private:
    static void checkItem(const SetupFileModel& model, const SetupItem& item, FindingList& findings);
    static bool isWebAddress(const std::wstring& url);
};
