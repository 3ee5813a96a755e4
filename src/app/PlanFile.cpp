/*
 * Converts the text to UTF-8 with a first WideCharToMultiByte call that measures and a second that
 * fills the buffer. It then writes the bytes through one handle that is not shared, which
 * CREATE_ALWAYS creates or truncates.
 */
#include "app/PlanFile.h"

#include "base/ScopedHandle.h"

#include <windows.h>

#include <string>

namespace PlanFile {

bool write(const std::wstring& path, const std::wstring& text)
{
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    // Empty text gives a size of 0, so the conversion is skipped and the file is left empty.
    if (size > 0) {
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &bytes[0], size, nullptr, nullptr);
    }
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return false;
    }
    DWORD written = 0;
    // A short write counts as a failure.
    return WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

}  // namespace PlanFile
