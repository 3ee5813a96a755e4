#pragma once
#include "check/SetupFileModel.h"

#include <string>
#include <vector>

// What the deployment descriptions say about a suite, each value within the limits the tools set:
// from the setup file (app_name, app_version, company_name, suite_id) and from SetupCheck's
// command line. A value that is not given, or does not fit, is a placeholder, and a warning
// names what to fill in.
struct DeployFacts {
    struct Given {
        std::wstring id;         // --id Publisher.Product
        std::wstring publisher;  // --publisher; empty: company_name
        std::wstring url;        // --url, https
        std::wstring archiveSha256;  // of --archive, upper-case hexadecimal; empty: none given
    };

    std::wstring packageId;
    std::wstring publisher;
    std::wstring name;
    std::wstring version;
    std::wstring shortDescription;
    std::wstring license;
    std::wstring url;
    std::wstring sha256;
    std::wstring suiteGuid;  // in braces, upper case: the key of the installed-programs entry
    std::vector<std::wstring> warnings;

    static DeployFacts of(const SetupFileModel& model, const Given& given);

    // The rules of winget's manifests for the values given on the command line.
    static bool isPackageId(const std::wstring& text);
    static bool isHttpsUrl(const std::wstring& text);
};
