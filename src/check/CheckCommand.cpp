/*
 * Reads SetupCheck's arguments and sends them to one of three commands. With a --deploy folder it
 * runs DeployCommand, with --seal it runs SealCommand, and otherwise it checks the setup file and
 * prints the findings. A check reads the setup file, loads it into a model, adds what is sealed
 * beside it, runs SetupChecker and prints the findings as text lines or JSON. Every message goes
 * through print, which writes to a console or to a redirected stream.
 */
#include "check/CheckCommand.h"

#include "base/FullPath.h"
#include "check/FindingReport.h"
#include "check/SealCommand.h"
#include "check/SealedFiles.h"
#include "check/SetupChecker.h"
#include "check/SetupFileLoader.h"
#include "check/SetupFileText.h"
#include "log/Format.h"

#include <windows.h>

#include <algorithm>
#include <utility>

namespace {

// Where the value of a --deploy option goes; nothing for any other argument.
std::wstring* deployValue(DeployCommand::Options& deploy, const std::wstring& argument)
{
    // Maps each deploy option name to the field that receives its value. An argument that matches
    // none of them gets nullptr, so parse tries its other branches.
    const std::pair<const wchar_t*, std::wstring*> options[] = {
        {L"--deploy", &deploy.folder}, {L"--id", &deploy.id},           {L"--publisher", &deploy.publisher},
        {L"--url", &deploy.url},       {L"--archive", &deploy.archive},
    };
    for (const auto& [name, value] : options) {
        if (argument == name) {
            return value;
        }
    }
    return nullptr;
}

}  // namespace

// parse has already refused deploy options combined with --seal or --json, so a deploy folder here
// means the other modes were not asked for.
int CheckCommand::main(const std::vector<std::wstring>& arguments)
{
    const std::optional<Options> options = parse(arguments);
    if (!options) {
        print(L"usage: SetupCheck.exe [path\\Setup.ini] [--json]\n"
              L"       SetupCheck.exe [path\\Setup.ini] --seal path\\Setup.exe\n"
              L"       SetupCheck.exe [path\\Setup.ini] --deploy folder [--id Publisher.Product] [--publisher text]\n"
              L"                      [--url https://...zip] [--archive path\\Suite.zip]\n",
              true);
        return kUnreadable;
    }
    if (!options->deploy.folder.empty()) {
        DeployCommand::Options deploy = options->deploy;
        // parse fills only the deploy fields named on the command line, so the setup file
        // (Setup.ini unless given) is copied in here.
        deploy.file = options->file;
        return DeployCommand::run(deploy);
    }
    return options->seal.empty() ? run(*options) : SealCommand::run(options->seal, options->file);
}

std::optional<CheckCommand::Options> CheckCommand::parse(const std::vector<std::wstring>& arguments)
{
    Options options;
    bool fileGiven = false;
    // Each option takes its value from the next argument, and a repeated option is refused. For
    // example, "--seal a.exe --seal b.exe": the second --seal fails the empty check, finds no
    // deploy field and starts with '-', so the result is nothing.
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::wstring& argument = arguments[i];
        if (argument == L"--json") {
            options.json = true;
        } else if (argument == L"--seal" && options.seal.empty() && i + 1 < arguments.size() &&
                   !arguments[i + 1].empty()) {
            options.seal = arguments[++i];
        } else if (std::wstring* value = deployValue(options.deploy, argument);
                   value && value->empty() && i + 1 < arguments.size() && !arguments[i + 1].empty()) {
            *value = arguments[++i];
        } else if (!fileGiven && !argument.empty() && argument[0] != L'-') {
            // Only one setup file may be given. A second argument that does not start with '-'
            // ends in the refusal below.
            options.file = argument;
            fileGiven = true;
        } else {
            return std::nullopt;
        }
    }
    const DeployCommand::Options& deploy = options.deploy;
    // The five values joined are empty only when none was given. For example, "--id A.B" alone
    // gives deployGiven true with an empty folder, and is refused below.
    const bool deployGiven = !(deploy.folder + deploy.id + deploy.publisher + deploy.url + deploy.archive).empty();
    // Refuses --json with --seal, any deploy option with --json or --seal, and deploy options
    // without --deploy.
    if ((options.json && !options.seal.empty()) || (deployGiven && (options.json || !options.seal.empty())) ||
        (deployGiven && deploy.folder.empty())) {
        return std::nullopt;
    }
    return options;
}

int CheckCommand::run(const Options& options)
{
    // The file is read by its full path, but messages name it as it was typed.
    const std::wstring path = FullPath(options.file);
    DWORD error = ERROR_SUCCESS;
    const std::optional<SetupFileText> text = SetupFileText::read(path, error);
    if (!text) {
        print(options.file + Format(L": cannot read the file (Windows error %u)\n", static_cast<unsigned>(error)), true);
        return kUnreadable;
    }
    SetupFileModel model = SetupFileLoader(path, *text).load();
    // parse never sets sealing, so a plain check leaves it false. The seal flow may set it before
    // calling run.
    model.sealing = options.sealing;
    model.sealedFiles = SealedFiles::besideSetupFile(path);
    const std::vector<Finding> findings = SetupChecker::check(model);
    if (options.json) {
        print(FindingReport::json(options.file, findings) + L"\n", false);
    } else {
        for (const Finding& finding : findings) {
            print(FindingReport::line(options.file, finding) + L"\n", false);
        }
    }
    // Warnings alone still give kClean.
    const bool errors = std::any_of(findings.begin(), findings.end(),
                                    [](const Finding& f) { return f.severity == Severity::Error; });
    return errors ? kErrors : kClean;
}

// A console shows the text as it is; a pipe or file (a build log) receives UTF-8.
void CheckCommand::print(const std::wstring& text, bool toError)
{
    const HANDLE output = GetStdHandle(toError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    DWORD written = 0;
    // GetConsoleMode succeeds only for a console handle. A pipe or file fails it and takes the
    // UTF-8 path.
    if (GetConsoleMode(output, &mode)) {
        WriteConsoleW(output, text.c_str(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    const AnsiText bytes = Narrow(text, CP_UTF8);
    // The byte count leaves out the narrowed text's last element.
    WriteFile(output, bytes.data(), static_cast<DWORD>(bytes.size() - 1), &written, nullptr);
}
