/*
 * Gathers the names of the files a suite's seal must cover, starting from the parsed setup model
 * and the setup file's own name. Every candidate goes through NameList: unsafe names land in
 * unsafe, and safe ones are kept once each, compared in upper case, in the order first seen. A
 * first pass over the run items adds each item's exec file. A second pass handles the items whose
 * mode hands files to msiexec: it adds the transforms and patches named in their arguments and the
 * package's external cabinets, and it reports in outside any name that is not a safe file beside
 * the setup file. Items of dependency sections are skipped in both passes.
 */
#include "check/SuiteFiles.h"

#include "base/SealRecord.h"
#include "base/MsiArguments.h"
#include "base/TextCase.h"
#include "sys/MsiApi.h"
#include "log/Format.h"

#include <windows.h>

#include <set>

namespace {

// True only for something that exists and is not a folder; a failed attribute query counts as no
// file.
bool fileExists(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Holds a reference to the caller's SuiteFiles and writes into it, so it must not outlive that
// object.
class NameList {
public:
    explicit NameList(SuiteFiles& files) : files_(files) {}

    void add(const std::wstring& name)
    {
        // Unsafe names are recorded every time they come, duplicates included, because seen_
        // tracks only safe names.
        if (!SealRecord::isSafeName(name)) {
            files_.unsafe.push_back(name);
        } else if (seen_.insert(textcase::upper(name)).second) {
            // The name keeps its first spelling: if "Setup.ini" came first, a later "SETUP.INI" is
            // dropped because its upper-cased form is already in seen_.
            files_.names.push_back(name);
        }
    }

private:
    SuiteFiles& files_;
    // Upper-cased forms of the safe names accepted so far.
    std::set<std::wstring> seen_;
};

}  // namespace

SuiteFiles SuiteFiles::of(const SetupFileModel& model, const std::wstring& setupFileName)
{
    SuiteFiles files;
    NameList list(files);
    // Order matters, because a duplicate keeps its first position: the setup file, then the two
    // fixed libraries, then exec files, then the msiexec references.
    list.add(setupFileName);
    list.add(L"Ombrisk.dll");
    list.add(L"Pictavo.dll");
    model.forEachRunItem([&](const SetupSection&, const SetupItem& item, bool dependencies) {
        const std::wstring exec = item.value(L"exec");
        // In this pass, dependency items and items with no exec contribute nothing.
        if (dependencies || exec.empty()) {
            return;
        }
        // A name that leaves the folder is refused even when such a file exists.
        if (!SealRecord::isSafeName(exec) || fileExists(model.folder + exec)) {
            // A safe exec with no file beside the setup file is left out of the seal; an unsafe
            // one is passed on so that NameList files it under unsafe.
            list.add(exec);
        }
    });
    model.forEachRunItem([&](const SetupSection& section, const SetupItem& item, bool dependencies) {
        // The mode is upper-cased before msiarguments decides whether the item passes files to
        // msiexec; other modes add nothing in this pass.
        if (dependencies || !msiarguments::passesFilesToMsiexec(textcase::upper(item.value(L"mode")))) {
            return;
        }
        std::vector<std::wstring> names = msiarguments::referencedFiles(item.value(L"args"));
        // The package's external cabinets, which Windows Installer takes from the package's folder.
        const std::wstring exec = item.value(L"exec");
        // Cabinets are looked up only when the package itself is a safe name present in the
        // folder; otherwise only the names in the arguments are judged.
        if (!exec.empty() && SealRecord::isSafeName(exec) && fileExists(model.folder + exec)) {
            for (const std::wstring& cabinet : MsiApi::suiteCabinets(model.folder, exec)) {
                names.push_back(cabinet);
            }
        }
        for (const std::wstring& name : names) {
            // A missing local name lands in outside as well, as in: item 3 of [Main] (Runtime):
            // "C:\x.mst".
            if (SealRecord::isSafeName(name) && fileExists(model.folder + name)) {
                list.add(name);
            } else {
                files.outside.push_back(Format(L"item %d of [%s] (%s): \"%s\"", item.number, section.name.c_str(),
                                               item.value(L"name").c_str(), name.c_str()));
            }
        }
    });
    return files;
}
