/*
 * Tests the network-report texts and the scheduler that moves queued server frames into the input
 * queue. ShiftJis turns UTF-8 literals into the program's narrow code page so that texts can be
 * compared byte for byte. The fixture queues frames whose first field counts up from 0, keeps the
 * two newest arrival times, and runs Schedule under a fake clock. RecordingReport stores each
 * report at a fixed time, so expected texts are built with the same call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/StringUtil.h"
#include "game/app/ServerFrameScheduler.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/Time.h"

namespace {

// UTF-8 text (as written here) in the program's code page.
std::string ShiftJis(const char* utf8) {
    // With a length of -1 the terminator is converted too; a result of 0 means the conversion
    // failed.
    wchar_t wide[1024];
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, 1024);
    EXPECT_GT(length, 0);
    std::string out;
    EXPECT_EQ(0, gmlib::ToNarrow(wide, out));
    return out;
}

TEST(NetworkReport, Texts_ByteForByte) {
    const std::string burst = game::FormatBurstReport(9, 5, 7, 5);
    EXPECT_EQ(ShiftJis("◆09:05:07\nサーバーから大量のデータがまとまって届きました。フレームスキップします。\n"
                       "5 フレーム分描画がスキップされました。\n\n"),
              burst);
    // The mark is the Shift-JIS diamond.
    EXPECT_EQ("\x81\x9f", burst.substr(0, 2));
    // The silent and stopped milliseconds are inserted as given; the stopped value appears twice.
    EXPECT_EQ(
        ShiftJis("◆23:59:00\n長時間、サーバーからデータが届きませんでした。\n"
                 "1500 ミリ秒の間データが届きませんでした。\n1480 ミリ秒の間ゲームがストップしました。\n"
                 "頻繁に起こる場合、現在の「入力遅延」より 1480 ms以上多い「入力遅延」を選択してください。\n"
                 "もしそうしていれば、この問題は発生しませんでした。\n\n"),
        game::FormatSilenceReport(23, 59, 0, 1500, 1480));
}

// Reports as the file would get them, at a fixed time.
class RecordingReport : public game::INetworkReport {
public:
    void Burst(int skipped) override { texts.push_back(game::FormatBurstReport(12, 34, 56, skipped)); }
    void Silence(int silent, int stopped) override {
        texts.push_back(game::FormatSilenceReport(12, 34, 56, silent, stopped));
    }
    std::vector<std::string> texts;
};

class SchedulerTest : public ::testing::Test {
protected:
    void Arrive(int count, DWORD at) {
        for (int i = 0; i < count; ++i)
            frames.push_back({{static_cast<std::uint32_t>(frames.size()), 0}, at});
        // Arrival times are kept newest first, and at most two are kept.
        arrivals.push_front(at);
        if (arrivals.size() > 2) arrivals.pop_back();
    }
    void Pass(DWORD now, int delay, bool reportOn = true, bool battleOnTop = true) {
        clock.Set(now);
        scheduler.Schedule(frames, inputs, delay, reportOn, battleOnTop, arrivals, report);
    }

    platform::ScopedFakeClock clock{0};
    game::ServerFrameScheduler scheduler;
    std::deque<game::ServerFrame> frames;
    std::deque<game::InputEntry> inputs;
    std::deque<DWORD> arrivals;
    RecordingReport report;
};

TEST_F(SchedulerTest, Burst_RunsUntilFewerThanTheDelayRemain) {
    // A case holds delay D, the frames queued at once, the two report switches, the frames
    // expected to run and the burst counts expected. With delay 5 and 9 queued, 5 run and 4 are
    // left, fewer than 5. With delay 11, all 7 queued run and 6 is reported, while 5 queued run
    // without a report.
    struct Case {
        int delay, queued;
        bool reportOn, battleOnTop;
        std::size_t ran;
        std::vector<int> reported;  // burst counts
    } const cases[] = {
        {5, 9, true, true, 5, {5}},  {5, 8, true, true, 0, {}},  // not more than D + 3
        {3, 7, true, true, 5, {5}},  {5, 9, false, true, 5, {}}, {5, 9, true, false, 5, {}},
        {11, 7, true, true, 7, {6}}, {11, 5, true, true, 5, {}},
    };
    for (const Case& c : cases) {
        frames.clear();
        inputs.clear();
        report.texts.clear();
        // The scheduler is reset so that timing state from the previous case does not carry over.
        scheduler = {};
        Arrive(c.queued, 1000);
        Pass(1000, c.delay, c.reportOn, c.battleOnTop);
        EXPECT_EQ(c.ran, inputs.size()) << c.delay << "/" << c.queued;
        EXPECT_EQ(c.queued - static_cast<int>(c.ran), static_cast<int>(frames.size()));
        std::vector<std::string> expected;
        for (int count : c.reported) expected.push_back(game::FormatBurstReport(12, 34, 56, count));
        EXPECT_EQ(expected, report.texts) << c.delay << "/" << c.queued;
        for (std::size_t i = 0; i < inputs.size(); ++i) EXPECT_EQ(i, inputs[i].buttons);  // oldest first
    }
}

TEST_F(SchedulerTest, SingleFrame_RunsAfterTheDelayAndAtMostEvery16Ms) {
    Arrive(2, 1000);
    Pass(1000, 3);
    Pass(1049, 3);  // 3 frames = 50 ms
    EXPECT_TRUE(inputs.empty());
    // At 50 ms after arrival the first frame runs; the second then waits only for the 16 ms
    // spacing.
    Pass(1050, 3);
    EXPECT_EQ(1u, inputs.size());
    Pass(1065, 3);  // 15 ms after the last run
    EXPECT_EQ(1u, inputs.size());
    Pass(1066, 3);
    EXPECT_EQ(2u, inputs.size());
    EXPECT_TRUE(report.texts.empty());
}

TEST_F(SchedulerTest, Silence_ReportedWhenTheFirstFrameAfterStarvingRuns) {
    Arrive(1, 1000);
    Pass(1050, 3);
    ASSERT_EQ(1u, inputs.size());
    Pass(1100, 3);  // nothing queued: starved
    Pass(2000, 3);
    Arrive(1, 2500);
    // The gap between arrivals is 2500 - 1000 = 1500 ms, and the stop is 2550 - 1050 = 1500 ms
    // since the last run; neither is reported until the frame runs.
    Pass(2549, 3);
    EXPECT_TRUE(report.texts.empty());
    Pass(2550, 3);
    ASSERT_EQ(2u, inputs.size());
    EXPECT_EQ(std::vector<std::string>{game::FormatSilenceReport(12, 34, 56, 1500, 1500)}, report.texts);
    // The mark is cleared by that run: the next frame is not reported.
    Arrive(1, 2560);
    Pass(2610, 3);
    EXPECT_EQ(3u, inputs.size());
    EXPECT_EQ(1u, report.texts.size());
}

TEST_F(SchedulerTest, Silence_NotReportedWithoutTwoArrivalsOrWhenOff) {
    // A single arrival gives no gap to measure, so running after this starvation reports nothing.
    Pass(1000, 3);  // starved before anything arrived
    Arrive(1, 1000);
    Pass(1100, 3);
    EXPECT_EQ(1u, inputs.size());
    Pass(1200, 3);
    Arrive(1, 1300);
    // With reporting off, the frame still runs after the starvation at 1200, but nothing is
    // reported.
    Pass(1400, 3, false);
    EXPECT_EQ(2u, inputs.size());
    EXPECT_TRUE(report.texts.empty());
}

TEST_F(SchedulerTest, AcrossTheClockWrap) {
    Arrive(1, 0xFFFFFFF0u);
    Pass(0xFFFFFFF0u, 3);
    Pass(0x20, 3);  // 48 ms later
    EXPECT_TRUE(inputs.empty());
    // 0x22 is 50 ms after 0xFFFFFFF0 by unsigned 32-bit difference, so the frame runs here.
    Pass(0x22, 3);
    EXPECT_EQ(1u, inputs.size());
}

}  // namespace
