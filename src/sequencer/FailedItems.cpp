/*
 * Keeps failed items as (state, item, exit code) entries, sorted by state and then item, with at
 * most one entry per state and item. The text form is "state:item:code" entries joined by ';'.
 * parse drops malformed entries, and add replaces an existing entry.
 */
#include "sequencer/FailedItems.h"

#include "log/Format.h"

#include <algorithm>
#include <iterator>

namespace {

// A decimal number of at most ten digits at `at`, which moves past it; false when there is none.
bool readNumber(const wchar_t*& at, unsigned long long& number)
{
    const wchar_t* const start = at;
    number = 0;
    // At most ten digits are read. An eleventh digit makes the check below fail, so "12345678901"
    // is rejected. Ten digits always fit an unsigned long long.
    while (*at >= L'0' && *at <= L'9' && at - start < 10) {
        number = number * 10 + static_cast<unsigned long long>(*at - L'0');
        ++at;
    }
    return at != start && !(*at >= L'0' && *at <= L'9');
}

// "<state>:<item>:<code>" with three decimal numbers, nothing else.
bool parseEntry(const std::wstring& text, FailedItems::Entry& entry)
{
    unsigned long long numbers[3] = {};
    const wchar_t* at = text.c_str();
    for (int i = 0; i < 3; ++i) {
        // The first two numbers must be followed by ':' and the last by the end of the text.
        // "3:2:1603" gives 3, 2 and 1603, while "3:2" and "3:2:1603x" fail.
        if (!readNumber(at, numbers[i]) || *at != (i < 2 ? L':' : L'\0')) {
            return false;
        }
        at += i < 2 ? 1 : 0;
    }
    // The state and item must fit an int, the code 32 bits, and the item must be at least 1 (item
    // 0 is never run).
    if (numbers[0] > 0x7FFFFFFFull || numbers[1] < 1 || numbers[1] > 0x7FFFFFFFull || numbers[2] > 0xFFFFFFFFull) {
        return false;
    }
    entry.state = static_cast<int>(numbers[0]);
    entry.item = static_cast<int>(numbers[1]);
    entry.code = static_cast<std::uint32_t>(numbers[2]);
    return true;
}

}  // namespace

FailedItems FailedItems::parse(const std::wstring& text)
{
    FailedItems record;
    std::size_t start = 0;
    // Using <= also examines the empty text and a segment after a final ';'. Empty or malformed
    // segments are dropped, so "1:2:3;;x" yields one entry. For duplicates, the later entry wins.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(L';', start), text.size());
        Entry entry;
        if (parseEntry(text.substr(start, end - start), entry)) {
            record.add(entry.state, entry.item, entry.code);
        }
        start = end + 1;
    }
    return record;
}

std::wstring FailedItems::text() const
{
    std::wstring result;
    for (const Entry& entry : entries_) {
        if (!result.empty()) {
            result += L';';
        }
        result += Format(L"%d:%d:%u", entry.state, entry.item, static_cast<unsigned>(entry.code));
    }
    return result;
}

void FailedItems::add(int state, int item, std::uint32_t code)
{
    // Removing first keeps each state and item at most once, with the latest code.
    remove(state, item);
    // Inserting before the first entry that sorts after the new one keeps the list ascending.
    const auto place = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        return entry.state > state || (entry.state == state && entry.item > item);
    });
    entries_.insert(place, Entry{state, item, code});
}

bool FailedItems::remove(int state, int item)
{
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const Entry& entry) { return entry.state == state && entry.item == item; });
    if (found == entries_.end()) {
        return false;
    }
    entries_.erase(found);
    return true;
}

void FailedItems::removeState(int state)
{
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& entry) { return entry.state == state; }),
                   entries_.end());
}

std::vector<FailedItems::Entry> FailedItems::of(int state) const
{
    std::vector<Entry> result;
    std::copy_if(entries_.begin(), entries_.end(), std::back_inserter(result),
                 [&](const Entry& entry) { return entry.state == state; });
    return result;
}

bool FailedItems::contains(int state, int item) const
{
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& entry) { return entry.state == state && entry.item == item; });
}
