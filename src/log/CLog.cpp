/*
 * Implements the process-wide log: getInstance creates it disabled, then configures it from the
 * installed settings provider; configure opens either a fresh numbered file or one by name and
 * switches writing on. Every write goes through one mutex as one flushed line; once the
 * process-wide instance is destroyed, finished_ makes later callers get a discarding object.
 */
#include "log/CLog.h"

#include "log/Format.h"
#include "base/FullPath.h"
#include "base/TextCase.h"

#include <fcntl.h>
#include <io.h>

#include <memory>

CLog* CLog::instance_ = nullptr;
// Set once the process-wide log is destroyed, so calls during static destruction do not create a
// new one.
bool CLog::finished_ = false;

namespace {

std::unique_ptr<CLog>& holder()
{
    static std::unique_ptr<CLog> log;
    return log;
}

CLog::SettingsProvider& provider()
{
    static CLog::SettingsProvider installed = nullptr;
    return installed;
}

// The name with "-<n>" before its extension.
std::wstring numbered(const std::wstring& name, int n)
{
    // For example setup.log with n 3 gives setup-3.log; a dot before the last separator, as in
    // C:\a.b\log, is ignored and the number goes at the end: C:\a.b\log-2.
    if (n == 1) {
        return name;
    }
    const size_t slash = name.find_last_of(L"\\/");
    const size_t dot = name.rfind(L'.');
    const size_t at = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash) ? dot : name.size();
    return name.substr(0, at) + Format(L"-%d", n) + name.substr(at);
}

// Creates the file anew: an existing file or link of that name is never opened.
std::FILE* openNewFile(const std::wstring& name, std::wstring& created)
{
    for (int n = 1; n <= 100 && !name.empty(); ++n) {
        const std::wstring candidate = numbered(name, n);
        // CREATE_NEW fails on an existing name, which moves on to the next number; any other
        // error, or 100 taken names, gives null.
        HANDLE file = CreateFileW(candidate.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS) {
                continue;
            }
            return nullptr;
        }
        const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_APPEND | _O_TEXT);
        std::FILE* stream = descriptor != -1 ? _fdopen(descriptor, "a") : nullptr;
        if (stream == nullptr) {
            // Once _open_osfhandle succeeds the descriptor owns the handle, so only the descriptor
            // is closed; otherwise the raw handle is.
            descriptor != -1 ? static_cast<void>(_close(descriptor)) : static_cast<void>(CloseHandle(file));
            return nullptr;
        }
        created = candidate;
        return stream;
    }
    return nullptr;
}

}  // namespace

void CLog::setSettingsProvider(SettingsProvider settings)
{
    provider() = settings;
}

CLog& CLog::getInstance()
{
    if (instance_ == nullptr) {
        if (finished_) {
            // Objects that outlive the log at process end write nowhere.
            static CLog discarded;
            return discarded;
        }
        // The object exists, disabled, while the settings are read (the setup file is parsed):
        // the parser's own log calls reach it and are dropped.
        holder().reset(new CLog());
        // instance_ is set before the provider runs, so a log call made while the settings are
        // read finds this object instead of creating another.
        instance_ = holder().get();
        if (provider() != nullptr) {
            instance_->configure(provider()());
        }
    }
    return *instance_;
}

CLog::CLog(const LogSettings& settings)
{
    configure(settings);
}

void CLog::configure(const LogSettings& settings)
{
    if (!textcase::isTrue(settings.enabled)) {
        return;
    }
    const bool append = textcase::isTrue(settings.append);
    std::wstring opened = settings.fileName;
    if (settings.newFile) {
        logFile_ = openNewFile(settings.fileName, opened);
    } else {
        const AnsiText name = Narrow(settings.fileName, entryCodePage());
        // An empty name, or one whose conversion produced only the terminator, opens no file.
        if (name.front() != '\0') {
            logFile_ = std::fopen(name.data(), append ? "a" : "w");
        }
    }
    if (logFile_ != nullptr) {
        fileName_ = FullPath(opened);
    }
    // Logging is switched on even when no file opened: entries are then formatted and dropped, and
    // fileName_ stays empty.
    enabled_ = true;
    write(L"CLog::CLog", __LINE__, L"Singleton Class Created, Logging enabled");
}

CLog::~CLog()
{
    if (enabled_) {
        write(L"CLog::~CLog", __LINE__, L"Destroying Singleton Class. Trying to close Logfile");
        // The last line comes after the closing message and before the file closes, so it ends the
        // file.
        if (!lastLine_.second.empty()) {
            write(lastLine_.first, __LINE__, lastLine_.second);
        }
    }
    if (logFile_ != nullptr) {
        std::fclose(logFile_);
        logFile_ = nullptr;
    }
    // Only the process-wide instance marks the log finished; other objects do not.
    if (instance_ == this) {
        instance_ = nullptr;
        finished_ = true;
    }
}

bool CLog::write(const std::wstring& functionName, int line, const std::wstring& message)
{
    if (!enabled_) {
        return true;
    }
    std::lock_guard<std::mutex> lock(entryLock_);
    return writeEntry(functionName, line, message);
}

bool CLog::write(const wchar_t* functionName, int line, const wchar_t* message)
{
    return !enabled_ || write(std::wstring(functionName), line, std::wstring(message));
}

bool CLog::write(const wchar_t* functionName, int line, const std::wstring& message)
{
    return !enabled_ || write(std::wstring(functionName), line, message);
}

bool CLog::writef(const wchar_t* functionName, int line, const wchar_t* format, ...)
{
    if (!enabled_) {
        return true;
    }
    va_list values;
    va_start(values, format);
    const std::wstring message = FormatList(format, values);
    va_end(values);
    return write(std::wstring(functionName), line, message);
}

bool CLog::writeEntry(const std::wstring& functionName, int line, const std::wstring& message)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    const std::wstring entry =
        formatEntry(now, functionName, line, GetCurrentProcessId(), GetCurrentThreadId(), message);
    AnsiText bytes = Narrow(entry, entryCodePage());
    // Narrow yields the bytes with a terminator; a single byte for a non-empty entry means nothing
    // was converted.
    if (bytes.size() == 1 && !entry.empty()) {
        return false;  // the conversion failed
    }
    bytes.back() = '\n';  // in place of the terminator; text mode: the runtime writes CR LF
    if (logFile_ != nullptr) {
        std::fwrite(bytes.data(), 1, bytes.size(), logFile_);
        std::fflush(logFile_);
    }
    return true;
}

std::wstring CLog::formatEntry(const SYSTEMTIME& time, const std::wstring& functionName, int line,
                               unsigned long processId, unsigned long threadId, const std::wstring& message)
{
    std::wstring entry = Format(L"%d%02d%02d %02d:%02d:%02d.%03d ", time.wYear, time.wMonth, time.wDay,
                                time.wHour, time.wMinute, time.wSecond, time.wMilliseconds);
    entry += functionName;
    // Names shorter than 40 characters are padded to 40: a 25-character name gets 15 spaces;
    // longer names stay whole.
    if (functionName.size() < 40) {
        entry.append(40 - functionName.size(), L' ');
    }
    entry += Format(L" (L:%d) [%d][%d] ", line, static_cast<int>(processId), static_cast<int>(threadId));
    entry += message;
    return entry;
}

unsigned CLog::entryCodePage()
{
    const DWORD version = GetVersion();
    // GetVersion's top bit is clear on NT and its low byte is the major version, so NT 5 and later
    // use the thread's code page, everything else CP_ACP.
    const bool nt = (version & 0x80000000u) == 0;
    const DWORD major = version & 0xFFu;
    return (nt && major >= 5) ? CP_THREAD_ACP : CP_ACP;
}
