/*
 * Turns a checked setup file into deployment descriptions. It first refuses --id and --url values
 * that break winget's rules, then runs CheckCommand's check and stops when that check does not
 * give a clean result. Next it hashes the suite's zip when one is given, gathers DeployFacts from
 * the model and the command line, and makes the output folder. Finally it writes the winget
 * manifest files and Intune's JSON into that folder and prints the placeholder warnings.
 */
#include "check/DeployCommand.h"

#include "base/FullPath.h"
#include "base/ScopedHandle.h"
#include "base/Sha256.h"
#include "check/CheckCommand.h"
#include "check/DeployFacts.h"
#include "check/IntuneApp.h"
#include "check/SetupFileLoader.h"
#include "check/SetupFileText.h"
#include "check/WingetManifest.h"
#include "log/Format.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <optional>
#include <utility>

namespace {

// These values match CheckCommand's kErrors and kUnreadable, so run can return that command's code
// unchanged.
enum ExitCode { kWritten = 0, kRefused = 1, kUnreadable = 2 };

void say(const std::wstring& text, bool toError = false)
{
    CheckCommand::print(text + L"\n", toError);
}

// Reads GetLastError when the message is built, so it must be called just after the Windows call
// that failed.
std::wstring windowsError()
{
    return Format(L" (Windows error %u)", static_cast<unsigned>(GetLastError()));
}

// The SHA-256 of the suite's zip in upper-case hexadecimal; nothing (and said) when unreadable.
std::optional<std::wstring> archiveDigest(const std::wstring& archive)
{
    // Other readers may keep the zip open meanwhile. Sequential scan suits a single pass of
    // hashing.
    UniqueFile file(CreateFileW(FullPath(archive).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    unsigned long long size = 0;
    // The hash is attempted only when the file opened. A failed open or a failed read both take
    // the refusal below.
    const auto digest = file ? Sha256::ofFile(file.get(), size) : std::nullopt;
    if (!digest) {
        say(archive + L": cannot read the file" + windowsError(), true);
        return std::nullopt;
    }
    std::wstring hex = Sha256::hex(*digest);
    // Upper-cases the hexadecimal digits, whatever case Sha256::hex returns.
    std::transform(hex.begin(), hex.end(), hex.begin(), [](wchar_t c) { return static_cast<wchar_t>(towupper(c)); });
    return hex;
}

// The command line's values that must follow winget's rules; the refusal is said.
bool givenValuesFit(const DeployCommand::Options& options)
{
    // Both values are tested before returning, so a command line with a bad id and a bad URL gets
    // both refusals at once.
    bool fit = true;
    if (!options.id.empty() && !DeployFacts::isPackageId(options.id)) {
        say(L"--id " + options.id + L": not a package identifier: Publisher.Product, 2 to 8 parts of 1 to 32 "
                                    L"characters, no blanks nor \\ / : * ? \" < > |",
            true);
        fit = false;
    }
    if (!options.url.empty() && !DeployFacts::isHttpsUrl(options.url)) {
        say(L"--url " + options.url + L": not an https URL (at most 2048 characters, no blanks nor quotes)", true);
        fit = false;
    }
    return fit;
}

// UTF-8 without a byte-order mark.
bool writeFile(const std::wstring& path, const std::wstring& text)
{
    // CREATE_ALWAYS replaces an existing description. No sharing is allowed while it is written.
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    const AnsiText bytes = Narrow(text, CP_UTF8);
    DWORD written = 0;
    const DWORD size = static_cast<DWORD>(bytes.size() - 1);
    // A short write counts as a failure, just as a failed open does.
    if (!file || !WriteFile(file.get(), bytes.data(), size, &written, nullptr) || written != size) {
        say(path + L": cannot write the file" + windowsError(), true);
        return false;
    }
    say(L"Wrote " + path);
    return true;
}

bool writeAll(const std::wstring& folder, const DeployFacts& facts)
{
    // The descriptions are written in this order. The first failure stops the loop, and files
    // already written stay on disk.
    const std::pair<std::wstring, std::wstring> files[] = {
        {WingetManifest::versionFileName(facts), WingetManifest::versionFile(facts)},
        {WingetManifest::installerFileName(facts), WingetManifest::installerFile(facts)},
        {WingetManifest::localeFileName(facts), WingetManifest::localeFile(facts)},
        {IntuneApp::fileName(facts), IntuneApp::json(facts)},
    };
    for (const auto& [name, text] : files) {
        if (!writeFile(folder + name, text)) {
            return false;
        }
    }
    return true;
}

}  // namespace

namespace DeployCommand {

int run(const Options& options)
{
    // Checking the given values first means a bad --id or --url is refused before any check
    // output.
    if (!givenValuesFit(options)) {
        return kRefused;
    }
    CheckCommand::Options check;
    check.file = options.file;
    const int checked = CheckCommand::run(check);
    if (checked != CheckCommand::kClean) {
        // Only errors need this line. An unreadable file has already been reported by
        // CheckCommand::run.
        if (checked == CheckCommand::kErrors) {
            say(options.folder + L": nothing written: the setup file has errors", true);
        }
        return checked;
    }
    // The SHA-256 is empty until a zip is hashed, and DeployFacts then puts a placeholder and a
    // warning in its place.
    DeployFacts::Given given{options.id, options.publisher, options.url, L""};
    if (!options.archive.empty()) {
        const std::optional<std::wstring> digest = archiveDigest(options.archive);
        if (!digest) {
            return kUnreadable;
        }
        given.archiveSha256 = *digest;
    }
    const std::wstring path = FullPath(options.file);
    DWORD error = ERROR_SUCCESS;
    const std::optional<SetupFileText> text = SetupFileText::read(path, error);
    // DeployFacts::of puts each value within winget's limits and collects a warning for each
    // placeholder.
    const DeployFacts facts = DeployFacts::of(SetupFileLoader(path, *text).load(), given);
    std::wstring folder = FullPath(options.folder);
    // The file names are appended directly to the folder, so the folder must end in a backslash.
    if (folder.back() != L'\\') {
        folder += L'\\';
    }
    // Only the last folder of the path is made. A folder that already exists is accepted.
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        say(options.folder + L": cannot make the folder" + windowsError(), true);
        return kUnreadable;
    }
    if (!writeAll(folder, facts)) {
        return kUnreadable;
    }
    // The warnings come after the files are written and do not change the exit code, which stays
    // 0.
    for (const std::wstring& warning : facts.warnings) {
        say(folder + L": warning: " + warning, true);
    }
    return kWritten;
}

}  // namespace DeployCommand
