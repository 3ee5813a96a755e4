#pragma once
#include <string>

class SequenceStore;

namespace sequencer {

// Removes every occurrence of flag from runValue; true when one was removed.
bool removeFlag(std::wstring& runValue, const std::wstring& flag);

// The finish flag of a sequencer state ("/fInst", "/fUnInst", "/fRep"), or null for other states.
const wchar_t* finishFlagFor(int state);

// How a flag was added to the run-once command.
enum class FlagAppend {
    AlreadyThere,  // the command has it already: nothing written
    Appended,      // added to the command there was
    Written,       // the entry was written first, then the flag added
    Failed,        // the entry could not be written
};

// Adds " <flag>" to the run-once command, writing the entry first when there is none; runValue
// is the command as it was or as it was written.
FlagAppend appendFlag(SequenceStore& store, const std::wstring& flag, std::wstring& runValue);

}  // namespace sequencer
