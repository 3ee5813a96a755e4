// The product's log as a test sees it.
//
// A test program switches the log on through its own setup file, "<test program>.ini" beside it:
// every test program is linked with the start-up providers (link/StartupProviders.cpp), so the
// log takes its settings from that file when it is created, which must come after the file is
// written and before anything logs. The log file lies in the prefix's Windows folder: the setup
// file says the same in every prefix (they share the folder of the test programs) and each prefix
// still gets a log of its own.
//
// A TestLog object reads the entries written after its creation; wholeFile() reads another
// program's log from its beginning.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

class TestLog {
public:
    struct Entry {
        std::wstring function;
        std::wstring message;
        int line = 0;
    };

    // Writes the setup file: [Settings] with the log settings, then `settings` ("name=value" lines,
    // each ending in CR LF) for a test program that needs more of its setup file. Written only when
    // it says something else, and replaced whole, so that a test program of the other prefix never
    // reads it half written.
    static void writeSetupFile(const std::wstring& settings = L"");
    // Writes the setup file and creates the log; whether the log is on.
    static bool enable(const std::wstring& settings = L"");
    static bool enabled();
    // This program's log file.
    static std::wstring path();

    // The entry of a log line "<date> <time> <function, 40 wide> (L:<n>) [pid][tid] <message>";
    // empty when the line is not an entry.
    static Entry entryOf(const std::wstring& line);

    // This program's log, from its present end on.
    TestLog();
    // Another log, from its first line on.
    static TestLog wholeFile(const std::wstring& path);

    // One entry for every line written since the mark.
    std::vector<Entry> entries() const;
    // The messages written since the mark by `function` (by any function when empty), in order.
    std::vector<std::wstring> messages(const std::wstring& function = L"") const;
    bool contains(const std::wstring& message, const std::wstring& function = L"") const;
    // How many of those messages start with `prefix`.
    size_t count(const std::wstring& prefix, const std::wstring& function = L"") const;
    // What follows `prefix` in those messages that start with it, in order.
    std::vector<std::wstring> after(const std::wstring& prefix, const std::wstring& function = L"") const;

private:
    TestLog(std::wstring path, size_t mark);
    // The lines written since the mark.
    std::vector<std::wstring> lines() const;

    std::wstring path_;
    size_t mark_ = 0;
};
