#include "sys/ProtectedFolder.h"

#include <windows.h>
#include <sddl.h>

#include <memory>

namespace {

struct LocalFreer {
    void operator()(void* memory) const { LocalFree(memory); }
};

// Protected (nothing inherited from above); the system and administrators full control, everyone
// read and execute; the same for every file and folder made inside.
const wchar_t kAccess[] = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FRFX;;;WD)";

bool createOne(const std::wstring& folder)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kAccess, SDDL_REVISION_1, &descriptor, nullptr)) {
        return false;
    }
    const std::unique_ptr<void, LocalFreer> owner(descriptor);
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), descriptor, FALSE};
    return CreateDirectoryW(folder.c_str(), &attributes) != FALSE;
}

}  // namespace

namespace ProtectedFolder {

bool create(const std::wstring& folder)
{
    if (createOne(folder)) {
        return true;
    }
    if (GetLastError() != ERROR_PATH_NOT_FOUND) {
        return false;
    }
    // A fresh system may lack the Windows Installer folder above the permanent folder.
    const size_t slash = folder.find_last_of(L'\\');
    if (slash == std::wstring::npos || !CreateDirectoryW(folder.substr(0, slash).c_str(), nullptr)) {
        return false;
    }
    return createOne(folder);
}

}  // namespace ProtectedFolder
