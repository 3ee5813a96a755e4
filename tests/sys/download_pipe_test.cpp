// The hand-over between a download's transfer thread and its hasher: the hasher gets every byte
// of the file once and in order, from the buffers or (for what an earlier download left) from the
// file, and the transfer never waits for a hasher that is still reading the file.
#include "sys/DownloadPipe.h"

#include "base/ScopedHandle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using download::DownloadPipe;
using Kind = DownloadPipe::Step::Kind;

DownloadPipe::Chunk* handBytes(DownloadPipe& pipe, const char* bytes)
{
    DownloadPipe::Chunk* chunk = pipe.take();
    if (chunk != nullptr) {
        chunk->size = static_cast<DWORD>(std::strlen(bytes));
        std::memcpy(chunk->bytes.data(), bytes, chunk->size);
        pipe.hand(chunk);
    }
    return chunk;
}

// What the hasher's next step says, in short: "chunk 10+5", "file 0-10", "restart", "end", "wait".
std::string stepOf(DownloadPipe& pipe)
{
    const DownloadPipe::Step step = pipe.next(0);
    switch (step.kind) {
    case Kind::Chunk: {
        const std::string text = "chunk " + std::to_string(step.chunk->offset) + "+" + std::to_string(step.chunk->size);
        pipe.giveBack(step.chunk);
        return text;
    }
    case Kind::File:
        return "file " + std::to_string(step.from) + "-" + std::to_string(step.to);
    case Kind::Restart:
        return "restart";
    case Kind::End:
        return "end";
    case Kind::Wait:
        break;
    }
    return "wait";
}

// Runs `work` on a thread of its own; waits for it when it goes.
class Thread {
public:
    explicit Thread(std::function<void()> work) : work_(std::move(work))
    {
        handle_.reset(CreateThread(nullptr, 0, &Thread::main, this, 0, nullptr));
    }
    ~Thread() { join(); }
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Whether it ended within `ms`.
    bool join(DWORD ms = INFINITE) { return !handle_ || WaitForSingleObject(handle_.get(), ms) == WAIT_OBJECT_0; }

private:
    static DWORD WINAPI main(void* self)
    {
        static_cast<Thread*>(self)->work_();
        return 0;
    }

    std::function<void()> work_;
    UniqueHandle handle_;
};

TEST(DownloadPipe, TheHasherGetsTheBuffersInOrderAndTheEnd)
{
    DownloadPipe pipe(0, 4, 16);
    handBytes(pipe, "0123456789");
    handBytes(pipe, "abcde");
    EXPECT_EQ(15u, pipe.inFile());
    EXPECT_EQ("chunk 0+10", stepOf(pipe));
    EXPECT_EQ("chunk 10+5", stepOf(pipe));
    EXPECT_EQ("wait", stepOf(pipe));
    handBytes(pipe, "xyz");
    pipe.end(true);
    EXPECT_EQ("chunk 15+3", stepOf(pipe));
    EXPECT_EQ("end", stepOf(pipe));
    EXPECT_TRUE(pipe.complete());
}

TEST(DownloadPipe, BytesAnEarlierDownloadLeftAreReadFromTheFileWithoutHoldingTheTransferUp)
{
    // 3 MB in the file already; two buffers.
    const unsigned long long earlier = 3 * 1024 * 1024;
    DownloadPipe pipe(earlier, 2, 16);
    handBytes(pipe, "0123456789");
    handBytes(pipe, "abcdefghij");
    // No buffer is free, and the hasher has not begun: the oldest buffer's bytes are given up to
    // the file, and the transfer goes on.
    handBytes(pipe, "ABCDEFGHIJ");
    EXPECT_EQ(earlier + 30, pipe.inFile());
    // A megabyte at a time, up to the first buffer still held; then the buffers.
    EXPECT_EQ("file 0-1048576", stepOf(pipe));
    EXPECT_EQ("file 1048576-2097152", stepOf(pipe));
    EXPECT_EQ("file 2097152-3145728", stepOf(pipe));
    EXPECT_EQ("file 3145728-3145738", stepOf(pipe));
    EXPECT_EQ("chunk 3145738+10", stepOf(pipe));
    EXPECT_EQ("chunk 3145748+10", stepOf(pipe));
    pipe.end(true);
    EXPECT_EQ("end", stepOf(pipe));
}

TEST(DownloadPipe, ATransferAheadOfAHasherThatKeepsUpWaitsForABuffer)
{
    DownloadPipe pipe(0, 1, 16);
    handBytes(pipe, "0123456789");
    bool handed = false;
    Thread transfer([&] { handed = handBytes(pipe, "abcdefghij") != nullptr; });
    EXPECT_FALSE(transfer.join(300));
    EXPECT_EQ("chunk 0+10", stepOf(pipe));
    EXPECT_TRUE(transfer.join(10000));
    EXPECT_TRUE(handed);
    EXPECT_EQ("chunk 10+10", stepOf(pipe));
}

TEST(DownloadPipe, AFileStartedAgainStartsTheHashAgain)
{
    DownloadPipe pipe(100, 2, 16);
    handBytes(pipe, "0123456789");
    bool restarted = false;
    Thread transfer([&] { restarted = pipe.restart(); });
    // The transfer waits until the hasher has let go of the earlier bytes.
    EXPECT_FALSE(transfer.join(300));
    EXPECT_EQ("restart", stepOf(pipe));
    EXPECT_TRUE(transfer.join(10000));
    EXPECT_TRUE(restarted);
    EXPECT_EQ(0u, pipe.inFile());
    handBytes(pipe, "abc");
    EXPECT_EQ("chunk 0+3", stepOf(pipe));
}

TEST(DownloadPipe, AFailedTransferEndsTheHashingAtOnce)
{
    DownloadPipe pipe(5 * 1024 * 1024, 2, 16);
    pipe.end(false);
    EXPECT_EQ("end", stepOf(pipe));
    EXPECT_FALSE(pipe.complete());
}

TEST(DownloadPipe, AHasherThatStopsEndsTheTransfersWaits)
{
    DownloadPipe pipe(0, 1, 16);
    handBytes(pipe, "0123456789");
    bool gotBuffer = true;
    bool restarted = true;
    Thread transfer([&] {
        gotBuffer = pipe.take() != nullptr;
        restarted = pipe.restart();
    });
    EXPECT_FALSE(transfer.join(300));
    pipe.close();
    EXPECT_TRUE(transfer.join(10000));
    EXPECT_FALSE(gotBuffer);
    EXPECT_FALSE(restarted);
}

}  // namespace
