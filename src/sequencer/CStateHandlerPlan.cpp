// What a run would do, decided by the run's own walk and carried out by none of it: the mode, the
// reason it would stop before its items, and what becomes of each item of its section.
#include "sequencer/CStateHandler.h"

#include "base/ExitCodeTable.h"
#include "log/CLog.h"
#include "log/Format.h"
#include "registry/CRegistryUtils.h"
#include "setupfile/CFileParser.h"

#include <algorithm>
#include <exception>

namespace {

const wchar_t* const kPlan = L"CStateHandler::Plan";

const wchar_t* sectionName(int state)
{
    switch (state) {
    case STATE_INSTALL: return L"Install";
    case STATE_UNINSTALL: return L"UnInstall";
    case STATE_REPAIR: return L"Repair";
    default: return L"";
    }
}

std::wstring describe(const sequencer::ItemPlan& item)
{
    std::wstring line = Format(L"Item %d (%s): %s", item.number, item.name.c_str(),
                               item.action == sequencer::ItemAction::Run ? L"run" : L"skip");
    if (item.action == sequencer::ItemAction::Skip) {
        line += Format(L" (%s)", sequencer::reasonName(item.reason));
    }
    if (!item.detect.empty()) {
        line += L"; condition " + item.detect + L", found " + (item.found.empty() ? L"nothing" : item.found);
    }
    if (!item.detectError.empty()) {
        line += L"; the condition cannot be decided: " + item.detectError;
    }
    return line + L"; restart: " + item.restart;
}

}  // namespace

sequencer::RunPlan CStateHandler::Plan()
{
    planning_ = true;
    plan_ = sequencer::RunPlan{};
    plan_.suite = registryUtils->suite().guid();
    try {
        runSequence();
    } catch (const SequenceEnd&) {
    } catch (const std::exception& error) {
        logUnexpected(error.what());
        run_.ending = RunEnding::Failed;
        stopBeforeItems(L"Setup failed while it planned the run (see its log)");
    } catch (...) {
        logUnexpected(nullptr);
        run_.ending = RunEnding::Failed;
        stopBeforeItems(L"Setup failed while it planned the run (see its log)");
    }
    plan_.version = fileParser->GetSetting(L"app_version");
    if (!stopReason_.empty()) {
        plan_.refusal = sequencer::Refusal{ExitCodeTable::rowOf(run_.ending, false).code, stopReason_};
        plan_.exitCode = plan_.refusal->exitCode;
        plan_.items.clear();
    }
    SETUP_LOGF(kPlan, L"Plan: mode %s, section %s", sequencer::modeName(plan_.mode),
                            plan_.section.empty() ? L"(none)" : plan_.section.c_str());
    if (plan_.refusal) {
        SETUP_LOGF(kPlan, L"Plan: the run stops before its items with exit code %d: %s",
                                plan_.refusal->exitCode, plan_.refusal->reason.c_str());
    }
    for (const sequencer::ItemPlan& item : plan_.items) {
        SETUP_LOGF(kPlan, L"Plan: %s", (describe(item)).c_str());
    }
    return plan_;
}

void CStateHandler::stopBeforeItems(const std::wstring& reason)
{
    if (stopReason_.empty()) {
        stopReason_ = reason;
    }
}

// The items of the whole section: those a rerun of failed items leaves out, those before the
// position a resumed sequence stands at, and each of the rest as the run would decide on it now.
void CStateHandler::planItems()
{
    plan_.section = sectionName(run_.sectionState);
    EventMap section;
    switch (run_.sectionState) {
    case STATE_INSTALL: section = fileParser->GetInstallMap(); break;
    case STATE_UNINSTALL: section = fileParser->GetUnInstallMap(); break;
    case STATE_REPAIR: section = fileParser->GetRepairMap(); break;
    default: break;
    }
    section.erase(0);
    const std::size_t position = positionToRun();
    std::size_t index = 0;
    for (const auto& entry : section) {
        const int number = entry.first;
        const ItemOptions options = ItemOptions::read(section, number);
        sequencer::ItemPlan item;
        if (eventsMap.find(number) == eventsMap.end()) {
            item = sequencer::skippedItem(number, options, sequencer::SkipReason::NotFailed);
        } else if (index++ < position) {
            item = sequencer::skippedItem(number, options, sequencer::SkipReason::Done);
        } else {
            item = planOf(options, number);
        }
        plan_.items.push_back(item);
    }
}
