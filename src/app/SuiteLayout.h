#pragma once
#include "sys/Download.h"
#include "sys/SealGuard.h"

#include <optional>
#include <string>
#include <vector>

// "/layout FOLDER": a complete medium of the suite in a folder, which installs on a machine without
// network: Setup.exe (with its seal), its setup file and libraries, and the file of every item of
// every section, copied from the medium or fetched from the item's url, each verified against the
// hash known for it (the seal's, else the item's sha256). Nothing else on the machine changes.
class SuiteLayout {
public:
    SuiteLayout(std::wstring folder, const SealGuard& seal);

    // Writes the medium; the exit code: 0 when every file is there and verified, else that of the
    // first failure (577 a wrong file, 112 a full disc, 1602 a cancel, 1612 a file that is not on
    // the medium and cannot be fetched, 1603 another failure).
    int write();

private:
    struct File {
        std::wstring name;  // relative to the suite's folder
        std::wstring url;   // where it can be fetched; empty: the medium must hold it
        std::wstring sha256;
    };

    std::vector<File> suiteFiles() const;
    bool copyProgram();
    bool place(const File& file);
    bool copyFromMedium(const File& file, const std::wstring& source);
    bool fetch(const File& file);
    std::optional<Sha256::Digest> expectedHash(const File& file) const;
    void fail(int exitCode, const std::wstring& line);

    std::wstring folder_;  // with a trailing backslash
    std::wstring medium_;  // the folder Setup runs from, with a trailing backslash
    const SealGuard& seal_;
    int exitCode_ = 0;
};
