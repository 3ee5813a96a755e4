// Freezing the progress bar while its thread starts, steps and stops: freezes at random instants,
// nested, and closes of a frozen bar must never hang, and a frozen bar stands still.
#include "ui/ProgressWindow.h"
#include "ui/UiTestEnvironment.h"

#include "support/HangWatch.h"
#include "support/TestLog.h"
#include "support/TestPlatform.h"
#include "base/ScopedHandle.h"
#include "ui/CProgressDialog.h"
#include "ui/ProgressFreeze.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <random>
#include <string>
#include <vector>

namespace {

namespace pw = progresswindow;

const wchar_t* const kClose = L"CProgressDialog::CloseDialog";
const wchar_t* const kSuspend = L"CProgressDialog::suspendProgressBar";
const wchar_t* const kFrozenAtClose = L"Progress bar is frozen (suspend count ";

// Every show, freeze, thaw and close of the dialog returns within this bound, and so does the
// test's own work between two of them. The slowest machine seen takes about 2.6 s for a show and a
// close (a 32-bit prefix whose windows stay managed); a deadlock never returns.
constexpr DWORD kStepBoundMs = 20000;
// A step that waits for the window by design is bounded by its own wait and this margin.
constexpr DWORD kWaitMarginMs = 10000;
constexpr DWORD kWindowWaitMs = 30000 + kWaitMarginMs;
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
    FreezeStress(unsigned seed, HangWatch& watch) : watch_(watch), random_(seed) {}

    StressRun run()
    {
        for (const RoundKind& kind : kRoundKinds) {
            dialog_.setStartPosition(kind.startPosition);
            for (int round = 0; round < kind.rounds; ++round) {
                playRound(kind);
            }
        }
        show();
        HWND window = nullptr;
        watch_.step(L"the wait for the dialog after the stress", [&] { window = pw::waitFor(L"Freeze probe"); },
                    kWindowWaitMs);
        run_.movesAfterwards = window != nullptr && pw::barMovesFrom(window, pw::barPosition(window));
        close();
        return run_;
    }

private:
    void playRound(const RoundKind& kind)
    {
        show();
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
        close();
        depth_ = 0;
    }

    void show()
    {
        watch_.step(L"ShowDialog (round " + std::to_wstring(rounds_ + 1) + L")",
                    [&] { dialog_.ShowDialog(L"Freeze probe", L"Installing", 1001); });
    }

    void close()
    {
        watch_.step(L"CloseDialog at freeze depth " + std::to_wstring(depth_) + L" (round " +
                        std::to_wstring(rounds_) + L")",
                    [&] { dialog_.CloseDialog(); });
    }

    void freeze()
    {
        watch_.step(L"a freeze to depth " + std::to_wstring(depth_ + 1), [&] { dialog_.suspendProgressBar(); });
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
        watch_.step(L"a thaw from depth " + std::to_wstring(depth_), [&] { dialog_.resumeProgressBar(); });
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

    HangWatch& watch_;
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
    HangWatch watch(kStepBoundMs);
    watch.watch([&] { run = FreezeStress(seed, watch).run(); });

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
    HangWatch watch(kStepBoundMs);
    watch.watch([&] {
        const UniqueHandle ended(CreateThread(nullptr, 0, &endAtOnce, nullptr, 0, nullptr));
        WaitForSingleObject(ended.get(), INFINITE);
        ProgressFreeze freeze;
        watch.step(L"freezes and thaws of an ended thread", [&] {
            counts = {freeze.freeze(ended.get()), freeze.freeze(ended.get()), freeze.thaw(),   freeze.thaw(),
                      freeze.thaw(),              freeze.freeze(ended.get()), freeze.freeze(ended.get()),
                      freeze.thawAll(),           freeze.thaw()};
        });
    });
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 2, 1, 0, 0, 1, 2, 0}));
}

}  // namespace
