// What became of each item: the record of failed items that a restart, a resume or an
// interruption never loses, the rerun of an installation's failed items, the end of a sequence
// that tells them instead of a success, and a stop before an item.
#include "sequencer/CStateHandler.h"

#include "log/CLog.h"
#include "log/Format.h"
#include "setupfile/CFileParser.h"
#include "ui/CDlgManager.h"

namespace {

const wchar_t* const kRun = L"CStateHandler::Run";
const wchar_t* const kFinished = L"CStateHandler::Finished";

}  // namespace

FailedItems& CStateHandler::failures()
{
    run_.failuresRead = true;
    return store_.failures();
}

void CStateHandler::saveFailures()
{
    store_.saveFailures();
}

void CStateHandler::deleteApplicationKeyKeepingFailures()
{
    run_.failuresRead = true;  // the failures kept stay part of the run's outcome
    store_.deleteApplicationKeyKeepingFailures();
}

void CStateHandler::forgetFailures(int state)
{
    const bool had = !failures().of(state).empty();
    failures().removeState(state);
    if (had) {
        saveFailures();
    }
}

bool CStateHandler::startRerunOfFailedItems(const wchar_t* fn)
{
    const std::vector<FailedItems::Entry> failed = failures().of(STATE_INSTALL);
    if (failed.empty()) {
        return false;
    }
    SETUP_LOGF(fn, L"The same version is installed and %d item(s) of its installation failed: running them "
                         L"again",
                         static_cast<int>(failed.size()));
    run_.rerunFailed = true;
    store_.setPosition(0);
    return true;
}

void CStateHandler::keepFailedItemsOnly()
{
    std::wstring numbers;
    for (auto item = eventsMap.begin(); item != eventsMap.end();) {
        if (failures().contains(STATE_INSTALL, item->first)) {
            numbers += Format(numbers.empty() ? L"%d" : L", %d", item->first);
            ++item;
        } else {
            item = eventsMap.erase(item);
        }
    }
    SETUP_LOGF(L"CStateHandler::SwitchState", L"Running again only the failed items of [Install]: %s", numbers.c_str());
}

std::wstring CStateHandler::itemName(int state, int item) const
{
    EventMap section;
    switch (state) {
    case STATE_INSTALL: section = fileParser->GetInstallMap(); break;
    case STATE_UNINSTALL: section = fileParser->GetUnInstallMap(); break;
    case STATE_REPAIR: section = fileParser->GetRepairMap(); break;
    default: break;
    }
    const ItemOptions options = ItemOptions::read(section, item);
    for (const std::wstring* value : {&options.name, &options.exec}) {
        if (!value->empty()) {
            return *value;
        }
    }
    return Format(L"%d", item);
}

bool CStateHandler::reportFailedItems(int state, unsigned headlineText)
{
    const std::vector<FailedItems::Entry> failed = failures().of(state);
    if (failed.empty()) {
        return false;
    }
    run_.itemsFailed = true;
    SETUP_LOGF(kFinished, L"ERROR: The sequence ended with %d failed item(s):", static_cast<int>(failed.size()));
    std::vector<std::wstring> names;
    for (const FailedItems::Entry& entry : failed) {
        names.push_back(itemName(state, entry.item));
        SETUP_LOGF(kFinished, L"ERROR: Item %d (%s) failed with exit code %u", entry.item,
                                    names.back().c_str(), static_cast<unsigned>(entry.code));
    }
    CDlgManager::getInstance().showFailedItemsDialog(headlineText, names, CLog::getInstance().fileName());
    return true;
}

bool CStateHandler::itemsFailedAtEnd() const
{
    const int state = run_.sectionState;
    const bool sequence = state == STATE_INSTALL || state == STATE_UNINSTALL || state == STATE_REPAIR;
    return run_.itemsFailed || (run_.failuresRead && sequence && !store_.record().failures.of(state).empty());
}

void CStateHandler::stopForBusyInstaller(int item, const std::wstring& name, DWORD result)
{
    SETUP_LOGF(kRun, L"Item %d (%s): Windows Installer is still busy (exit code %u) after %d retries; the run "
                           L"stops here, and the same command runs the item first",
                           item, name.c_str(), static_cast<unsigned>(result), sequencer::kBusyRetries);
    stopBeforeItem(item, RunEnding::InstallerBusy);
}

// The run stops before the item, which stays the next to run: the same command runs it first.
void CStateHandler::stopBeforeItem(int item, RunEnding ending)
{
    store_.setPosition(item);
    markItemJudged();
    store_.markStopped();
    closeSequenceDialog();
    run_.ending = ending;
    endRun(1);
}

void CStateHandler::stopForChangedFile(int item, const std::wstring& name, const std::wstring& file)
{
    SETUP_LOGF(kRun, L"ERROR: Item %d (%s): its file %s is not the one the suite's author sealed: nothing more "
                           L"runs; the same command from intact media runs the item first",
                           item, name.c_str(), file.c_str());
    store_.setPosition(item);
    markItemJudged();
    // No run-once entry: a later log-on would only start the refusal again. The same command is
    // what resumes, and it finds a restart that an earlier item asked for still pending.
    store_.deleteRunOnce();
    store_.markStopped();
    closeSequenceDialog();
    CDlgManager::getInstance().showSealRefusal({file}, run_.appName, true);
    run_.ending = RunEnding::SuiteChanged;
    endRun(1);
}
