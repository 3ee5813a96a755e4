#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// What Setup leaves on the machine for a suite that its setup file names by suite_id, read the
// way support/SetupState.h reads the default suite's. The names are written out here from the
// GUID, as support/SetupKeys.h writes out the default suite's, so that a changed name in the
// product shows as a failing test:
//   HKEY_LOCAL_MACHINE  ...\CurrentVersion\Uninstall\<GUID>        the entry in the installed programs
//   HKEY_CURRENT_USER   Software\Brennik\<GUID>                    the application key
//   HKEY_CURRENT_USER   Software\<GUID>.RestartAsked, .StoppedBusy the volatile marks
//   either hive         ...\CurrentVersion\RunOnce, "Setup <GUID>" the run-once value
//   %WINDIR%\Installer\<GUID>                                      the permanent folder
// Values under HKEY_LOCAL_MACHINE\Software are read in this program's own registry view, which is
// the view of a Setup.exe of the same build.
class SuiteTraces {
public:
    // `guid` as Setup writes it: in braces, upper case.
    explicit SuiteTraces(std::wstring guid);

    const std::wstring& guid() const { return guid_; }
    std::wstring entryKey() const;
    std::wstring applicationKey() const;
    std::wstring runValueName() const;
    std::wstring permanentFolder() const;  // without a final backslash
    // The command the run-once value starts by default: "<permanent folder>\Setup.exe" /startup.
    std::wstring runCommand() const;

    // The suite is in the list of installed programs: its entry has a name.
    bool listed() const;
    bool entryKeyExists() const;
    std::wstring entryText(const wchar_t* name) const;
    bool applicationKeyExists() const;
    std::optional<DWORD> number(const wchar_t* name) const;
    // The run-once command, under HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER.
    std::optional<std::wstring> runValue() const;
    bool restartMarked() const;
    bool permanentFolderExists() const;
    // The names of the files in the permanent folder, sorted.
    std::vector<std::wstring> permanentFiles() const;
    std::string permanentFileBytes(const std::wstring& name) const;
    // How many pending file operations name the permanent folder.
    size_t pendingOperations() const;

    // Everything above as lines "<where>: <name> = <value>" (files with their size and a checksum of
    // their bytes), to compare a suite before and after something that should not touch it.
    std::vector<std::wstring> snapshot() const;

    // Removes every trace: both hives and both registry views, the marks, the permanent folder
    // and the pending file operations on it.
    void clean() const;

private:
    std::wstring guid_;
};
