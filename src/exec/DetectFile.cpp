/*
 * Looks at the file or folder a file condition names and, when a comparison needs it, reads the
 * file's version. lookAtFile expands the environment variables first and refuses a path that still
 * starts with '%' after expansion. When version.dll is needed under turned-off redirection, it is
 * loaded before redirection goes off. look then reads the attributes, and only a plain file with a
 * comparison goes on to versionSeen.
 */
#include "exec/DetectFile.h"

#include "exec/CFileVersionInfo.h"
#include "exec/VersionApi.h"
#include "log/Format.h"
#include "sys/Wow64.h"

#include <windows.h>

namespace detection {

namespace {

// The path with its environment variables ("%SystemRoot%") replaced; as it is without any.
std::wstring expanded(const std::wstring& path)
{
    if (path.find(L'%') == std::wstring::npos) {
        return path;
    }
    // ExpandEnvironmentStringsW returns the length it needs, terminating NUL included. The buffer
    // starts at MAX_PATH and grows to that length when it is too short.
    std::wstring result(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ExpandEnvironmentStringsW(path.c_str(), &result[0], static_cast<DWORD>(result.size()));
        // A failed expansion falls back to the path as written.
        if (length == 0) {
            return path;
        }
        // The returned length counts the NUL, so a length up to the buffer's size means it fit.
        // For example, 20 returned for a 260-character buffer keeps 19 characters.
        if (length <= result.size()) {
            result.resize(length - 1);
            return result;
        }
        // Too short: the returned length is the size needed, so the call is made again with that
        // size.
        result.assign(length, L'\0');
    }
}

bool isNotFound(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_DRIVE ||
           error == ERROR_BAD_NETPATH || error == ERROR_BAD_NET_NAME;
}

Sighting versionSeen(const std::wstring& path)
{
    const std::wstring version = CFileVersionInfo(path).getFileVersion();
    if (version.empty()) {
        return Sighting::failed(L"the file has no version resource to compare", L"exists, without a version");
    }
    return Sighting::seen(version, {FoundValue::Type::Version, 0, version});
}

Sighting look(const std::wstring& path, bool withVersion)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        // Only the not-found errors make Missing. Any other error, such as access denied, makes
        // Failed, which leaves the condition undecidable.
        return isNotFound(error) ? Sighting::missing(L"no such file")
                                 : Sighting::failed(Format(L"the file cannot be looked at (Windows error %lu)",
                                                           static_cast<unsigned long>(error)));
    }
    const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (!withVersion) {
        return Sighting::seen(folder ? L"folder exists" : L"file exists");
    }
    // A folder with a comparison fails, but it keeps "folder exists" as what was found.
    return folder ? Sighting::failed(L"a folder has no version to compare", L"folder exists") : versionSeen(path);
}

}  // namespace

Sighting lookAtFile(const std::wstring& path, bool withVersion, bool realSystemFolder)
{
    const std::wstring full = expanded(path);
    // An unset variable stays in the text as written, so a leading '%' means the expansion left
    // it.
    if (full.empty() || full[0] == L'%') {
        return Sighting::failed(L"the path \"" + full + L"\" is not a full path: the environment variable is not set");
    }
    if (withVersion && realSystemFolder) {
        // Loaded before: with redirection off, the system folder would give the 64-bit library.
        VersionApi::loaded();
    }
    // Redirection stays off only while redirectionOff lives, which covers look and any version
    // read inside it.
    const Wow64::FileRedirectionOff redirectionOff(realSystemFolder);
    return look(full, withVersion);
}

}  // namespace detection
