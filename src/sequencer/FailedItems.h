#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The items of the suite's sequences that failed and have not succeeded since, as the application
// key keeps them ("FailedItems"): one entry "<state>:<item>:<exit code>" per item, separated by
// ";". Kept across restarts, resumes and interruptions; a later run of the same version runs the
// installation's entries again and removes each one that succeeds.
class FailedItems {
public:
    struct Entry {
        int state = 0;
        int item = 0;
        std::uint32_t code = 0;
    };

    // Entries that cannot be read are left out.
    static FailedItems parse(const std::wstring& text);
    std::wstring text() const;

    // Records a failure of an item (replacing an earlier one of the same item).
    void add(int state, int item, std::uint32_t code);
    // False when the item was not recorded.
    bool remove(int state, int item);
    void removeState(int state);

    // The entries of one sequence, in item order.
    std::vector<Entry> of(int state) const;
    bool contains(int state, int item) const;
    bool empty() const { return entries_.empty(); }

private:
    std::vector<Entry> entries_;
};
