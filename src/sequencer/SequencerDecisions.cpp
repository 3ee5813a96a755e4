/*
 * Small decisions of the sequencer kept apart from registry and window calls. They map stored
 * positions to item indexes, read restart and bitness switches, extend the machine Path with the
 * shared folder and read a language switch.
 */
#include "sequencer/SequencerDecisions.h"

#include "base/TextCase.h"
#include "setupfile/RebootOption.h"

#include <algorithm>
#include <cwchar>

namespace sequencer {

namespace {

using textcase::isTrue;
using textcase::upper;

}  // namespace

std::size_t positionFromInternalState(int internalState, const std::vector<int>& items)
{
    // Example: items {2,5,9} with internalState 5 give index 1, 6 gives 2, and 10 gives 3, past
    // the last item.
    const auto next = std::lower_bound(items.begin(), items.end(), internalState);
    return static_cast<std::size_t>(next - items.begin());
}

std::optional<std::size_t> rerunPosition(int recordState, int recordItem, int state, int internalState,
                                         const std::vector<int>& items)
{
    const auto found = std::lower_bound(items.begin(), items.end(), recordItem);
    // Example: items {2,5,9}, recorded item 5 of the same state and internalState 6 give index 1;
    // internalState 7, a recorded item 4, or another state give nothing.
    if (recordState != state || recordItem < 1 || found == items.end() || *found != recordItem ||
        internalState != recordItem + 1) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - items.begin());
}

bool rebootOptionAsksRestart(const std::wstring& strReboot)
{
    return RebootOption(strReboot).asksRestart();
}

std::optional<std::wstring> appendSharedFolder(const std::wstring& path, const std::wstring& sharedFolder)
{
    // The test is a case-insensitive substring search, so a folder that appears inside a longer
    // Path entry also counts as present.
    if (sharedFolder.empty() || upper(path).find(upper(sharedFolder)) != std::wstring::npos) {
        return std::nullopt;
    }
    std::wstring result = path;
    // An empty Path gets no leading ";"; "C:\A" with "C:\S" gives "C:\A;C:\S", and "C:\A;" gets no
    // second separator.
    if (!result.empty() && result.back() != L';') {
        result += L';';
    }
    return result + sharedFolder;
}

BitnessSkip bitnessSkip(const std::wstring& s64Bit, const std::wstring& s32Bit, bool is64)
{
    return bitnessSkipOf(isTrue(s64Bit), isTrue(s32Bit), is64);
}

BitnessSkip bitnessSkipOf(bool only64Bit, bool only32Bit, bool is64)
{
    // When both switches are set, the 64-bit test decides on 32-bit Windows and the 32-bit test on
    // 64-bit Windows.
    if (only64Bit && !is64) {
        return BitnessSkip::Skip64OnX86;
    }
    if (only32Bit && is64) {
        return BitnessSkip::Skip32OnX64;
    }
    return BitnessSkip::None;
}

std::optional<int> languageFromArgument(const std::wstring& argument)
{
    if (argument.size() < 5 || (argument[0] != L'-' && argument[0] != L'/') ||
        (argument[1] != L'l' && argument[1] != L'L')) {
        return std::nullopt;
    }
    // Up to four characters after the switch are read, and wcstol stops at the first non-digit, so
    // "-l10xx" gives 10 and "-lxxx" gives 0.
    const std::wstring code = argument.substr(2, 4);
    return static_cast<int>(std::wcstol(code.c_str(), nullptr, 10));
}

}  // namespace sequencer
