#include "sys/SealGuard.h"

#include "base/TextCase.h"
#include "log/Format.h"

namespace {

std::wstring fileNameOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring programName()
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return length == 0 || length >= MAX_PATH ? std::wstring(L"Setup.exe") : fileNameOf(path);
}

}  // namespace

const wchar_t* const SealGuard::kLibraries[2] = {L"Ombrisk.dll", L"Pictavo.dll"};

SealGuard& SealGuard::process()
{
    static SealGuard guard(SuiteSeal::ofModule(nullptr));
    return guard;
}

bool SealGuard::checkAtStart(const Places& places)
{
    startLines_.clear();
    refused_.clear();
    held_.clear();
    if (seal_.state() == SuiteSeal::State::Unsealed) {
        startLines_.push_back(L"The suite is not sealed: its files are not checked against a seal");
        return true;
    }
    if (seal_.state() == SuiteSeal::State::Damaged) {
        damaged(L"its record cannot be read");
        return false;
    }
    setupFileName_ = fileNameOf(places.setupFile);
    for (const std::wstring& name : {setupFileName_, std::wstring(kLibraries[0]), std::wstring(kLibraries[1])}) {
        if (seal_.record().find(name) == nullptr) {
            damaged(L"it does not name " + name);
            return false;
        }
    }
    startLines_.push_back(Format(L"The suite is sealed: checking the %d files its seal names",
                                 static_cast<int>(seal_.record().entries().size())));
    checkHeld(setupFileName_, places.setupFile);
    for (const wchar_t* library : kLibraries) {
        checkHeld(library, places.libraryFolder + library);
    }
    for (const SealEntry& entry : seal_.record().entries()) {
        const std::wstring name = textcase::upper(entry.name);
        if (name != textcase::upper(setupFileName_) && name != textcase::upper(kLibraries[0]) &&
            name != textcase::upper(kLibraries[1])) {
            checkItemAtStart(entry, places);
        }
    }
    if (!refused_.empty()) {
        startLines_.push_back(L"ERROR: The suite's files were changed after its author sealed them: nothing of it runs");
        return false;
    }
    return true;
}

void SealGuard::damaged(const std::wstring& why)
{
    const std::wstring program = programName();
    startLines_.push_back(L"ERROR: The seal of " + program + L" is damaged (" + why +
                          L"): none of the suite's files is trusted, nothing of it runs");
    refused_.push_back(program);
}

void SealGuard::checkHeld(const std::wstring& name, const std::wstring& path)
{
    SealedFile file = SealedFile::check(path, *seal_.record().find(name));
    note(file);
    if (file.intact()) {
        held_.emplace_back(textcase::upper(name), file.takeHandle());
    }
}

void SealGuard::checkItemAtStart(const SealEntry& entry, const Places& places)
{
    SealedFile file = SealedFile::check(places.itemFolder + entry.name, entry);
    if (places.permanentFolder && file.result() == SealedFile::Result::Missing) {
        startLines_.push_back(L"Sealed file not copied here: " + entry.name + L" (checked if its item runs)");
        return;
    }
    note(file);
}

void SealGuard::note(SealedFile& file)
{
    startLines_.push_back(file.describe());
    if (!file.intact()) {
        refused_.push_back(file.name());
    }
}

bool SealGuard::trusts(const std::wstring& name) const
{
    const std::wstring wanted = textcase::upper(name);
    for (const auto& held : held_) {
        if (held.first == wanted) {
            return true;
        }
    }
    return false;
}

SealGuard::ItemFile SealGuard::checkItem(const std::wstring& exec, const std::wstring& path, bool suiteFile) const
{
    ItemFile item;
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
    SealedFile file = SealedFile::check(path, *entry);
    item.lines.push_back(file.describe());
    item.allowed = file.intact();
    if (item.allowed) {
        item.lines.back() += L"; held unchanged while its item runs";
        item.held = file.takeHandle();
    }
    return item;
}
