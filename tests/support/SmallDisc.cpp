/*
 * Mounts a tmpfs of the given byte size over a scratch folder through the Linux shell and lazily
 * unmounts it on destruction; mounted_ records whether the mount worked.
 */
#include "support/SmallDisc.h"

#include "support/MsiPackage.h"

#include <string>

namespace {

std::string quoted(const std::string& path)
{
    return "'" + path + "'";
}

}  // namespace

SmallDisc::SmallDisc(unsigned bytes) : folder_(L"disc")
{
    const std::string folder = unixPathOf(folder_.path());
    mounted_ = !folder.empty() &&
               runUnixShell("mount -t tmpfs -o size=" + std::to_string(bytes) + " tmpfs " + quoted(folder) +
                            " 2>/dev/null") == 0;
}

SmallDisc::~SmallDisc()
{
    if (mounted_) {
        runUnixShell("umount -l " + quoted(unixPathOf(folder_.path())));
    }
}
