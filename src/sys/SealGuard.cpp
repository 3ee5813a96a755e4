/*
 * Checks a sealed suite's files against the seal when Setup starts and keeps a handle on each file
 * it accepts, so later reads, copies and runs use the checked file. checkAtStart resets all state
 * and checks the setup file first, then reads from it which files are fetched from the web, then
 * checks the two libraries and every other entry. Each result goes through note() into
 * startLines_, and into refused_ when it is not intact. Accepted files go through hold() into
 * held_, which findHeld and the queries built on it answer from.
 */
#include "sys/SealGuard.h"

#include "base/TextCase.h"
#include "log/Format.h"
#include "setupfile/FetchedFiles.h"

namespace {

std::wstring fileNameOf(const std::wstring& path)
{
    // Splits at either slash: "D:\Suite/Setup.ini" gives "Setup.ini", and a bare name comes back
    // whole.
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring programName()
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A failed or cut path (length MAX_PATH or more) names the program "Setup.exe" in the damage
    // message.
    return length == 0 || length >= MAX_PATH ? std::wstring(L"Setup.exe") : fileNameOf(path);
}

}  // namespace

const wchar_t* const SealGuard::kLibraries[2] = {L"Ombrisk.dll", L"Pictavo.dll"};

SealGuard& SealGuard::process()
{
    // Built on the first call and kept for the process, so every caller shares the same held
    // files.
    static SealGuard guard(SuiteSeal::ofModule(nullptr));
    return guard;
}

bool SealGuard::checkAtStart(const Places& places)
{
    startLines_.clear();
    refused_.clear();
    // Copies of an earlier call are deleted before held_ is emptied, since discardCopies finds
    // them through held_.
    discardCopies();
    held_.clear();
    // Copies are made only when Setup does not run from the permanent folder; at a resume the
    // files already stand there.
    cacheFolder_ = places.permanentFolder ? std::wstring() : places.cacheFolder;
    if (seal_.state() == SuiteSeal::State::Unsealed) {
        startLines_.push_back(L"The suite is not sealed: its files are not checked against a seal");
        return true;
    }
    if (seal_.state() == SuiteSeal::State::Damaged) {
        damaged(L"its record cannot be read");
        return false;
    }
    setupFileName_ = fileNameOf(places.setupFile);
    // checkHeld and holdInPlace later dereference find() for these three names without a null
    // check, so a seal lacking one is treated as damaged here.
    for (const std::wstring& name : {setupFileName_, std::wstring(kLibraries[0]), std::wstring(kLibraries[1])}) {
        if (seal_.record().find(name) == nullptr) {
            damaged(L"it does not name " + name);
            return false;
        }
    }
    startLines_.push_back(Format(L"The suite is sealed: checking the %d files its seal names",
                                 static_cast<int>(seal_.record().entries().size())));
    if (!cacheFolder_.empty()) {
        startLines_.push_back(L"Each is copied into the permanent folder as it is checked, and read only there: " +
                              cacheFolder_);
        // cacheFolder_ ends with "\", which the substr drops before the folder is made:
        // "C:\P\Suite\" makes "C:\P\Suite".
        makeFolder(cacheFolder_.substr(0, cacheFolder_.size() - 1));
    }
    checkHeld(setupFileName_, places.setupFile);
    // Must follow the setup file's check, because it reads the fetched list from the held setup
    // file, and checkItemAtStart below needs that list.
    noteFetchedFiles();
    for (const wchar_t* library : kLibraries) {
        checkHeld(library, places.libraryFolder + library);
    }
    // Names compare in upper case, so "setup.ini" in the seal is the same file as "Setup.ini" and
    // is not checked twice.
    for (const SealEntry& entry : seal_.record().entries()) {
        const std::wstring name = textcase::upper(entry.name);
        if (name != textcase::upper(setupFileName_) && name != textcase::upper(kLibraries[0]) &&
            name != textcase::upper(kLibraries[1])) {
            checkItemAtStart(entry, places);
        }
    }
    if (!refused_.empty()) {
        // The copies are deleted first, which also drops their entries from held_. The intact
        // setup file and libraries are then held where they are, so the refusal can still be
        // shown.
        discardCopies();
        holdInPlace(places);
        startLines_.push_back(L"ERROR: The suite's files were changed after its author sealed them: nothing of it runs");
        return false;
    }
    return true;
}

bool SealGuard::readChecked(const std::wstring& path, const std::function<void(const std::wstring&)>& read) const
{
    if (seal_.state() != SuiteSeal::State::Sealed) {
        return false;
    }
    const SealEntry* entry = seal_.record().find(fileNameOf(path));
    if (entry == nullptr) {
        return false;
    }
    // Checked anew on each call rather than taken from held_; `file` keeps its handle until this
    // returns, so `read` sees the checked content.
    const SealedFile file = SealedFile::check(path, *entry);
    if (!file.intact()) {
        return false;
    }
    read(file.heldPath());
    return true;
}

void SealGuard::damaged(const std::wstring& why)
{
    const std::wstring program = programName();
    startLines_.push_back(L"ERROR: The seal of " + program + L" is damaged (" + why +
                          L"): none of the suite's files is trusted, nothing of it runs");
    // The program's name in refused_ keeps refusedFiles() non-empty even though no single file was
    // found changed.
    refused_.push_back(program);
}

// Read once: checked, and copied in the same reading when there is a cache to fill.
SealedFile SealGuard::checkFile(const SealEntry& entry, const std::wstring& path)
{
    if (cacheFolder_.empty()) {
        return SealedFile::check(path, entry);
    }
    // Each "\" in the entry's name marks a folder to make, outermost first: "Docs\Help\a.chm"
    // makes cacheFolder_ + "Docs", then cacheFolder_ + "Docs\Help". The copy is written under
    // ".partial" until commitCache renames it.
    for (size_t slash = entry.name.find(L'\\'); slash != std::wstring::npos; slash = entry.name.find(L'\\', slash + 1)) {
        makeFolder(cacheFolder_ + entry.name.substr(0, slash));
    }
    return SealedFile::checkCopying(path, entry, cacheFolder_ + entry.name + L".partial");
}

void SealGuard::checkHeld(const std::wstring& name, const std::wstring& path)
{
    // Only called for the setup file and the libraries, whose entries checkAtStart has proved
    // exist.
    SealedFile file = checkFile(*seal_.record().find(name), path);
    note(file);
    if (file.intact()) {
        hold(file);
    }
}

// The items' files are held too where Setup takes them from: the verified copies, or the
// permanent folder at a resume. Checked once, they are not read again before their items run.
void SealGuard::checkItemAtStart(const SealEntry& entry, const Places& places)
{
    SealedFile file = checkFile(entry, places.itemFolder + entry.name);
    // At a resume an item's file may never have been copied. It is logged but not refused, and so
    // is a missing file that an item fetches.
    if (places.permanentFolder && file.result() == SealedFile::Result::Missing) {
        startLines_.push_back(L"Sealed file not copied here: " + entry.name + L" (checked if its item runs)");
        return;
    }
    if (file.result() == SealedFile::Result::Missing && fetched(entry.name)) {
        startLines_.push_back(L"Sealed file not on the medium: " + entry.name +
                              L" (fetched from its item's url and checked if its item runs)");
        return;
    }
    note(file);
    // Started from the medium without a cache, the items' files are checked but not held.
    if (file.intact() && (places.permanentFolder || !cacheFolder_.empty())) {
        hold(file);
    }
}

// A refused suite leaves no copy behind; its setup file and libraries, where intact, still tell
// the refusal (its caption, the user's language): checked once more and held where they are.
void SealGuard::holdInPlace(const Places& places)
{
    if (cacheFolder_.empty()) {
        return;
    }
    // Cleared first so hold() gives these files no placedPath; discardCopies and commitCache then
    // leave them alone.
    cacheFolder_.clear();
    const std::pair<std::wstring, std::wstring> files[] = {
        {setupFileName_, places.setupFile},
        {kLibraries[0], places.libraryFolder + kLibraries[0]},
        {kLibraries[1], places.libraryFolder + kLibraries[1]},
    };
    for (const auto& file : files) {
        bool refused = false;
        // A file refused at start is not held again, even if it reads intact now.
        for (const std::wstring& name : refused_) {
            refused = refused || textcase::upper(name) == textcase::upper(file.first);
        }
        if (refused) {
            continue;
        }
        SealedFile checked = SealedFile::check(file.second, *seal_.record().find(file.first));
        if (checked.intact()) {
            hold(checked);
        }
    }
}

void SealGuard::hold(SealedFile& file)
{
    Held held;
    held.upperName = textcase::upper(file.name());
    held.path = file.heldPath();
    if (!cacheFolder_.empty()) {
        // The name the copy takes at commitCache; held.path stays the copy's temporary name until
        // then.
        held.placedPath = cacheFolder_ + file.name();
    }
    // The handle moves into held_, which keeps the file unchangeable for as long as the guard
    // holds it.
    held.file = file.takeHandle();
    held_.push_back(std::move(held));
}

void SealGuard::note(SealedFile& file)
{
    startLines_.push_back(file.describe());
    if (!file.intact()) {
        refused_.push_back(file.name());
    }
}

const SealGuard::Held* SealGuard::findHeld(const std::wstring& name) const
{
    const std::wstring wanted = textcase::upper(name);
    // Case-insensitive linear search; the first match wins.
    for (const Held& held : held_) {
        if (held.upperName == wanted) {
            return &held;
        }
    }
    return nullptr;
}

bool SealGuard::trusts(const std::wstring& name) const
{
    return findHeld(name) != nullptr;
}

std::wstring SealGuard::heldPath(const std::wstring& name) const
{
    const Held* held = findHeld(name);
    return held == nullptr ? std::wstring() : held->path;
}

bool SealGuard::cached(const std::wstring& name) const
{
    const Held* held = findHeld(name);
    // Only verified copies get a placedPath; files held where they were checked have none.
    return held != nullptr && !held->placedPath.empty();
}

SealGuard::ItemFile SealGuard::checkItem(const std::wstring& exec, const std::wstring& path, bool suiteFile) const
{
    ItemFile item;
    // Unsealed suites and items with no exec pass, allowed, with no lines to log.
    if (seal_.state() == SuiteSeal::State::Unsealed || exec.empty()) {
        return item;
    }
    const SealEntry* entry = seal_.record().find(exec);
    if (entry == nullptr && suiteFile) {
        item.lines.push_back(L"ERROR: Sealed suite's file not named by its seal: " + exec + L" (" + path +
                             L"): it does not run");
        item.allowed = false;
        return item;
    }
    if (entry == nullptr) {
        item.lines.push_back(exec + L" is not one of the suite's files (the seal does not name it): it runs as "
                                    L"Windows' own program");
        return item;
    }
    const Held* held = findHeld(exec);
    // The file held at start is used as it is when the item runs that very path; another path to a
    // file of the same name is checked again.
    if (held != nullptr && textcase::upper(held->path) == textcase::upper(path)) {
        item.lines.push_back(L"Sealed file intact since it was checked: " + entry->name + L" (" + path +
                             L"), held unchanged while its item runs");
        return item;
    }
    SealedFile file = SealedFile::check(path, *entry);
    item.lines.push_back(file.describe());
    item.allowed = file.intact();
    if (item.allowed) {
        item.lines.back() += L"; held unchanged while its item runs";
        // The handle passes to the returned ItemFile, so the file stays held for as long as the
        // caller keeps it.
        item.held = file.takeHandle();
    }
    return item;
}

// The setup file, as checked, says which of the suite's files its items fetch from the web: those
// may be missing from the medium.
void SealGuard::noteFetchedFiles()
{
    fetched_.clear();
    const std::wstring setupFile = heldPath(setupFileName_);
    // A setup file that was not held (changed or missing) yields no fetched list, so every missing
    // item file is then refused.
    if (setupFile.empty()) {
        return;
    }
    for (const std::wstring& name : FetchedFiles::of(setupFile)) {
        fetched_.push_back(textcase::upper(name));
    }
}

bool SealGuard::fetched(const std::wstring& name) const
{
    const std::wstring upper = textcase::upper(name);
    for (const std::wstring& file : fetched_) {
        if (file == upper) {
            return true;
        }
    }
    return false;
}

const SealEntry* SealGuard::entryOf(const std::wstring& name) const
{
    // A damaged seal yields null too, as does an unsealed suite.
    return seal_.state() == SuiteSeal::State::Sealed ? seal_.record().find(name) : nullptr;
}
