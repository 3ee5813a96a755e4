#pragma once
#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace sequencer {

// Index (0-based) of the item to run for the stored "InternalState" n among the item numbers of
// the section being run (ascending; every item of the section, or the failed ones run again):
// the first item whose number is n or more, so 0 and 1 mean the first item; the count of items
// means past the last item.
std::size_t positionFromInternalState(int internalState, const std::vector<int>& items);

// The index of an item recorded as started and never judged, when it is to run again: the record
// belongs to the section being run (`state`) and "InternalState" still points just past it.
std::optional<std::size_t> rerunPosition(int recordState, int recordItem, int state, int internalState,
                                         const std::vector<int>& items);

// An item's restart option, upper-cased, asks for a restart ("TRUE" or "AUTO").
bool rebootOptionAsksRestart(const std::wstring& strReboot);

// The machine-wide Path with the shared folder appended (one ";" between), or nothing when the
// folder is empty or already in it (compared without regard to letter case).
std::optional<std::wstring> appendSharedFolder(const std::wstring& path, const std::wstring& sharedFolder);

// Whether an item is skipped for its bitness, and which message applies.
enum class BitnessSkip { None, Skip64OnX86, Skip32OnX64 };
BitnessSkip bitnessSkip(const std::wstring& s64Bit, const std::wstring& s32Bit, bool is64);
// The same for an item's "64bit" and "32bit" switches already read (a name of its own: a text
// literal would convert to a truth value and pick an overload).
BitnessSkip bitnessSkipOf(bool only64Bit, bool only32Bit, bool is64);

// The language code of a first argument "-l1033", "/L1031" ...; nothing when the argument is no
// language switch or has fewer than three characters after it.
std::optional<int> languageFromArgument(const std::wstring& argument);

}  // namespace sequencer
