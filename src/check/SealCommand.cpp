/*
 * Runs the seal of a suite as a series of gates, each returning its exit code as soon as it fails.
 * The gates are the name and signature test in refusal, the full check with sealing set, the
 * sorting of the suite's files by SuiteFiles, and the hashing of each file. Only when every gate
 * passes is a SealRecord built from the entries, written into the program as a resource, and
 * reported. The signature test comes before anything is written, because writing a resource into a
 * signed program would break its signature.
 */
#include "check/SealCommand.h"

#include "base/FullPath.h"
#include "base/ScopedHandle.h"
#include "base/SealRecord.h"
#include "base/TextCase.h"
#include "check/CheckCommand.h"
#include "check/ProgramImage.h"
#include "check/SetupFileLoader.h"
#include "check/SetupFileText.h"
#include "check/SuiteFiles.h"
#include "log/Format.h"
#include "setupfile/CFileParser.h"

#include <windows.h>

namespace {

// kSealed also serves as refusal's "go on" value.
enum ExitCode { kSealed = 0, kRefused = 1, kUnreadable = 2 };

std::wstring fileNameOf(const std::wstring& path)
{
    // Both separators count, so "C:\suite/Setup.ini" gives "Setup.ini"; a path with neither is
    // returned whole.
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

void say(const std::wstring& text, bool toError = false)
{
    CheckCommand::print(text + L"\n", toError);
}

// The entry of one file; false (and said) when it cannot be read.
bool entryOf(const std::wstring& folder, const std::wstring& name, SealEntry& entry)
{
    // Sha256::ofFile sets entry.size alongside the digest. A failed open or read leaves its code
    // in GetLastError, which is then said. On failure the entry's name and digest are left unset.
    UniqueFile file(CreateFileW((folder + name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    const auto digest = file ? Sha256::ofFile(file.get(), entry.size) : std::nullopt;
    if (!digest) {
        say(name + Format(L": cannot read the file (Windows error %u)", static_cast<unsigned>(GetLastError())), true);
        return false;
    }
    entry.name = name;
    entry.digest = *digest;
    return true;
}

// Refuses what the seal cannot be written for: a setup file of another name than the one this
// Setup.exe reads, or a Setup.exe that is signed already.
int refusal(const std::wstring& exe, const std::wstring& setupFile)
{
    // Compares the setup file name this Setup.exe derives from its own name with the one given,
    // upper-casing both so letter case never causes a refusal: "SETUP.INI" and "setup.ini" match.
    const std::wstring reads = CFileParser::IniFileNameFor(fileNameOf(exe));
    if (textcase::upper(reads) != textcase::upper(fileNameOf(setupFile))) {
        say(exe + L": not sealed: it reads " + reads + L", not " + fileNameOf(setupFile), true);
        return kRefused;
    }
    std::wstring error;
    // An empty answer means the program could not be read at all, so it is kUnreadable, not a
    // refusal.
    const std::optional<bool> isSigned = ProgramImage::isSigned(exe, error);
    if (!isSigned) {
        say(exe + L": " + error, true);
        return kUnreadable;
    }
    if (*isSigned) {
        say(exe + L": not sealed: it is signed already, and sealing would break its signature. Seal it first, "
                  L"then sign it",
            true);
        return kRefused;
    }
    return kSealed;
}

}  // namespace

namespace SealCommand {

int run(const std::wstring& setupExe, const std::wstring& setupFile)
{
    const std::wstring exe = FullPath(setupExe);
    const std::wstring path = FullPath(setupFile);
    // The paths are made full first, so the name test, the reads and the resource write do not
    // depend on the current folder.
    if (const int refused = refusal(exe, path); refused != kSealed) {
        return refused;
    }
    CheckCommand::Options check;
    check.file = setupFile;
    check.sealing = true;
    // With sealing set, hashKnownFor answers true for every file, since each will get its hash in
    // the seal. Any result other than clean is returned unchanged; only kErrors adds a line here.
    const int checked = CheckCommand::run(check);
    if (checked != CheckCommand::kClean) {
        if (checked == CheckCommand::kErrors) {
            say(exe + L": not sealed: the setup file has errors", true);
        }
        return checked;
    }
    DWORD error = ERROR_SUCCESS;
    // The model is built again here, because CheckCommand::run gives back only an exit code.
    const std::optional<SetupFileText> text = SetupFileText::read(path, error);
    const SetupFileModel model = SetupFileLoader(path, *text).load();
    const SuiteFiles files = SuiteFiles::of(model, fileNameOf(path));
    // Every unsafe and outside name is said before refusing, so one run reports all of them.
    for (const std::wstring& name : files.unsafe) {
        say(setupFile + L": \"" + name + L"\" leaves the suite's folder (a drive, a root, \"..\" or a stream); a seal "
                                         L"names files inside it only",
            true);
    }
    for (const std::wstring& file : files.outside) {
        say(setupFile + L": " + file + L" is not a file in the suite's folder: a seal covers only what the suite "
                                       L"ships; put it beside the package",
            true);
    }
    if (!files.unsafe.empty() || !files.outside.empty()) {
        say(exe + L": not sealed", true);
        return kRefused;
    }
    // The entries are sized up front and filled in SuiteFiles' order, which is the order the
    // record lists them in.
    std::vector<SealEntry> entries(files.names.size());
    for (size_t i = 0; i < files.names.size(); ++i) {
        if (!entryOf(model.folder, files.names[i], entries[i])) {
            say(exe + L": not sealed", true);
            return kUnreadable;
        }
    }
    const SealRecord record(entries);
    // The seal always goes to the same type and id, so sealing again replaces the earlier record.
    if (!ProgramImage::writeResource(exe, SealRecord::kResourceType, SealRecord::kResourceId, record.bytes())) {
        say(exe + Format(L": cannot write the seal (Windows error %u)", static_cast<unsigned>(GetLastError())), true);
        return kUnreadable;
    }
    say(Format(L"Sealed %s: %d files", exe.c_str(), static_cast<int>(entries.size())));
    for (const SealEntry& entry : entries) {
        say(Format(L"  %s  %I64u bytes  SHA-256 %s", entry.name.c_str(), entry.size, Sha256::hex(entry.digest).c_str()));
    }
    return kSealed;
}

}  // namespace SealCommand
