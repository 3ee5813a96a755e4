// The section the sequence runs, and where in it a run starts.
#include "sequencer/CStateHandler.h"

#include "log/CLog.h"
#include "log/Format.h"
#include "registry/CRegistryUtils.h"
#include "sequencer/SequencerDecisions.h"
#include "setupfile/CFileParser.h"

#include <utility>
#include <vector>

namespace {

const wchar_t* const kRun = L"CStateHandler::Run";
const wchar_t* const kSwitch = L"CStateHandler::SwitchState";

}  // namespace

void CStateHandler::SwitchState()
{
    SETUP_LOG(kSwitch, L"Switching state and selecting correct map");
    run_.sectionState = store_.record().state;
    switch (run_.sectionState) {
    case STATE_CHECK:
        eventsMap = itemsOf(fileParser->GetDependencyMap(), L"Dependencies", kSwitch);
        break;
    case STATE_INSTALL:
        eventsMap = itemsOf(fileParser->GetInstallMap(), L"Install", kSwitch);
        run_.rerunFailed = store_.record().rerunFailed;
        if (run_.rerunFailed) {
            keepFailedItemsOnly();
        }
        break;
    case STATE_UNINSTALL:
        eventsMap = itemsOf(fileParser->GetUnInstallMap(), L"UnInstall", kSwitch);
        break;
    case STATE_REPAIR:
        eventsMap = itemsOf(fileParser->GetRepairMap(), L"Repair", kSwitch);
        break;
    default:
        store_.setState(STATE_INSTALL);
        run_.sectionState = STATE_INSTALL;
        eventsMap = itemsOf(fileParser->GetInstallMap(), L"Install", kSwitch);
        break;
    }
    mapIter = eventsMap.begin();
}

// Lines before the first "name_" (or "dependency_") line belong to no item: the parser keeps them
// as item 0, which is never run (items are numbered from 1, and the stored position counts so).
EventMap CStateHandler::itemsOf(EventMap section, const wchar_t* name, const wchar_t* fn) const
{
    if (section.erase(0) != 0) {
        for (const std::wstring& line : fileParser->GetLinesBeforeFirstItem(name)) {
            SETUP_LOGF(fn, L"WARNING: Line before the first item of [%s] ignored: %s", name, line.c_str());
        }
    }
    return section;
}

std::size_t CStateHandler::positionToRun()
{
    const int internalState = store_.record().position;
    std::vector<int> items;
    for (const auto& item : eventsMap) {
        items.push_back(item.first);
    }
    const std::size_t position = sequencer::positionFromInternalState(internalState, items);
    const std::optional<StartedItem> started = store_.record().started;
    if (!started) {
        return position;
    }
    const int recordItem = started->item;
    const auto rerun = sequencer::rerunPosition(started->state, recordItem, run_.sectionState, internalState, items);
    if (!rerun) {
        return position;
    }
    SETUP_LOGF(kRun, L"Item %d was started but its result was never judged (the run was interrupted); "
                           L"running it again",
                           recordItem);
    return *rerun;
}

// Recorded before the stored position moves past the item, removed once its result is judged.
void CStateHandler::markItemStarted(int item)
{
    store_.markStarted(run_.sectionState, item);
}

void CStateHandler::markItemJudged()
{
    if (store_.record().started) {
        store_.clearStarted();
    }
}
