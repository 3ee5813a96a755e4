#pragma once
#include "base/ScopedHandle.h"
#include "sys/SealedFile.h"
#include "sys/SuiteSeal.h"

#include <string>
#include <vector>

// Holds a sealed suite to its seal: checks every file the seal names when Setup starts, keeps the
// setup file and the resource libraries from changing afterwards, and checks each item's file once
// more right before it runs. Nothing of a suite whose files changed runs.
class SealGuard {
public:
    // Where the files of the suite are.
    struct Places {
        std::wstring setupFile;      // the full path of the setup file that Setup reads
        std::wstring libraryFolder;  // where the resource libraries are loaded from, with "\"
        std::wstring itemFolder;     // where the items' files are taken from, with "\"
        // The permanent folder holds only the items' files that were copied there: one that is not
        // there is checked when its item starts.
        bool permanentFolder = false;
    };

    // The file an item runs, checked; held (nothing may change it) while `held` lives.
    struct ItemFile {
        bool allowed = true;
        UniqueFile held;
        std::vector<std::wstring> lines;  // what to log
    };

    explicit SealGuard(SuiteSeal seal) : seal_(std::move(seal)) {}
    // The guard of the running program's seal.
    static SealGuard& process();

    // Checks every file the seal names. Logs nothing (the log takes its settings from the setup
    // file, which is not trusted yet): the lines to log are kept in startLines(). False when a
    // file is missing or changed, or the seal is damaged.
    bool checkAtStart(const Places& places);

    bool sealed() const { return seal_.state() != SuiteSeal::State::Unsealed; }
    const std::vector<std::wstring>& startLines() const { return startLines_; }
    // The files found missing or changed at start (the program's own name when the seal is damaged).
    const std::vector<std::wstring>& refusedFiles() const { return refused_; }
    // Whether the file was checked at start and is held as it was checked (the setup file and the
    // resource libraries).
    bool trusts(const std::wstring& name) const;
    bool setupFileTrusted() const { return !setupFileName_.empty() && trusts(setupFileName_); }

    // Checks the file that an item runs (`path`) when the seal names `exec`. A file of the suite
    // (`suiteFile`: the copy in the permanent folder) that the seal does not name is refused; a
    // program of Windows' (found in its folders) is not the suite's and runs.
    ItemFile checkItem(const std::wstring& exec, const std::wstring& path, bool suiteFile) const;

    static const wchar_t* const kLibraries[2];

private:
    void damaged(const std::wstring& why);
    void checkHeld(const std::wstring& name, const std::wstring& path);
    void checkItemAtStart(const SealEntry& entry, const Places& places);
    void note(SealedFile& file);

    SuiteSeal seal_;
    std::wstring setupFileName_;
    std::vector<std::wstring> startLines_;
    std::vector<std::wstring> refused_;
    std::vector<std::pair<std::wstring, UniqueFile>> held_;
};
