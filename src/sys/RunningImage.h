#pragma once
#include "base/ScopedHandle.h"

#include <string>
#include <vector>

// The file the running program was loaded from, held from the start of the run. Windows lets
// anyone who can write a folder rename a running program and put another file under its name; the
// copy of Setup in the permanent folder (the program of the uninstall entry and of the resume) must
// be the program that runs, so it is made from this handle, never looked up by name again. The
// file is opened sharing nothing but reading: while Setup runs no one can write, rename or delete
// it.
class RunningImage {
public:
    static RunningImage& process();

    // Opens the program's file and checks that it is the image that runs: the same headers (time
    // stamp, sections, size of the image, entry point, checksum) and the same seal. False when it
    // cannot be opened or is another file; lines() tells why.
    bool hold();
    bool held() const { return file_.valid(); }
    HANDLE handle() const { return file_.get(); }
    const std::wstring& path() const { return path_; }
    const std::vector<std::wstring>& lines() const { return lines_; }

    // Whether the file behind `file` is the image of `module`.
    static bool sameImage(HANDLE file, HMODULE module, std::wstring& why);

private:
    UniqueFile file_;
    std::wstring path_;
    std::vector<std::wstring> lines_;
};
