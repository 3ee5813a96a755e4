/*
 * Adds and removes flags in the stored run value. /restart_rejected marks a declined restart, and
 * a finish flag chosen by the stored state marks the end of a section. appendFlag reports whether
 * the flag was appended, written as a new value, already present or failed. Only the first two
 * count as a change.
 */
#include "sequencer/CStateHandler.h"

#include "log/CLog.h"
#include "log/Format.h"
#include "sequencer/RunValueFlags.h"

bool CStateHandler::setRestartRejected()
{
    const wchar_t* const fn = L"CStateHandler::setRestartRejected";
    std::wstring runValue;
    const sequencer::FlagAppend added = sequencer::appendFlag(store_, L"/restart_rejected", runValue);
    // AlreadyThere and Failed both give false.
    const bool changed = added == sequencer::FlagAppend::Appended || added == sequencer::FlagAppend::Written;
    if (added == sequencer::FlagAppend::AlreadyThere) {
        SETUP_LOG(fn, L"Flag /restart_rejected already added...");
    }
    SETUP_LOGF(fn, L"Updated values; runValue=\"%s\", changes=%d", runValue.c_str(), changed ? 1 : 0);
    return changed;
}

bool CStateHandler::clearRestartRejected()
{
    const wchar_t* const fn = L"CStateHandler::clearRestartRejected";
    int changes = 0;
    std::wstring runValue;
    // The value is written back only when it exists and the flag was found in it. Otherwise
    // changes stays 0.
    if (store_.runOnce(runValue) && sequencer::removeFlag(runValue, L" /restart_rejected")) {
        changes = store_.writeRunOnce(runValue) ? 1 : 0;
    }
    SETUP_LOGF(fn, L"Updated values; runValue=\"%s\", changes=%d", runValue.c_str(), changes);
    return changes == 1;
}

bool CStateHandler::setFinishFlag()
{
    const wchar_t* const fn = L"CStateHandler::setFinishFlag";
    const int state = store_.record().state;
    const wchar_t* flag = sequencer::finishFlagFor(state);
    // finishFlagFor returns null for states that have no finish flag, and then nothing is written.
    if (!flag) {
        SETUP_LOG(fn, L"No flag added");
        return false;
    }
    SETUP_LOGF(fn, L"==> setFinishFlag() currState=%d, flag2Add=%s", state, flag);
    std::wstring runValue;
    switch (sequencer::appendFlag(store_, flag, runValue)) {
    // An existing flag falls through to the false return below, like a failed write.
    case sequencer::FlagAppend::AlreadyThere: SETUP_LOGF(fn, L"Flag (\"%s\") already added...", flag); break;
    case sequencer::FlagAppend::Appended: SETUP_LOGF(fn, L"Run value updated with \"%s\"...", flag); return true;
    case sequencer::FlagAppend::Written: SETUP_LOGF(fn, L"Run value written (\"%s\")...", flag); return true;
    case sequencer::FlagAppend::Failed: break;
    }
    SETUP_LOGF(fn, L"No update to run value (\"%s\")...", flag);
    return false;
}
