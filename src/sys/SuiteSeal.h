#pragma once
#include "base/SealRecord.h"

#include <windows.h>

#include <optional>
#include <vector>

// The seal a program carries: the record of the suite's files that its author's tool wrote into
// it, read from the program's resources.
class SuiteSeal {
public:
    enum class State {
        Unsealed,  // no record: the suite's files are not checked
        Sealed,    // an intact record
        Damaged,   // a record that cannot be read: nothing of the suite is trusted
    };

    // The seal of a loaded module (the running program: null).
    static SuiteSeal ofModule(HMODULE module);
    // The seal of a record's bytes (null when there are none).
    static SuiteSeal ofBytes(const void* bytes, size_t size);
    // The bytes of the record a module carries (a loaded program, or a file mapped as data):
    // nothing when it carries none, empty bytes when it carries one that cannot be read.
    static std::optional<std::vector<unsigned char>> recordBytes(HMODULE module);

    State state() const { return state_; }
    const SealRecord& record() const { return record_; }

private:
    State state_ = State::Unsealed;
    SealRecord record_;
};
