#pragma once
#include "base/SuiteIdentity.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// Everything Setup keeps in the registry. Each operation opens the keys it needs, does one job,
// logs it and turns every registry failure into its result; no failure leaves this class.
class CRegistryUtils {
public:
    static CRegistryUtils& getInstance();
    // Ends the process-wide object; the sequencer does this when it is destroyed.
    static void destroyInstance();

    virtual ~CRegistryUtils();
    CRegistryUtils(const CRegistryUtils&) = delete;
    CRegistryUtils& operator=(const CRegistryUtils&) = delete;

    // The suite whose keys, entry, marks and run-once entry these are (the default suite's until
    // Setup has read the suite's identity). Kept for the process: an object made again after the
    // sequencer ended the first one serves the same suite.
    void useSuite(const SuiteIdentity& suite) { processSuite() = suite; }
    const SuiteIdentity& suite() const { return processSuite(); }

    // State values of the application key (HKEY_CURRENT_USER).
    bool SetStateValue(int state);
    int GetStateValue();
    bool SetInternalStateValue(int state);
    int GetInternalStateValue();
    bool SetPendingRebootValue(int state);
    int GetPendingRebootValue();
    bool SetPendingRebootSuppressedValue(int state);
    int GetPendingRebootSuppressedValue();
    bool setProgressDlgState(int state);
    int getProgressDlgState();
    bool SetCurrDirValue(const std::wstring& dir);
    std::wstring GetCurrDirValue();
    bool DeleteApplicationKey();
    // The item of section `state` that was started and whose result is not judged yet
    // ("ItemStarted", kept until the judgement): a run ended in between runs it again.
    bool SetStartedItemValue(int state, int item);
    // False when no item is recorded (the value is not created by the look).
    bool GetStartedItemValue(int& state, int& item);
    bool DeleteStartedItemValue();
    // A mark that lives until Windows restarts (a volatile key): a restart was asked for.
    bool SetRestartAskedMark();
    bool RestartAskedMarkExists();
    bool DeleteRestartAskedMark();
    // A mark that lives until Windows restarts: the run stopped because Windows Installer was busy.
    bool SetStoppedBusyMark();
    bool StoppedBusyMarkExists();
    // Whether the mark was there; it is removed.
    bool TakeStoppedBusyMark();
    // The items that failed and have not succeeded since ("FailedItems"; removed when empty).
    bool SetFailedItemsValue(const std::wstring& record);
    std::wstring GetFailedItemsValue();
    // The installation runs only its failed items again ("RerunFailedItems").
    bool SetRerunFailedItemsValue(bool rerun);
    bool GetRerunFailedItemsValue();

    // The run-once entry. SetRunValue() writes the command that resumes this run (given back in
    // `written`), unless the entry holds it already as far as the caller knows (`standing`: what
    // the caller last wrote or read there, nothing after it was removed).
    bool SetRunValue(std::wstring* written = nullptr, const std::optional<std::wstring>& standing = std::nullopt);
    bool SetRunValue(const std::wstring& commandLine);
    bool GetRunValue(std::wstring& commandLine);
    bool DeleteRunValue();

    // The suite's entry in the list of installed programs, and other programs' entries.
    bool WriteUnInstallValue(const std::wstring& strName, const std::wstring& strVersion,
                             const std::wstring& strUpgrade, const std::wstring& strArgs, DWORD dwSize);
    bool DeleteUnInstallValue();
    bool GetUnInstallValue(std::wstring& uninstallString);
    std::wstring GetInstallLocationValue();
    std::wstring GetDisplayVersionValue(const std::wstring& productKey);
    std::wstring GetSZValue(const std::wstring& keyPath, const std::wstring& valueName);
    bool SZValueExists(const std::wstring& valueName, const std::wstring& keyPath);

    // Pending file renames and the machine-wide environment.
    int GetCurrentControlSetNr();
    std::wstring AssembleCurrentControlSetString(DWORD controlSet);
    int ReadRegMultiKey(const std::wstring& valueName, HKEY root, const std::wstring& subKey,
                        std::vector<std::wstring>& strings);
    bool GetPendingFileRenames(const std::wstring& exceptionList);
    bool SetEnvironmentVariableForAll(const std::wstring& name, const std::wstring& value);

    // The suite key.
    bool SetREG_SZ(const std::wstring& name, const std::wstring& value);
    WORD GetCurrTolvaneLanguageId();
    // The suite key is shared by the suites that write their version there: this suite is
    // recorded as one of its users. The removal's clean-up takes it off the record and leaves the
    // key's values while others remain: the number of other users, -1 when it cannot be read.
    bool AddSuiteKeyUser();
    int ReleaseSuiteKey();

    // The final clean-up.
    int QuerySubKeyCnt(const std::wstring& subKey, HKEY root);
    bool DeleteTolvaneVersion();
    bool DeleteProgressDlgState();
    bool DeletePendingRebootKeys();
    bool DeleteVELCTolvaneRoot();
    bool DeleteVELCRoot();
    bool DeleteBrennikRoot();
    bool DeleteRegKeys();

private:
    CRegistryUtils();
    static SuiteIdentity& processSuite();
};
