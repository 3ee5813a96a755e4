/*
 * Moves buffers between the transfer and hasher threads under one SRW lock, with one condition
 * variable that every change of state wakes and every wait checks again. buffers_ owns the
 * buffers, and they travel as raw pointers between free_, queued_ and whichever thread holds one.
 * inFile_ counts the bytes the file holds and hashedTo_ those the hasher has claimed; step() turns
 * the gap between them into a queued chunk or a file range. restart() is a handshake: the transfer
 * sets restarting_ and sleeps until the hasher's next() clears it.
 */
#include "sys/DownloadPipe.h"

#include "sys/SrwLocked.h"

namespace download {

namespace {

// The bytes the hasher reads from the file in one step: few enough for it to answer a restart and
// report progress often.
constexpr unsigned long long kFileStep = 1024 * 1024;

}  // namespace

// buffers_ keeps each Chunk alive for the pipe's life, so the pointers in free_ and queued_ stay
// valid; all of them start free.
DownloadPipe::DownloadPipe(unsigned long long inFile, size_t buffers, DWORD bufferSize) : inFile_(inFile)
{
    for (size_t i = 0; i < buffers; ++i) {
        buffers_.push_back(std::make_unique<Chunk>());
        buffers_.back()->bytes.resize(bufferSize);
        free_.push_back(buffers_.back().get());
    }
}

DownloadPipe::Chunk* DownloadPipe::take()
{
    SrwLocked locked(lock_);
    for (;;) {
        if (closed_) {
            return nullptr;
        }
        Chunk* chunk = nullptr;
        // A queued buffer is taken only while it lies beyond hashedTo_, because one starting at
        // hashedTo_ is the hasher's next Chunk step. E.g. with hashedTo_ 0 and queued offsets 4
        // MiB and 5 MiB, the 4 MiB buffer is reused and the hasher then reads 0 to 5 MiB from the
        // file.
        if (!free_.empty()) {
            chunk = free_.back();
            free_.pop_back();
        } else if (!queued_.empty() && queued_.front()->offset > hashedTo_) {
            // The hasher reads the file up to that buffer's bytes first: it reads them there as well.
            chunk = queued_.front();
            queued_.erase(queued_.begin());
        }
        if (chunk != nullptr) {
            // A reused queued buffer still holds its old size; its offset is set again in hand().
            chunk->size = 0;
            return chunk;
        }
        SleepConditionVariableSRW(&changed_, &lock_, INFINITE, 0);
    }
}

void DownloadPipe::hand(Chunk* chunk)
{
    SrwLocked locked(lock_);
    // Offsets follow the order of handing, so chunks lie end to end in the file. An empty chunk
    // (nothing read, or a failed write) goes back to free_ and leaves inFile_ as it was.
    chunk->offset = inFile_;
    inFile_ += chunk->size;
    if (chunk->size > 0) {
        queued_.push_back(chunk);
    } else {
        free_.push_back(chunk);
    }
    wake();
}

bool DownloadPipe::restart()
{
    SrwLocked locked(lock_);
    // Queued bytes are dropped, not hashed: the hasher starts again from 0 and the file is to be
    // emptied.
    for (Chunk* chunk : queued_) {
        free_.push_back(chunk);
    }
    queued_.clear();
    inFile_ = 0;
    restarting_ = true;
    wake();
    // Only step() clears restarting_, so this waits for the hasher's next call to next(). close()
    // ends the wait too, and the false return tells the transfer.
    while (restarting_ && !closed_) {
        SleepConditionVariableSRW(&changed_, &lock_, INFINITE, 0);
    }
    return !closed_;
}

void DownloadPipe::end(bool complete)
{
    SrwLocked locked(lock_);
    ended_ = true;
    complete_ = complete;
    wake();
}

unsigned long long DownloadPipe::inFile() const
{
    SrwLocked locked(lock_);
    return inFile_;
}

bool DownloadPipe::complete() const
{
    SrwLocked locked(lock_);
    return complete_;
}

DownloadPipe::Step DownloadPipe::next(DWORD waitMs)
{
    SrwLocked locked(lock_);
    const DWORD start = GetTickCount();
    for (;;) {
        const Step found = step();
        if (found.kind != Step::Kind::Wait) {
            return found;
        }
        // Unsigned subtraction keeps this right across a GetTickCount wrap. E.g. with waitMs 500
        // after 200 ms, it sleeps at most 300 more; a timeout returns the Wait step.
        const DWORD waited = GetTickCount() - start;
        if (waited >= waitMs || !SleepConditionVariableSRW(&changed_, &lock_, waitMs - waited, 0)) {
            return found;
        }
    }
}

// Under the lock.
DownloadPipe::Step DownloadPipe::step()
{
    Step step;
    // Checked first, so a pending restart() is answered even after end() or close().
    if (restarting_) {
        restarting_ = false;
        hashedTo_ = 0;
        wake();
        step.kind = Step::Kind::Restart;
    } else if ((ended_ && !complete_) || closed_) {
        step.kind = Step::Kind::End;
    } else if (hashedTo_ < inFile_ && !queued_.empty() && queued_.front()->offset == hashedTo_) {
        // The oldest queued chunk starts exactly where hashing stands, so its bytes are hashed
        // from the buffer.
        step.kind = Step::Kind::Chunk;
        step.chunk = queued_.front();
        queued_.erase(queued_.begin());
        hashedTo_ += step.chunk->size;
    } else if (hashedTo_ < inFile_) {
        const unsigned long long upTo = queued_.empty() ? inFile_ : queued_.front()->offset;
        // The bytes up to the first queued chunk (or the file's end) are only in the file and are
        // read in steps of kFileStep. E.g. hashedTo_ 0, inFile_ 2.5 MiB and no queue give 0–1,
        // 1–2, then 2–2.5 MiB. hashedTo_ moves at once.
        step.kind = Step::Kind::File;
        step.from = hashedTo_;
        step.to = upTo - hashedTo_ > kFileStep ? hashedTo_ + kFileStep : upTo;
        hashedTo_ = step.to;
    } else if (ended_) {
        step.kind = Step::Kind::End;
    }
    return step;
}

void DownloadPipe::giveBack(Chunk* chunk)
{
    SrwLocked locked(lock_);
    free_.push_back(chunk);
    wake();
}

void DownloadPipe::close()
{
    SrwLocked locked(lock_);
    closed_ = true;
    wake();
}

}  // namespace download
