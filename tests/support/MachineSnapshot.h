#pragma once
#include <windows.h>

#include <map>
#include <string>
#include <vector>

// Everything of the prefix a program could change for good: every key and value of
// HKEY_CURRENT_USER and of HKEY_LOCAL_MACHINE's SOFTWARE (in both registry views of a 64-bit Windows)
// and SYSTEM (volatile keys too; the registered classes, which no installer of the tests touches
// and which take long to read, left out) and every file and folder of the system drive with its
// size and time of last write, each as one line, to tell what a run changed.
class MachineSnapshot {
public:
    // `ignored`: full paths of files (and folders, with everything below them) whose changes do
    // not count, such as the files a test expects to be written.
    static MachineSnapshot take(const std::vector<std::wstring>& ignored = {});

    // The lines that differ: "- <line>" for what went, "+ <line>" for what came.
    std::vector<std::wstring> changesTo(const MachineSnapshot& later) const;

private:
    std::map<std::wstring, std::wstring> lines_;  // what -> its state
};
