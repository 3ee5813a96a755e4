#pragma once
#include <string>

// Writes what deployment tools need to install a suite on many machines, after checking its
// setup file: winget's manifest (the suite shipped as a zip whose nested installer is Setup.exe)
// and Intune's description of it as a Win32 app. Refuses a setup file with errors; a value the
// setup file and the command line do not give is written as a placeholder and named in a warning.
namespace DeployCommand {

struct Options {
    std::wstring file;       // the setup file
    std::wstring folder;     // where the descriptions go (made when missing)
    std::wstring id;         // winget's PackageIdentifier, Publisher.Product
    std::wstring publisher;  // empty: company_name
    std::wstring url;        // https: where the suite's zip is downloaded from
    std::wstring archive;    // the suite's zip, for its SHA-256
};

// The exit code: 0 written, 1 refused, 2 a file cannot be read or written.
int run(const Options& options);

}  // namespace DeployCommand
