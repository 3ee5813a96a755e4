#pragma once
#include <windows.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

// What decides whether and where the log is written.
struct LogSettings {
    std::wstring enabled;   // "log_enabled": "TRUE" in any case switches logging on
    std::wstring append;    // "log_append": "TRUE" in any case appends
    std::wstring fileName;  // "log_filename"
    // A file of Setup's own choosing in a folder others may write to: the log is a new file,
    // never one that stands there already nor what a link of that name points to. When the name
    // is taken, "-2", "-3" ... are tried before its extension.
    bool newFile = false;
};

// The process-wide trace file. One line per write, flushed at once, in the ANSI code page.
class CLog {
public:
    // The process-wide log, created on the first call with the settings of the provider.
    static CLog& getInstance();
    // Where the process-wide log takes its settings from when it is created: start-up installs
    // it before anything logs. Without one the log stays off.
    using SettingsProvider = LogSettings (*)();
    static void setSettingsProvider(SettingsProvider settings);

    // A log that discards every entry until configure() switches it on.
    CLog() = default;
    // Logging as the given settings say (tests use it directly).
    explicit CLog(const LogSettings& settings);
    virtual ~CLog();
    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;

    bool write(const std::wstring& functionName, int line, const std::wstring& message);
    // The same for names and messages that are literals: nothing is made at the caller's, where
    // hundreds of entries are written from, and nothing at all while the log is off.
    bool write(const wchar_t* functionName, int line, const wchar_t* message);
    bool write(const wchar_t* functionName, int line, const std::wstring& message);
    // A message with values, formatted printf-style here (as Format does) rather than at each caller.
    bool writef(const wchar_t* functionName, int line, const wchar_t* format, ...);

    bool isEnabled() const { return enabled_; }
    // The full path of the file the log is written to; empty when it writes to none.
    const std::wstring& fileName() const { return fileName_; }
    // An entry written after every other, when the log closes (the outcome a deployment tool reads).
    void setLastLine(const std::wstring& functionName, const std::wstring& message)
    {
        lastLine_ = {functionName, message};
    }

    // The line (without its end) as it stands in the file before the ANSI conversion.
    static std::wstring formatEntry(const SYSTEMTIME& time, const std::wstring& functionName, int line,
                                    unsigned long processId, unsigned long threadId,
                                    const std::wstring& message);
    // The code page entries are converted to: the thread's on Windows 2000 and later.
    static unsigned entryCodePage();

private:
    void configure(const LogSettings& settings);
    bool writeEntry(const std::wstring& functionName, int line, const std::wstring& message);

    static CLog* instance_;
    static bool finished_;

    FILE* logFile_ = nullptr;
    std::wstring fileName_;
    bool enabled_ = false;
    std::mutex entryLock_;
    std::pair<std::wstring, std::wstring> lastLine_;
};

#define SETUP_LOG(functionName, message) CLog::getInstance().write((functionName), __LINE__, (message))
// SETUP_LOG of a message formatted from `format` and its values.
#define SETUP_LOGF(functionName, ...) CLog::getInstance().writef((functionName), __LINE__, __VA_ARGS__)
