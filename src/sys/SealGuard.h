#pragma once
#include "base/ScopedHandle.h"
#include "sys/SealedFile.h"
#include "sys/SuiteSeal.h"

#include <functional>
#include <string>
#include <vector>

// Holds a sealed suite to its seal: checks every file the seal names when Setup starts and holds
// what it checked, so that nothing Setup reads, copies or runs afterwards is looked up again on
// the suite's medium. Started from the medium, Setup copies each file into the permanent folder in
// the same reading that checks it (the verified cache): the copies are written under a temporary
// name, held, read from, and put in place under their own names when the run goes ahead; a run
// that ends before leaves none of them. Nothing of a suite whose files changed runs.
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
        // Where the verified copies go (the permanent folder, with "\"); empty: no copies.
        std::wstring cacheFolder;
    };

    // The file an item runs, checked; held (nothing may change it) while `held` lives.
    struct ItemFile {
        bool allowed = true;
        UniqueFile held;
        std::vector<std::wstring> lines;  // what to log
    };

    explicit SealGuard(SuiteSeal seal) : seal_(std::move(seal)) {}
    // Copies never put in place are deleted, and the folders made for them.
    ~SealGuard();
    SealGuard(const SealGuard&) = delete;
    SealGuard& operator=(const SealGuard&) = delete;
    // The guard of the running program's seal.
    static SealGuard& process();

    // Checks every file the seal names. Logs nothing (the log takes its settings from the setup
    // file, which is not trusted yet): the lines to log are kept in startLines(). False when a
    // file is missing or changed, or the seal is damaged.
    bool checkAtStart(const Places& places);

    bool sealed() const { return seal_.state() != SuiteSeal::State::Unsealed; }
    // Checks the file at `path` against the seal's entry for its name and lets `read` read it while
    // it is held as checked. False, with nothing read, when the seal is damaged or does not name
    // the file, or the file is missing or changed. Logs nothing.
    bool readChecked(const std::wstring& path, const std::function<void(const std::wstring&)>& read) const;
    const std::vector<std::wstring>& startLines() const { return startLines_; }
    // The files found missing or changed at start (the program's own name when the seal is damaged).
    const std::vector<std::wstring>& refusedFiles() const { return refused_; }
    // Whether the file was checked at start and is held as it was checked (the setup file and the
    // resource libraries).
    bool trusts(const std::wstring& name) const;
    bool setupFileTrusted() const { return !setupFileName_.empty() && trusts(setupFileName_); }
    const std::wstring& setupFileName() const { return setupFileName_; }
    // The file that Setup reads for a file of the suite that is held: the verified copy when one
    // was made, else the file checked; empty when the file is not held.
    std::wstring heldPath(const std::wstring& name) const;
    // Whether a verified copy of the file was made in the permanent folder (nothing else copies it).
    bool cached(const std::wstring& name) const;
    // Whether the checked setup file has an item that fetches the file from the web.
    bool fetched(const std::wstring& name) const;
    // The seal's entry for a file of the suite; null when the suite is not sealed or the seal does
    // not name it.
    const SealEntry* entryOf(const std::wstring& name) const;

    // Puts the verified copies in place under their own names in the permanent folder and holds
    // them there (nothing to do without copies). False when one cannot be put in place; `lines`
    // tells what happened.
    bool commitCache(std::vector<std::wstring>& lines);

    // Checks the file that an item runs (`path`) when the seal names `exec`. A file of the suite
    // (`suiteFile`: the copy in the permanent folder) that the seal does not name is refused; a
    // program of Windows' (found in its folders) is not the suite's and runs.
    ItemFile checkItem(const std::wstring& exec, const std::wstring& path, bool suiteFile) const;

    static const wchar_t* const kLibraries[2];

private:
    struct Held {
        std::wstring upperName;
        std::wstring path;         // where the held file is now
        std::wstring placedPath;   // for a verified copy: its own name in the permanent folder
        UniqueFile file;
    };

    void damaged(const std::wstring& why);
    SealedFile checkFile(const SealEntry& entry, const std::wstring& path);
    void checkHeld(const std::wstring& name, const std::wstring& path);
    void checkItemAtStart(const SealEntry& entry, const Places& places);
    void note(SealedFile& file);
    void hold(SealedFile& file);
    void holdInPlace(const Places& places);
    const Held* findHeld(const std::wstring& name) const;
    void makeFolder(const std::wstring& folder);
    void discardCopies();
    void noteFetchedFiles();

    SuiteSeal seal_;
    std::wstring setupFileName_;
    std::wstring cacheFolder_;
    std::vector<std::wstring> startLines_;
    std::vector<std::wstring> refused_;
    std::vector<Held> held_;
    std::vector<std::wstring> madeFolders_;
    std::vector<std::wstring> fetched_;  // upper case: files the items fetch, which the medium may lack
};
