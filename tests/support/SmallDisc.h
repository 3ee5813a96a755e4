#pragma once
#include "support/TestFiles.h"

#include <string>

// A folder that holds `bytes` bytes at most: a small tmpfs mounted on the Linux side for the
// object's life (the disc a download fills). Not mounted where the tests may not mount.
class SmallDisc {
public:
    explicit SmallDisc(unsigned bytes);
    ~SmallDisc();
    SmallDisc(const SmallDisc&) = delete;
    SmallDisc& operator=(const SmallDisc&) = delete;

    bool mounted() const { return mounted_; }
    // The folder, as a Windows path with a trailing backslash.
    const std::wstring& path() const { return folder_.path(); }

private:
    testfiles::ScratchDir folder_;
    bool mounted_ = false;
};
