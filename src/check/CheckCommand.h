#pragma once
#include "check/DeployCommand.h"

#include <optional>
#include <string>
#include <vector>

// SetupCheck's command line and outcome:
//   SetupCheck.exe [path\Setup.ini] [--json]
//   SetupCheck.exe [path\Setup.ini] --seal path\Setup.exe
//   SetupCheck.exe [path\Setup.ini] --deploy folder [--id Publisher.Product] [--publisher text]
//                  [--url https://...zip] [--archive path\Suite.zip]
// Exit code 0 when the file has no error (warnings allowed), the suite was sealed or its
// deployment descriptions written, 1 when it has errors or the seal or descriptions were refused, 2 when a file cannot be read (or the command line is not
// understood).
class CheckCommand {
public:
    enum ExitCode { kClean = 0, kErrors = 1, kUnreadable = 2 };

    struct Options {
        std::wstring file = L"Setup.ini";
        bool json = false;
        std::wstring seal;  // the Setup.exe to seal; empty: check only
        bool sealing = false;  // the check before a seal: every file beside will have its hash
        DeployCommand::Options deploy;  // its folder empty: no descriptions written
    };
    // The whole program: the arguments after the program's name -> the exit code.
    static int main(const std::vector<std::wstring>& arguments);
    // Nothing when the arguments are not understood.
    static std::optional<Options> parse(const std::vector<std::wstring>& arguments);

    // Checks the file and prints the findings (to standard output) or why the file cannot be
    // read (to standard error); returns the exit code.
    static int run(const Options& options);

    // To standard output or standard error: as it is on a console, UTF-8 into a pipe or file.
    static void print(const std::wstring& text, bool toError);
};
