/*
 * Keeps an in-memory SequenceRecord in step with the values CRegistryUtils stores. load() reads
 * every value once, and each setter changes the record field and writes the matching registry
 * value, so the sequence reads from the record afterwards. markStarted and both writeRunOnce
 * overloads change the record only after the registry write succeeded; the other setters change it
 * whatever the write does. The two deletions rebuild a default record that keeps only what
 * survives them.
 */
#include "sequencer/SequenceStore.h"

#include "base/SequencerStates.h"
#include "registry/CRegistryUtils.h"

SequenceStore::SequenceStore(CRegistryUtils& registry) : registry_(registry) {}

void SequenceStore::load()
{
    SequenceRecord record;
    record.state = registry_.GetStateValue();
    record.position = registry_.GetInternalStateValue();
    StartedItem started;
    // The record gets a started item only when the registry reports one; otherwise it stays empty
    // instead of holding state and item 0.
    if (registry_.GetStartedItemValue(started.state, started.item)) {
        record.started = started;
    }
    record.failures = FailedItems::parse(registry_.GetFailedItemsValue());
    record.rerunFailed = registry_.GetRerunFailedItemsValue();
    record.pendingReboot = registry_.GetPendingRebootValue();
    record.restartSuppressed = registry_.GetPendingRebootSuppressedValue();
    std::wstring command;
    if (registry_.GetRunValue(command)) {
        record.runOnce = command;
    }
    record.restartAsked = registry_.RestartAskedMarkExists();
    record.stoppedBefore = registry_.StoppedBusyMarkExists();
    record_ = std::move(record);
}

void SequenceStore::setState(int state)
{
    record_.state = state;
    registry_.SetStateValue(state);
}

void SequenceStore::setPosition(int position)
{
    record_.position = position;
    registry_.SetInternalStateValue(position);
}

bool SequenceStore::markStarted(int state, int item)
{
    if (!registry_.SetStartedItemValue(state, item)) {
        return false;
    }
    record_.started = StartedItem{state, item};
    return true;
}

void SequenceStore::clearStarted()
{
    record_.started.reset();
    registry_.DeleteStartedItemValue();
}

void SequenceStore::saveFailures()
{
    registry_.SetFailedItemsValue(record_.failures.text());
}

void SequenceStore::setRerunFailed(bool rerun)
{
    record_.rerunFailed = rerun;
    registry_.SetRerunFailedItemsValue(rerun);
}

void SequenceStore::setPendingReboot(int value)
{
    record_.pendingReboot = value;
    registry_.SetPendingRebootValue(value);
}

void SequenceStore::setRestartSuppressed(int value)
{
    record_.restartSuppressed = value;
    registry_.SetPendingRebootSuppressedValue(value);
}

bool SequenceStore::writeRunOnce()
{
    std::wstring commandLine;
    // SetRunValue is handed the record's current entry and fills commandLine with what it wrote;
    // the record then holds that text.
    if (!registry_.SetRunValue(&commandLine, record_.runOnce)) {
        return false;
    }
    record_.runOnce = commandLine;
    return true;
}

bool SequenceStore::writeRunOnce(const std::wstring& commandLine)
{
    if (!registry_.SetRunValue(commandLine)) {
        return false;
    }
    record_.runOnce = commandLine;
    return true;
}

void SequenceStore::deleteRunOnce()
{
    record_.runOnce.reset();
    registry_.DeleteRunValue();
}

bool SequenceStore::runOnce(std::wstring& commandLine) const
{
    // An entry that exists but is empty counts as none, so appendFlag writes the entry first in
    // that case.
    if (!record_.runOnce || record_.runOnce->empty()) {
        return false;
    }
    commandLine = *record_.runOnce;
    return true;
}

void SequenceStore::markRestartAsked()
{
    record_.restartAsked = true;
    registry_.SetRestartAskedMark();
}

bool SequenceStore::takeStoppedMark()
{
    record_.stoppedBefore = false;
    // The record's mark is cleared even when the registry reports none; the result is the
    // registry's answer.
    return registry_.TakeStoppedBusyMark();
}

void SequenceStore::markStopped()
{
    record_.stoppedBefore = true;
    registry_.SetStoppedBusyMark();
}

void SequenceStore::deleteApplicationKeyKeepingFailures()
{
    SequenceRecord cleared;
    // A fresh record sets state, position, started item, rerun, reboot values and stoppedBefore
    // back to 0, false or none; only failures, the run-once command and the restart-asked mark
    // carry over.
    cleared.failures = std::move(record_.failures);
    cleared.runOnce = std::move(record_.runOnce);
    cleared.restartAsked = record_.restartAsked;
    record_ = std::move(cleared);
    registry_.DeleteApplicationKey();
    // Failures are written again after the key is deleted, since the deletion took that value with
    // it.
    if (!record_.failures.empty()) {
        saveFailures();
    }
}

bool SequenceStore::deleteRegistryTraces()
{
    SequenceRecord cleared;
    cleared.failures = std::move(record_.failures);  // what this run tells of its items
    // Only failures survive here: runOnce, restartAsked and stoppedBefore return to their defaults
    // with everything else.
    record_ = std::move(cleared);
    registry_.DeleteRestartAskedMark();
    registry_.TakeStoppedBusyMark();
    // Only DeleteRegKeys decides the result; the outcome of removing the two marks is not
    // reported.
    return registry_.DeleteRegKeys();
}
