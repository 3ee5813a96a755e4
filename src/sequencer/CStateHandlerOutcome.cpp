// What became of each item: the busy Windows Installer waited for, the record of failed items that
// a restart, a resume or an interruption never loses, the rerun of an installation's failed items,
// and the end of a sequence that tells them instead of a success.
#include "sequencer/CStateHandler.h"

#include "base/FullPath.h"
#include "base/RunSwitches.h"
#include "base/TextCase.h"
#include "exec/CCommandExecuter.h"
#include "log/CLog.h"
#include "log/Format.h"
#include "registry/CRegistryUtils.h"
#include "setupfile/CFileParser.h"
#include "sys/SealGuard.h"
#include "ui/CDlgManager.h"

namespace {

const wchar_t* const kRun = L"CStateHandler::Run";
const wchar_t* const kFinished = L"CStateHandler::Finished";

const wchar_t* busyReason(DWORD result)
{
    return result == ERROR_INSTALL_SERVICE_FAILURE ? L"the Windows Installer service could not be accessed"
                                                   : L"another installation is in progress";
}

}  // namespace

FailedItems& CStateHandler::failures()
{
    run_.failuresRead = true;
    return store_.failures();
}

void CStateHandler::saveFailures()
{
    store_.saveFailures(failures());
}

void CStateHandler::deleteApplicationKeyKeepingFailures()
{
    const FailedItems kept = failures();
    store_.deleteApplicationKey();
    if (!kept.empty()) {
        store_.saveFailures(kept);
    }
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
    SETUP_LOG(fn, Format(L"The same version is installed and %d item(s) of its installation failed: running them "
                         L"again",
                         static_cast<int>(failed.size())));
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
    SETUP_LOG(L"CStateHandler::SwitchState", L"Running again only the failed items of [Install]: " + numbers);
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
    SETUP_LOG(kFinished, Format(L"ERROR: The sequence ended with %d failed item(s):", static_cast<int>(failed.size())));
    std::vector<std::wstring> names;
    for (const FailedItems::Entry& entry : failed) {
        names.push_back(itemName(state, entry.item));
        SETUP_LOG(kFinished, Format(L"ERROR: Item %d (%s) failed with exit code %u", entry.item,
                                    names.back().c_str(), static_cast<unsigned>(entry.code)));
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

sequencer::ItemFacts CStateHandler::itemFacts(const ItemOptions& options, int item) const
{
    sequencer::ItemFacts facts;
    facts.vital = options.vital;
    facts.successCodes = options.successCodes;
    for (const std::wstring& piece : facts.successCodes.unreadable) {
        SETUP_LOG(kRun, Format(L"WARNING: success_codes_%d: \"%s\" is no exit code and is ignored", item,
                               piece.c_str()));
    }
    facts.reboot = options.reboot;
    // A rerun of failed items finds the suite installed: its failure is told, not rolled back.
    facts.installing = run_.sectionState == STATE_INSTALL && !run_.rerunFailed;
    facts.removing = run_.sectionState == STATE_UNINSTALL;
    facts.attended = !ProcessSwitches().unattended();
    facts.busyRetriesLeft = sequencer::kBusyRetries;
    facts.lastItem = std::next(mapIter) == eventsMap.end();
    return facts;
}

sequencer::ItemStep CStateHandler::executeWithRetries(ItemOptions& fa, CCommandExecuter& executer, int item)
{
    sequencer::ItemFacts facts = itemFacts(fa, item);
    // The file that runs is the copy in the permanent folder, named by its full path, and is held
    // unchanged until the item ends.
    const std::wstring copy = copiedItemFile(fa.exec);
    const std::wstring file = copy.empty() ? fa.exec : copy;
    const std::vector<SealGuard::ItemFile> held = checkItemFiles(item, fa.name);
    for (;;) {
        const DWORD result = executer.Execute(file, fa.waitText, fa.modeText, fa.args, fa.check, fa.upgrade,
                                              fa.fromVersion, fa.toVersion);
        facts.restartSuppressed = store_.record().restartSuppressed == STATE_PENDING_REBOOT_SUPPRESSED;
        const sequencer::ItemStep step = sequencer::stepFor(result, facts);
        if (step.next != sequencer::ItemNext::Retry) {
            return step;
        }
        const int retry = sequencer::kBusyRetries - facts.busyRetriesLeft + 1;
        SETUP_LOG(kRun, Format(L"Item %d (%s) ended with exit code %u: %s; starting it again in %u seconds (retry %d "
                               L"of %d)",
                               item, fa.name.c_str(), static_cast<unsigned>(result), busyReason(result),
                               static_cast<unsigned>(step.waitMs / 1000), retry, sequencer::kBusyRetries));
        Sleep(step.waitMs);
        --facts.busyRetriesLeft;
    }
}

// Every file the item takes from the suite (its program or package, the transforms and patches of
// its arguments) is checked against the seal right before it starts, and held unchanged until it
// ends; one that is not what the author sealed stops the run before the item.
std::vector<SealGuard::ItemFile> CStateHandler::checkItemFiles(int item, const std::wstring& name)
{
    std::vector<SealGuard::ItemFile> held;
    for (const std::wstring& exec : itemFiles(item)) {
        const std::wstring copy = copiedItemFile(exec);
        SealGuard::ItemFile sealed =
            SealGuard::process().checkItem(exec, FullPath(copy.empty() ? exec : copy), !copy.empty());
        for (const std::wstring& line : sealed.lines) {
            SETUP_LOG(kRun, line);
        }
        if (!sealed.allowed) {
            stopForChangedFile(item, name, exec);
        }
        held.push_back(std::move(sealed));
    }
    return held;
}

void CStateHandler::noteResult(int item, const std::wstring& name, const sequencer::ItemStep& step)
{
    using sequencer::ItemVerdict;
    const unsigned code = static_cast<unsigned>(step.result);
    if (step.verdict == ItemVerdict::Failed) {
        SETUP_LOG(kRun, Format(step.rollsBack ? L"ERROR: Item %d (%s) failed with exit code %u; the item is vital, the "
                                                L"installation is rolled back"
                                              : L"ERROR: Item %d (%s) failed with exit code %u; the sequence goes on",
                               item, name.c_str(), code));
        const std::wstring meaning = sequencer::installerErrorText(step.result);
        if (!meaning.empty()) {
            SETUP_LOG(kRun, Format(L"Exit code %u: %s", code, meaning.c_str()));
        }
    } else if (step.successCode) {
        SETUP_LOG(kRun, Format(L"Item %d (%s) ended with exit code %u, one of its success codes", item, name.c_str(),
                               code));
    } else if (step.verdict == ItemVerdict::NothingToRemove) {
        SETUP_LOG(kRun, Format(L"Item %d (%s): nothing of it is installed, nothing to remove", item, name.c_str()));
    }
    if (sequencer::applyRecordChange(failures(), run_.sectionState, item, step)) {
        if (step.verdict != ItemVerdict::Failed) {
            SETUP_LOG(kRun, Format(L"Item %d (%s) succeeded and is no longer recorded as failed", item, name.c_str()));
        }
        saveFailures();
    }
}

void CStateHandler::stopForBusyInstaller(int item, const std::wstring& name, DWORD result)
{
    SETUP_LOG(kRun, Format(L"Item %d (%s): Windows Installer is still busy (exit code %u) after %d retries; the run "
                           L"stops here, and the same command runs the item first",
                           item, name.c_str(), static_cast<unsigned>(result), sequencer::kBusyRetries));
    store_.setPosition(item);
    markItemJudged();
    store_.markStopped();
    closeSequenceDialog();
    run_.ending = RunEnding::InstallerBusy;
    endRun(1);
}

void CStateHandler::stopForChangedFile(int item, const std::wstring& name, const std::wstring& file)
{
    SETUP_LOG(kRun, Format(L"ERROR: Item %d (%s): its file %s is not the one the suite's author sealed: nothing more "
                           L"runs; the same command from intact media runs the item first",
                           item, name.c_str(), file.c_str()));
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
