// Freezing the progress bar while its thread starts, steps and stops: freezes at random instants,
// nested, and closes of a frozen bar must never hang, and a frozen bar stands still.
#include "ui/ProgressWindow.h"
#include "ui/UiTestEnvironment.h"

#include "support/Deadline.h"
#include "support/TestLog.h"
#include "support/TestPlatform.h"
#include "base/ScopedHandle.h"
#include "ui/CProgressDialog.h"
#include "ui/ProgressFreeze.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace pw = progresswindow;

const wchar_t* const kClose = L"CProgressDialog::CloseDialog";
const wchar_t* const kSuspend = L"CProgressDialog::suspendProgressBar";
const wchar_t* const kFrozenAtClose = L"Progress bar is frozen (suspend count ";

constexpr DWORD kDeadlineMs = 60000;
constexpr int kDeepest = 3;
// The first freeze of a round comes at most this many milliseconds after ShowDialog, while the
// progress thread starts, logs and allocates.
constexpr int kFirstPauseMs = 2;

// Rounds of the stress. Short ones start the bar at 98, where it rests 10 s, so that their close
// runs it to its end in a step or two; long ones start it at 0, where it steps every second or
// so, frozen or not.
struct RoundKind {
    int rounds;
    int startPosition;
    int calls;         // freezes and thaws
    int longestPause;  // between two calls, in ms
};
const RoundKind kRoundKinds[] = {{36, 98, 6, 20}, {2, -1, 20, 250}};

// Runs `work` on a thread of its own and waits for it until the deadline. A run that hangs fails
// the test and ends the test program: its threads may hold what the next tests need.
void finishWithin(DWORD deadlineMs, const std::function<void()>& work)
{
    const UniqueHandle finished(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::thread worker([&] {
        work();
        SetEvent(finished.get());
    });
    if (WaitForSingleObject(finished.get(), deadlineMs) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "still running after " << deadlineMs << " ms: it hangs";
        std::fflush(stdout);
        TerminateProcess(GetCurrentProcess(), 1);
    }
    worker.join();
}

// What a stress run saw.
struct StressRun {
    int freezes = 0;
    int watchedFreezes = 0;            // freezes that came when the bar was already there
    std::vector<std::wstring> moves;   // frozen bars that moved
    std::vector<int> depthsAtClose;    // the freeze depth of every close of a frozen bar
    bool movesAfterwards = false;      // a dialog shown after the stress has a moving bar
};

// One dialog shown and closed round after round; within a round, freezes and thaws at random
// instants and random depths. Every other round closes a frozen bar.
class FreezeStress {
public:
    explicit FreezeStress(unsigned seed) : random_(seed) {}

    StressRun run()
    {
        for (const RoundKind& kind : kRoundKinds) {
            dialog_.setStartPosition(kind.startPosition);
            for (int round = 0; round < kind.rounds; ++round) {
                playRound(kind);
            }
        }
        dialog_.ShowDialog(L"Freeze probe", L"Installing", 1001);
        const HWND window = pw::waitFor(L"Freeze probe");
        run_.movesAfterwards = window != nullptr && pw::barMovesFrom(window, pw::barPosition(window));
        dialog_.CloseDialog();
        return run_;
    }

private:
    void playRound(const RoundKind& kind)
    {
        dialog_.ShowDialog(L"Freeze probe", L"Installing", 1001);
        for (int call = 0; call < kind.calls; ++call) {
            Sleep(static_cast<DWORD>(pick(0, call == 0 ? kFirstPauseMs : kind.longestPause)));
            const bool deeper = depth_ == 0 || (depth_ < kDeepest && pick(0, 1) == 0);
            deeper ? freeze() : thaw();
        }
        if (++rounds_ % 2 == 0 && depth_ == 0) {
            freeze();
        }
        if (depth_ > 0) {
            checkStoodStill(L"before a close");
            run_.depthsAtClose.push_back(depth_);
        }
        dialog_.CloseDialog();
        depth_ = 0;
    }

    void freeze()
    {
        dialog_.suspendProgressBar();
        ++run_.freezes;
        if (depth_++ == 0) {
            frozenAt_ = settledPosition();
            run_.watchedFreezes += frozenAt_ >= 0 ? 1 : 0;
        }
    }

    void thaw()
    {
        if (depth_ == 1) {
            checkStoodStill(L"before a thaw");
        }
        dialog_.resumeProgressBar();
        --depth_;
    }

    void checkStoodStill(const std::wstring& when)
    {
        if (frozenAt_ < 0) {
            return;  // the freeze came before the bar was there
        }
        const int now = settledPosition();
        if (now != frozenAt_) {
            run_.moves.push_back(L"from " + std::to_wstring(frozenAt_) + L" to " + std::to_wstring(now) + L" " + when);
        }
    }

    int settledPosition() const
    {
        const HWND window = dialog_.window();
        return window != nullptr ? pw::settledBarPosition(window) : -1;
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    CProgressDialog dialog_;
    std::mt19937 random_;
    int rounds_ = 0;
    int depth_ = 0;
    int frozenAt_ = -1;
    StressRun run_;
};

std::vector<int> depthsLoggedAtClose(const TestLog& log)
{
    std::vector<int> depths;
    for (const std::wstring& message : log.messages(kClose)) {
        if (message.compare(0, std::wcslen(kFrozenAtClose), kFrozenAtClose) == 0) {
            depths.push_back(std::stoi(message.substr(std::wcslen(kFrozenAtClose))));
        }
    }
    return depths;
}

class FrozenBar : public uitest::UiTest {};

// However the freezes fall, nothing hangs; a frozen bar stands still; a close thaws every freeze
// there was and logs their number; and the bar of the next dialog moves.
TEST_F(FrozenBar, RandomFreezesAndClosesNeverHangAndHoldTheBar)
{
    SKIP_UNLESS_CONCURRENT_THREADS_RELIABLE();
    const unsigned seed = static_cast<unsigned>(GetTickCount());
    SCOPED_TRACE(testing::Message() << "random seed " << seed);
    const TestLog log;
    StressRun run;
    finishWithin(kDeadlineMs, [&] { run = FreezeStress(seed).run(); });

    EXPECT_EQ(run.moves, std::vector<std::wstring>{}) << "frozen bars moved";
    EXPECT_GT(run.watchedFreezes, 0) << "no freeze came while the bar was there";
    EXPECT_EQ(depthsLoggedAtClose(log), run.depthsAtClose) << "a close did not thaw all freezes";
    EXPECT_EQ(log.count(L"Suspend successful", kSuspend), static_cast<size_t>(run.freezes));
    EXPECT_TRUE(run.movesAfterwards) << "a close of a frozen bar left the next dialog's bar frozen";
}

DWORD WINAPI endAtOnce(LPVOID)
{
    return 0;
}

// A freeze does not wait for a progress thread that has ended: it counts and returns at once.
// Thaws count down to 0 and no further.
TEST_F(FrozenBar, AFreezeDoesNotWaitForAnEndedThread)
{
    SKIP_UNLESS_CONCURRENT_THREADS_RELIABLE();
    std::vector<int> counts;
    finishWithin(kDeadlineMs, [&] {
        const UniqueHandle ended(CreateThread(nullptr, 0, &endAtOnce, nullptr, 0, nullptr));
        WaitForSingleObject(ended.get(), INFINITE);
        ProgressFreeze freeze;
        counts = {freeze.freeze(ended.get()), freeze.freeze(ended.get()), freeze.thaw(),   freeze.thaw(),
                  freeze.thaw(),              freeze.freeze(ended.get()), freeze.freeze(ended.get()),
                  freeze.thawAll(),           freeze.thaw()};
    });
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 2, 1, 0, 0, 1, 2, 0}));
}

}  // namespace
