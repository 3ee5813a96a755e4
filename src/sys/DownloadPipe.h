#pragma once
#include <windows.h>

#include <memory>
#include <vector>

namespace download {

// Hands the bytes that the transfer thread wrote to the partial file over to the thread that
// hashes them, in the file's order. A few buffers go round: the transfer fills one (writing each
// piece to the file as it arrives), hands it over and takes the next, waiting for a free one while
// the hasher is behind; the hasher hashes it and gives it back. Bytes that are in the file only
// (those of an earlier call, which a resumed download continues) the hasher reads from the file,
// and while it does, the transfer does not wait for it: when no buffer is free, the oldest one
// waiting gives up its bytes, and the hasher reads them from the file too.
class DownloadPipe {
public:
    struct Chunk {
        std::vector<char> bytes;        // the buffer
        DWORD size = 0;                 // how much of it holds data
        unsigned long long offset = 0;  // where that data is in the file
    };

    // What the hasher is to do next.
    struct Step {
        enum class Kind {
            Chunk,    // hash the chunk's data, then give it back
            File,     // hash the file's bytes from `from` to `to`
            Restart,  // the file starts again from 0: start the hash again
            End,      // no more bytes; complete() tells whether the file is whole
            Wait,     // nothing came in the time given
        };
        Kind kind = Kind::Wait;
        Chunk* chunk = nullptr;
        unsigned long long from = 0;
        unsigned long long to = 0;
    };

    // `inFile`: the bytes the file holds already.
    DownloadPipe(unsigned long long inFile, size_t buffers, DWORD bufferSize);
    DownloadPipe(const DownloadPipe&) = delete;
    DownloadPipe& operator=(const DownloadPipe&) = delete;

    // The transfer's side. A free buffer, empty; waits for one; null once the pipe is closed.
    Chunk* take();
    // The buffer's data is in the file, right after the bytes that were there: the hasher gets it.
    void hand(Chunk* chunk);
    // The file starts again from 0: returns once the hasher has let go of every earlier byte, after
    // which the file may be emptied; false once the pipe is closed.
    bool restart();
    // No more bytes. Complete: the hasher hashes what is left; otherwise it stops at once.
    void end(bool complete);
    unsigned long long inFile() const;

    // The hasher's side. What to do next; waits up to `waitMs` for something to do.
    Step next(DWORD waitMs);
    void giveBack(Chunk* chunk);
    // The hasher stops: the transfer's waits end, take() and restart() fail from now on.
    void close();
    bool complete() const;

private:
    Step step();
    void wake() { WakeAllConditionVariable(&changed_); }

    mutable SRWLOCK lock_ = SRWLOCK_INIT;
    CONDITION_VARIABLE changed_ = CONDITION_VARIABLE_INIT;
    std::vector<std::unique_ptr<Chunk>> buffers_;
    std::vector<Chunk*> free_;
    std::vector<Chunk*> queued_;  // oldest first; a few at most
    unsigned long long inFile_;
    unsigned long long hashedTo_ = 0;  // the hasher has taken every byte before this one
    bool restarting_ = false;
    bool ended_ = false;
    bool complete_ = false;
    bool closed_ = false;
};

}  // namespace download
