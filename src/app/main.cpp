#include "app/CSetupApp.h"
#include "app/StartupProviders.h"
#include "log/CLog.h"
#include "sys/DllSearch.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

namespace {

// Last resort: whatever escaped start-up is logged, and the run ends with exit code 1.
void logEscapedFailure(const char* what)
{
    try {
        std::wstring line = L"ERROR: Unknown exception caught!";
        if (what != nullptr && *what != '\0') {
            line += L" " + std::wstring(what, what + std::strlen(what));
        }
        SETUP_LOG(L"wWinMain", line);
    } catch (...) {
        // Nothing more can be told: the exit code says it.
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // Setup runs elevated from wherever it was downloaded to: before anything else, no library is
    // looked for beside it or in the current folder any more. The libraries it is linked with are
    // known DLLs, which Windows takes from the system folder alone.
    InstallStartupProviders();  // before anything logs; it loads nothing
    DllSearch::restrictToSystemFolder();
    try {
        CSetupApp app;
        app.InitInstance();
        // No main window: the program ends as soon as start-up returns.
        return app.ExitInstance();
    } catch (const std::exception& error) {
        logEscapedFailure(error.what());
    } catch (...) {
        logEscapedFailure(nullptr);
    }
    return 1;
}

// The default terminate handler prints demangled type names and drags the whole demangler
// into the program; a bootstrapper that users download has no console to print to anyway.
namespace __gnu_cxx {
void __verbose_terminate_handler()
{
    std::abort();
}
}  // namespace __gnu_cxx

// The library's own error reports build their messages in reference-counted strings and pull in
// a second string implementation (~50 KB). Setup throws the same errors as plain exceptions with a
// fixed text: every handler catches them through std::exception or "...", never by their types.
namespace {

class LibraryError : public std::exception {
public:
    explicit LibraryError(const char* what) : what_(what) {}
    const char* what() const noexcept override { return what_; }

private:
    const char* what_;
};

}  // namespace

namespace std {
void __throw_bad_alloc()
{
    throw std::bad_alloc();
}
void __throw_bad_array_new_length()
{
    throw std::bad_array_new_length();
}
void __throw_length_error(const char* what)
{
    throw LibraryError(what);
}
void __throw_logic_error(const char* what)
{
    throw LibraryError(what);
}
void __throw_out_of_range_fmt(const char* what, ...)
{
    throw LibraryError(what);
}
void __throw_system_error(int)
{
    throw LibraryError("system error");
}
}  // namespace std
