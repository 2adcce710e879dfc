#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "framework/ui/VirtualKey.h"
#include "game/app/FreezeWatch.h"
#include "game/app/GameThread.h"
#include "game/app/InputThread.h"
#include "game/battle/testing/FakeBattle.h"
#include "platform/win32/Time.h"
#include "platform/winui/MessageBox.h"
#include "platform/winui/SdlWindows.h"

namespace {

using Verdict = game::FreezeWatch::Verdict;

TEST(FreezeWatch, IsFrozen_ComparesTheTimeSinceTheStampAcrossTheClocksWrap) {
    const struct {
        DWORD now, stamp;
        bool frozen;
    } cases[] = {
        {10000, 0, false},         {10000, 5000, false},      {10001, 5000, true},
        {10000, 10001, false},     {0xFFFFFFF0u, 5, false},    // a later stamp, also across the wrap
        {500, 0xFFFFF000u, false}, {1000, 0xFFFFF000u, true},  // the clock wrapped since the stamp
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.frozen, game::FreezeWatch::IsFrozen(c.now, c.stamp)) << c.now << " " << c.stamp;
}

// One watch through its states: a freeze is reported once; a restart (a pause of the process, a
// message on screen) moves the count on; a new stamp is the game thread back; standing still long
// after a report gives up.
TEST(FreezeWatch, Check_ReportsOnceThenSeesTheGameThreadBackOrGivesUp) {
    const struct Step {
        DWORD restartAt;  // RestartFrom before the check when not 0
        DWORD now, stamp;
        Verdict verdict;
    } steps[] = {
        {0, 1000, 0, Verdict::Running},  // no frame yet, however long
        {0, 90000, 0, Verdict::Running},
        {0, 100000, 95000, Verdict::Running},
        {0, 100001, 95000, Verdict::Freeze},
        {100001, 130001, 95000, Verdict::Frozen},  // the message closed at 100001
        {0, 130002, 95000, Verdict::GiveUp},       // 30 s after that
        {0, 130003, 130003, Verdict::Back},
        {0, 135003, 130003, Verdict::Running},
        {136000, 136000, 130003, Verdict::Running},  // the process stood still until 136000
        {0, 141000, 130003, Verdict::Running},       // 5 s since the pause, not since the stamp
        {0, 141001, 130003, Verdict::Freeze},
        {0, 141002, 141002, Verdict::Back},
    };
    game::FreezeWatch watch;
    for (const Step& step : steps) {
        if (step.restartAt != 0) watch.RestartFrom(step.restartAt);
        EXPECT_EQ(step.verdict, watch.Check(step.now, step.stamp)) << step.now;
    }
}

class CountingPad : public gmlib::IInputDevice {
public:
    std::uint32_t Poll() override {
        ++polls;
        return 0x1010;
    }
    std::atomic<int> polls{0};
};

// Looks at the game thread's queue on each poll, under its lock, as the test client's pad does.
class QueueWatchingPad : public gmlib::IInputDevice {
public:
    explicit QueueWatchingPad(game::GameThread& gameThread) : gameThread(gameThread) {}
    std::uint32_t Poll() override {
        ++polls;
        (void)gameThread.InputQueueSize();
        return 0;
    }
    game::GameThread& gameThread;
    std::atomic<int> polls{0};
};

// Records a give-up instead of ending the process.
class TestInputThread : public game::InputThread {
public:
    using InputThread::InputThread;
    ~TestInputThread() override { Stop(); }
    std::atomic<int> gaveUp{0};
    std::atomic<DWORD> gaveUpAfter{0};

protected:
    void GiveUp(DWORD stillMs) override {
        gaveUpAfter = stillMs;
        ++gaveUp;
    }
};

class InputThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_TRUE(platform::winui::Install());
        platform::winui::SetMessageBoxHook(
            [this](HWND, const std::wstring& text, const std::wstring& caption, UINT) {
                std::lock_guard guard(mutex);
                boxes.push_back(caption + L": " + text);
                return IDOK;
            });
        virtualKey.SetDevice(&pad);
    }
    void TearDown() override {
        platform::winui::SetMessageBoxHook(nullptr);
        platform::winui::Uninstall();
    }
    std::size_t Boxes() {
        std::lock_guard guard(mutex);
        return boxes.size();
    }
    // Waits for `count` more ticks of `input` to end, or for its end.
    static void Ticks(const game::InputThread& input, std::uint32_t count) {
        const std::uint32_t until = input.GetTicks() + count;
        while (input.GetTicks() < until && input.IsRunning()) std::this_thread::yield();
    }
    // Moves the clock on by `ms` in steps of 400 ms, each seen by a tick of the thread: time in which
    // the input thread runs while the game thread (its stamp) stands still.
    static void RunFor(platform::ScopedFakeClock& clock, const game::InputThread& input, DWORD ms) {
        for (DWORD done = 0; done < ms; done += 400) {
            clock.Advance(std::min<DWORD>(400, ms - done));
            Ticks(input, 1);
        }
    }

    CountingPad pad;
    gmlib::CVirtualKey virtualKey;
    std::mutex mutex;
    std::vector<std::wstring> boxes;
};

TEST_F(InputThreadTest, EachTick_HandsThePadWordToTheGameThread) {
    game::GameThread gameThread(nullptr, nullptr);
    game::InputThread input(&gameThread, &virtualKey, nullptr);
    input.Start();
    while (gameThread.InputQueueSize() < 3) std::this_thread::yield();
    input.Stop();
    EXPECT_GE(gameThread.InputQueueSize(), 3u);
    EXPECT_EQ(0u, Boxes());
}

// A game thread that stands still for more than 5 s is reported once: its battle's freeze replay, then
// the message. The input thread lives on: it hands no words while the game thread stays away, and when
// it is back drops the words of the freeze and hands them again; a later freeze is reported again.
TEST_F(InputThreadTest, Freeze_IsReportedOnceAndTheThreadGoesOnWhenTheGameThreadIsBack) {
    platform::ScopedFakeClock clock(100000);
    game::GameThread gameThread(nullptr, nullptr);
    auto* battle = new game::testing::FakeBattle();
    gameThread.SetBattle(gmlib::smart_ptr<game::IBattle>(battle));
    TestInputThread input(&gameThread, &virtualKey, nullptr);
    gameThread.StampFrame(clock.Now());
    input.Start();
    RunFor(clock, input, 5000);
    EXPECT_EQ(0u, Boxes());
    RunFor(clock, input, 400);
    Ticks(input, 2);
    ASSERT_EQ(1u, Boxes());
    EXPECT_EQ(
        L"Error: ゲームスレッドが5秒以上停止しました。何かエラーが起きたと考えられます。"
        L"対戦中だった場合はリプレイファイルが生成されました。開発元へ報告をいただけると幸いです。",
        boxes[0]);
    EXPECT_EQ(1, battle->freezeReplays);
    EXPECT_TRUE(battle->roundRecordPaths.empty());  // the battle's own records are left alone

    const int polls = pad.polls.load();
    RunFor(clock, input, 20000);
    EXPECT_EQ(polls, pad.polls.load());
    EXPECT_EQ(1u, Boxes());
    EXPECT_TRUE(input.IsRunning());

    gameThread.StampFrame(clock.Now());
    Ticks(input, 3);
    EXPECT_GT(pad.polls.load(), polls);
    EXPECT_LE(gameThread.InputQueueSize(), 4u);  // the words queued before the report are gone
    EXPECT_EQ(static_cast<std::uint64_t>(polls), input.GetDroppedWords());  // none was taken
    EXPECT_EQ(1u, input.GetFreezeReports());

    RunFor(clock, input, 5400);
    Ticks(input, 2);
    EXPECT_EQ(2u, Boxes());
    EXPECT_EQ(2u, input.GetFreezeReports());
    EXPECT_EQ(0, input.gaveUp.load());
    EXPECT_EQ(0u, input.GetPauses());
}

// The process standing still (the thread's own tick far too late) is no freeze: nothing is reported
// and the 5 s count starts again from then.
TEST_F(InputThreadTest, PauseOfTheProcess_IsNoFreezeAndRestartsTheCount) {
    platform::ScopedFakeClock clock(100000);
    game::GameThread gameThread(nullptr, nullptr);
    game::InputThread input(&gameThread, &virtualKey, nullptr);
    gameThread.StampFrame(clock.Now());
    input.Start();
    Ticks(input, 2);
    clock.Advance(7000);
    Ticks(input, 2);
    EXPECT_EQ(1u, input.GetPauses());
    EXPECT_EQ(0u, Boxes());
    RunFor(clock, input, 4800);
    EXPECT_EQ(0u, Boxes());
    RunFor(clock, input, 400);
    Ticks(input, 2);
    EXPECT_EQ(1u, Boxes());
    EXPECT_EQ(1u, input.GetPauses());
}

// A game thread that never comes back after the report is given up on 30 s later, or once the limit
// set has passed; a stamp of 0 (the loop has not begun) is never a freeze.
TEST_F(InputThreadTest, GameThreadThatNeverComesBack_IsGivenUp) {
    for (const DWORD limit : {DWORD{0}, DWORD{45000}}) {
        const DWORD expected = limit != 0 ? limit : game::FreezeWatch::kGiveUpMs;
        const std::size_t boxes = Boxes();
        platform::ScopedFakeClock clock(100000);
        game::GameThread gameThread(nullptr, nullptr);
        TestInputThread input(&gameThread, &virtualKey, nullptr);
        if (limit != 0) input.SetGiveUpMs(limit);
        input.Start();
        RunFor(clock, input, 8000);
        EXPECT_EQ(boxes, Boxes());
        gameThread.StampFrame(clock.Now() - 5001);
        Ticks(input, 2);
        EXPECT_EQ(boxes + 1, Boxes());
        RunFor(clock, input, expected - 400);
        EXPECT_EQ(0, input.gaveUp.load()) << limit;
        RunFor(clock, input, 800);
        while (input.IsRunning()) std::this_thread::yield();
        EXPECT_EQ(1, input.gaveUp.load()) << limit;
        EXPECT_EQ(expected, input.gaveUpAfter.load());
        EXPECT_EQ(boxes + 1, Boxes());
    }
}

// A pad that waits for the game thread's lock (the test client's looks at the queue) waits on the
// game thread: a game thread that holds its lock for 6 s is reported, not taken for a pause of the
// process.
TEST_F(InputThreadTest, PollWaitingForTheGameThreadsLock_IsAFreezeNotAPause) {
    platform::ScopedFakeClock clock(100000);
    game::GameThread gameThread(nullptr, nullptr);
    QueueWatchingPad watchingPad(gameThread);
    gmlib::CVirtualKey watchingKey;
    watchingKey.SetDevice(&watchingPad);
    TestInputThread input(&gameThread, &watchingKey, nullptr);
    gameThread.StampFrame(clock.Now());
    input.Start();
    Ticks(input, 2);
    gameThread.Lock();
    const int polls = watchingPad.polls.load();
    while (watchingPad.polls.load() == polls) std::this_thread::yield();  // a poll has begun
    clock.Advance(6000);
    gameThread.Unlock();
    Ticks(input, 2);
    EXPECT_EQ(1u, Boxes());
    EXPECT_EQ(1u, input.GetFreezeReports());
    EXPECT_EQ(0u, input.GetPauses());
}

}  // namespace
