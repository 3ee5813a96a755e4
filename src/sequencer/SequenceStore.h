#pragma once
#include "sequencer/SequenceRecord.h"

#include <string>

class CRegistryUtils;

// The sequence's record and where it is kept: loaded from the registry once, when the sequencer
// is made for its run, and written at each of the sequence's checkpoints, value by value, in the order the sequence
// reaches them. The sequence reads its position and history from the record, never from the
// registry.
class SequenceStore {
public:
    explicit SequenceStore(CRegistryUtils& registry);

    // Reads the record afresh.
    void load();
    const SequenceRecord& record() const { return record_; }

    void setState(int state);
    void setPosition(int position);
    // False when the record could not be written.
    bool markStarted(int state, int item);
    void clearStarted();
    // Writes the record's failed items (the value goes when there are none).
    void saveFailures();
    void setRerunFailed(bool rerun);
    void setPendingReboot(int value);
    void setRestartSuppressed(int value);

    // The run-once entry: the command that resumes this run (written only when the record says the
    // entry holds another command or none: the record follows every write and removal of it, and
    // Windows removes it only when it starts it, at a log-on, before this run loaded the record),
    // or another one; its removal.
    bool writeRunOnce();
    bool writeRunOnce(const std::wstring& commandLine);
    void deleteRunOnce();
    // The run-once command, when there is one.
    bool runOnce(std::wstring& commandLine) const;

    void markRestartAsked();
    // Whether the run stopped before an item since Windows started; the mark is removed.
    bool takeStoppedMark();
    void markStopped();

    // The application key goes, and every value of it but the failed items, which are written
    // again when there are any (a restart or a cancel must not lose them).
    void deleteApplicationKeyKeepingFailures();
    // The final clean-up of the registry: the run-once entry, the suite's entry, the application
    // key with every value of the sequence and the marks go (the record keeps only the failed items
    // this run tells of).
    bool deleteRegistryTraces();

    // The record's failed items, to change before saveFailures().
    FailedItems& failures() { return record_.failures; }

private:
    CRegistryUtils& registry_;
    SequenceRecord record_;
};
