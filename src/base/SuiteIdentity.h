#pragma once
#include <optional>
#include <string>

// Who a suite is: the GUID its setup file gives as suite_id in [Settings], or the default suite's
// when it gives none. Every name Setup leaves on the machine for a suite derives from it, so that
// suites built with the same Setup.exe live side by side: the entry in the list of installed
// programs, the application key, the permanent folder, the single-instance mutex, the marks that
// last until Windows restarts and the run-once entry.
class SuiteIdentity {
public:
    // The suite of every setup file without suite_id.
    SuiteIdentity();
    // A GUID in braces, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in either case; nothing for any
    // other text, spaces around it included.
    static std::optional<SuiteIdentity> parse(const std::wstring& text);

    // In braces and upper case: one suite, however its author wrote the GUID.
    const std::wstring& guid() const { return guid_; }
    bool isDefault() const;

    // Below HKEY_CURRENT_USER: the sequence's state and the language of the suite.
    std::wstring applicationKey() const;
    // Below HKEY_LOCAL_MACHINE: the suite's entry in the list of installed programs.
    std::wstring uninstallKey() const;
    // The permanent folder below the Windows Installer folder of `windowsDir`.
    std::wstring permanentFolderIn(const std::wstring& windowsDir) const;
    std::wstring mutexName() const { return guid_; }
    // Volatile keys below HKEY_CURRENT_USER: beside the suite's keys, not below them, so that the
    // final clean-up may remove those.
    std::wstring restartAskedKey() const;
    std::wstring stoppedBusyKey() const;
    // The run-once value of the program named `programName` (without ".exe"): that name for the
    // default suite, as it always was; the name and the GUID for any other.
    std::wstring runOnceValueName(const std::wstring& programName) const;

    bool operator==(const SuiteIdentity& other) const { return guid_ == other.guid_; }
    bool operator!=(const SuiteIdentity& other) const { return guid_ != other.guid_; }

    static const wchar_t* const kDefaultGuid;
    static const wchar_t* const kCompanyKey;  // below HKEY_CURRENT_USER: every suite's application key

private:
    explicit SuiteIdentity(std::wstring guid) : guid_(std::move(guid)) {}

    std::wstring guid_;
};

