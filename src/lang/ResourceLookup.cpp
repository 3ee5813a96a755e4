/*
 * Wraps the Win32 resource calls: a library is mapped as data only, and lookups return the
 * resource's bytes and size, or an empty Data when any step fails.
 */
#include "lang/ResourceLookup.h"

namespace ResourceLookup {

namespace {

Data load(HMODULE module, HRSRC info)
{
    if (info == nullptr) {
        return Data();
    }
    HGLOBAL loaded = LoadResource(module, info);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) {
        return Data();
    }
    return Data{bytes, SizeofResource(module, info)};
}

}  // namespace

HMODULE loadResourcesOnly(const wchar_t* path)
{
    // Windows before Vista knows only the data-file flag, which runs no code either.
    HMODULE module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE | LOAD_LIBRARY_AS_DATAFILE);
    // Only an invalid-parameter refusal retries with the older flag; other errors are returned as
    // they are.
    if (module == nullptr && GetLastError() == ERROR_INVALID_PARAMETER) {
        module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }
    return module;
}

Data find(HMODULE module, LPCWSTR type, LPCWSTR name, LANGID language)
{
    if (module == nullptr) {
        return Data();
    }
    HRSRC info = FindResourceExW(module, type, name, language);
    const LANGID neutral = MAKELANGID(PRIMARYLANGID(language), SUBLANG_NEUTRAL);
    // Skipped when the language is already neutral, so the same lookup is not run twice.
    if (info == nullptr && neutral != language) {
        info = FindResourceExW(module, type, name, neutral);
    }
    return load(module, info);
}

Data findAnyLanguage(HMODULE module, LPCWSTR type, LPCWSTR name)
{
    // FindResourceW takes the name before the type, the reverse of FindResourceExW.
    return module != nullptr ? load(module, FindResourceW(module, name, type)) : Data();
}

}  // namespace ResourceLookup
