/*
 * Edits the flags on the run-once command that resumes Setup. It removes a flag from a command,
 * names the finish flag of a section's state, and appends a flag through the SequenceStore, so
 * that the store's record and the registry entry change together.
 */
#include "sequencer/RunValueFlags.h"

#include "base/SequencerStates.h"
#include "sequencer/SequenceStore.h"

namespace sequencer {

bool removeFlag(std::wstring& runValue, const std::wstring& flag)
{
    bool removed = false;
    // The search resumes at pos rather than past it, because the erase moved the rest of the text
    // there; "/x/x" with flag "/x" loses both.
    for (std::size_t pos = runValue.find(flag); pos != std::wstring::npos; pos = runValue.find(flag, pos)) {
        runValue.erase(pos, flag.size());
        removed = true;
    }
    return removed;
}

const wchar_t* finishFlagFor(int state)
{
    switch (state) {
    case STATE_INSTALL: return L"/fInst";
    case STATE_UNINSTALL: return L"/fUnInst";
    case STATE_REPAIR: return L"/fRep";
    default: return nullptr;
    }
}

FlagAppend appendFlag(SequenceStore& store, const std::wstring& flag, std::wstring& runValue)
{
    const bool gotRV = store.runOnce(runValue);
    if (runValue.find(flag) != std::wstring::npos) {
        return FlagAppend::AlreadyThere;
    }
    // With no usable entry, writeRunOnce() writes the resuming command and runOnce() reads it
    // back, so the flag is appended to that command; Failed when either step fails.
    if (!gotRV && !(store.writeRunOnce() && store.runOnce(runValue))) {
        return FlagAppend::Failed;
    }
    runValue += L" " + flag;
    if (!store.writeRunOnce(runValue)) {
        return FlagAppend::Failed;
    }
    // Appended when a command already stood there; Written when this call had to create the entry
    // first.
    return gotRV ? FlagAppend::Appended : FlagAppend::Written;
}

}  // namespace sequencer
