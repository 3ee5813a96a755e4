#pragma once
#include "base/RunSwitches.h"
#include "ui/CDownloadDialog.h"
#include "ui/CInstallFinishDialog.h"
#include "ui/CProgressDialog.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The owner of Setup's dialogs: the three progress dialogs, the download's window and the finish
// dialog. It asks every question and tells every outcome of a sequence through localised message
// boxes, logs the answer and turns it into a bool. While a box is up, the bar of the main progress
// dialog is frozen.
class CDlgManager {
public:
    // Shows one message box: text, caption, type -> the button pressed (0 when it failed).
    using MessageBoxFunction = std::function<int(const std::wstring& text, const std::wstring& caption, UINT type)>;

    // The process-wide manager, created on the first call and never destroyed.
    static CDlgManager& getInstance();

    // A manager of its own (the process-wide one comes from getInstance).
    CDlgManager();
    CDlgManager(const CDlgManager&) = delete;
    CDlgManager& operator=(const CDlgManager&) = delete;

    bool showInstallFinishedDialog();
    bool showFinishedDialog(const std::wstring& text);
    bool showUnInstallationDialog();
    bool showDisconnectDeviceDialog();
    bool showOverInstallationDialog();
    bool showNotEnoughDiscSpaceDialog(const std::wstring& strDisc);
    bool showMissingDependenciesDialog(const std::wstring& strDependencies);
    bool showBRRepairDialog();
    bool showInterruptedDialog();
    // The end of a sequence some of whose items failed, in place of the success message: the
    // headline (text 171 or 173), the failed items one per line, and where the log is (text 174;
    // left out when there is no log file).
    bool showFailedItemsDialog(unsigned headlineText, const std::vector<std::wstring>& items,
                               const std::wstring& logFile);
    // Whether to restart Windows now (text 159, under `caption`): true for Yes.
    bool showRestartDialog(const std::wstring& caption);
    // Tells the user why the run cannot go on (texts 138, 160, 161, under `caption`). The refusal
    // of an older version keeps left-to-right reading in every language.
    void showRefusalDialog(unsigned textId, const std::wstring& caption, bool readingDirection = true);
    // Tells that the suite's files were changed after its author sealed them (text 172) and names
    // them, under `caption`. With `localised` false the resource library is not touched (it may be
    // the changed file): the text is Setup's own English one.
    void showSealRefusal(const std::vector<std::wstring>& files, const std::wstring& caption, bool localised);
    // Tells, in Setup's own English, that the setup file is faulty (`message` says how).
    void showSetupFileRefusal(const std::wstring& message, const std::wstring& caption);

    // Shows the download's window for the item (nothing under /quiet); `caption` is the suite's name.
    void beginDownload(const std::wstring& caption, const std::wstring& itemName);
    // Updates it: `total` 0 when unknown. False once the person pressed Cancel (or closed the
    // window). Called from the thread that began the download, up to about 10 times a second: it
    // hands the numbers to the window's thread and returns at once.
    bool showDownloadProgress(unsigned long long done, unsigned long long total, unsigned long long bytesPerSecond);
    // Closes the window at once.
    void endDownload();

    // An unattended run: every question gets its fixed answer and every message is logged, without
    // a window (Yes and OK; the restart question Yes unless `noRestart`); no finish dialog; and in
    // a quiet run no progress dialog either.
    void setAttendance(Attendance attendance, bool noRestart);

    // The dialogs it owns, each made when first asked for (a run makes only those it shows); null
    // when one could not be made, or none is to be shown.
    CProgressDialog* getProgressDialog() { return shows(progressDialog_); }
    CProgressDialog* getItemProgressDialog() { return shows(itemProgressDialog_); }
    CProgressDialog* getRollBackProgressDialog() { return shows(rollBackProgressDialog_); }
    CInstallFinishDialog* getInstallFinishDialog();

    // Replaces MessageBoxW (with no owner window), so that tests can watch every box.
    void setMessageBoxFunction(MessageBoxFunction function) { messageBox_ = std::move(function); }
    // Shows the finish dialog: its status (IDOK for Finish). The dialog itself unless replaced.
    using FinishDialogFunction = std::function<INT_PTR()>;
    void setFinishDialogFunction(FinishDialogFunction function) { finishDialog_ = std::move(function); }

private:
    enum class Thaw { OnAnswer, Never };

    bool unattended() const { return attendance_ != Attendance::Interactive; }
    // The dialog, made on the first call; none in a quiet run.
    CProgressDialog* shows(std::unique_ptr<CProgressDialog>& dialog);
    // The dialog, made on the first call (the bar is frozen and thawed in every run).
    static CProgressDialog* made(std::unique_ptr<CProgressDialog>& dialog);
    // Logs the question's fixed answer (or the message not shown) and gives `answer`.
    bool answerUnattended(const wchar_t* fn, const std::wstring& operation, bool answer,
                          const std::wstring& message = std::wstring()) const;

    int showBox(const std::wstring& text, UINT buttonsAndIcon);
    int showBox(const std::wstring& text, const std::wstring& caption, UINT type);
    // An OK message: logs the answer, thaws the bar when asked to, true on OK.
    bool answeredOk(const wchar_t* fn, const std::wstring& operation, int answer, const wchar_t* okEnding, Thaw thaw);
    // A Yes/No question: logs the answer, thaws the bar on Yes or No; nothing when the box failed.
    std::optional<bool> answeredYesNo(const wchar_t* fn, const std::wstring& operation, int answer);
    void freeze();
    void unfreeze();

    bool overinstallationDlgShown_ = false;
    bool overinstallationAccepted_ = false;
    bool uninstallDlgShown_ = false;
    std::unique_ptr<CProgressDialog> progressDialog_;
    std::unique_ptr<CProgressDialog> itemProgressDialog_;
    std::unique_ptr<CProgressDialog> rollBackProgressDialog_;
    std::unique_ptr<CDownloadDialog> downloadDialog_;
    std::unique_ptr<CInstallFinishDialog> installFinishDialog_;
    MessageBoxFunction messageBox_;
    FinishDialogFunction finishDialog_;
    Attendance attendance_ = Attendance::Interactive;
    bool noRestart_ = false;
};
