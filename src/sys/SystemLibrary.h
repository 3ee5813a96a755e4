#pragma once
#include "base/ScopedHandle.h"

// One of Windows' libraries, loaded when the object is made and released with it, its functions
// taken by name. Never found by a search that could reach the program's or the current folder:
// a library of the system folder is loaded by its full path there; the common controls, which
// the program's manifest maps to version 6 in the side-by-side store, by their name once start-up
// has restricted the search to the system folder.
class SystemLibrary {
public:
    enum class Source {
        SystemFolder,  // the file of that name in the system folder
        Assembly,      // the name, as the program's activation context maps it
    };

    // Loads the library; a failure is logged with the Windows error code. `fileName` is kept, not
    // copied: a literal.
    explicit SystemLibrary(const wchar_t* fileName, Source source = Source::SystemFolder);
    SystemLibrary(const SystemLibrary&) = delete;
    SystemLibrary& operator=(const SystemLibrary&) = delete;

    bool loaded() const { return library_.valid(); }

    // The exported function of that name, as `Function`; null when the library is not loaded or
    // does not export it, with the Windows error code left in GetLastError() (and logged when the
    // function is missing: the failed load was logged already).
    template <typename Function>
    Function function(const char* name) const
    {
        return reinterpret_cast<Function>(reinterpret_cast<void*>(address(name)));
    }

private:
    FARPROC address(const char* name) const;

    const wchar_t* fileName_;
    UniqueLibrary library_;
    DWORD loadError_ = ERROR_SUCCESS;
};
