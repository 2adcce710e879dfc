// The test client as its own process on a local practice match: the script walks the menus, marks
// the versus screen's words, holds attack through the battle and ends the program once the first
// round has ended; the trace holds every battle step and where the script ended.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>

#include "game/app/testing/client/tests/ClientProcess.h"
#include "game/battle/BattleObject.h"

namespace clienttest {
namespace {

using namespace std::chrono_literals;

// How long the first round lasts changes from run to run (the computer's side is seeded from the
// clock): the script ends on the round's end, not after a number of words.
constexpr char kPracticeScript[] =
    "0 1 20 D      # the title: practice\n"
    "0 1 30 A\n"
    "1 1 20 A      # character select: both characters and the stage\n"
    "1 1 30 A\n"
    "1 1 40 A\n"
    "1 1 41- 0x2000  # then, and on the versus screen, a bit that no binding sets and no scene reads\n"
    "9 1 * 0x2000    # marks the words that the battle may play before its own\n"
    "10 1 round1 end # once the second round has begun\n"
    "10 1 * A      # attack held through the battle\n";

constexpr std::uint32_t kVersusMark = 0x2000;
constexpr std::uint32_t kAttack = 0x10;
// config.ini's InputDelay (MakeRunFolder): the battle's first steps play words taken before it.
constexpr std::size_t kInputDelay = 3;

TEST(TestClient, PlaysAScriptedPracticeAndRecordsEveryStep) {
    const fs::path folder = MakeRunFolder("practice", "", kPracticeScript);
    ClientProcess client(folder);
    const int status = client.Wait(platform::test::Scaled(120s));
    ASSERT_NE(-1, status) << client.Describe();
    ASSERT_TRUE(WIFEXITED(status)) << client.Describe();
    EXPECT_EQ(0, WEXITSTATUS(status)) << client.Errors();
    EXPECT_EQ("scene 10 lobby 0 errors -", client.EndLine());

    const Trace trace = client.ReadTrace();
    EXPECT_EQ((std::vector<int>{0, 1, 9, 10}), trace.scenes);
    // The battle's words up to the frame where the script asked for its end; the end's own are 0.
    ASSERT_TRUE(trace.end.has_value());
    EXPECT_EQ(10, trace.end->scene);
    EXPECT_EQ(1, trace.end->visit);
    const std::ptrdiff_t battleWords = trace.end->frame;
    ASSERT_FALSE(trace.steps.empty());
    // One line per step, in order, all by the battle scene.
    for (std::size_t i = 0; i < trace.steps.size(); ++i) {
        const TraceStep& s = trace.steps[i];
        EXPECT_EQ(10, s.scene) << i;
        if (i > 0 && s.round == trace.steps[i - 1].round) {
            EXPECT_EQ(trace.steps[i - 1].steps + 1, s.steps) << i;
        }
    }
    EXPECT_EQ(1u, trace.steps[0].steps);
    // The battle first plays words polled before it was made: the input delay's (the last the versus
    // screen took; character select's too when the game thread lags), then those polled after the
    // versus screen emptied the queue but before the battle scene was made (how many depends on the
    // machine's load). Then every word polled in the battle is played once, in order, input delay
    // steps after it was taken: the attack alone, and after the script's end, while the program
    // closes, nothing (the last attacks may be left in the delay when it closes at once).
    const auto firstBattleWord = std::find_if(trace.steps.begin(), trace.steps.end(),
                                              [](const TraceStep& s) { return s.pad0 != kVersusMark; });
    EXPECT_GE(static_cast<std::size_t>(firstBattleWord - trace.steps.begin()), kInputDelay);
    const auto afterAttack = std::find_if(firstBattleWord, trace.steps.end(),
                                          [](const TraceStep& s) { return s.pad0 != kAttack; });
    const std::ptrdiff_t attacks = afterAttack - firstBattleWord;
    EXPECT_GE(attacks, battleWords - static_cast<std::ptrdiff_t>(kInputDelay));
    EXPECT_LE(attacks, battleWords);
    if (afterAttack != trace.steps.end()) {
        EXPECT_EQ(battleWords, attacks);
    }
    EXPECT_TRUE(std::all_of(afterAttack, trace.steps.end(), [](const TraceStep& s) { return s.pad0 == 0; }));
    // The chasing stand-ins end the first round by a knock-out, before its time could run out: the
    // step that ends it starts the second, counted from 0, while the attack is still held.
    const auto second =
        std::find_if(trace.steps.begin(), trace.steps.end(), [](const TraceStep& s) { return s.round == 1; });
    ASSERT_NE(trace.steps.end(), second);
    ASSERT_NE(trace.steps.begin(), second);
    EXPECT_EQ(0u, second->steps);
    EXPECT_LT(std::prev(second)->steps, game::CBattle::kRoundFrames);
    EXPECT_LT(second - trace.steps.begin(), afterAttack - trace.steps.begin());
    EXPECT_FALSE(
        std::any_of(trace.steps.begin(), trace.steps.end(), [](const TraceStep& s) { return s.finished; }));
}

TEST(TestClient, RefusesWhatItCannotRunBeforeStarting) {
    const struct {
        const char* script;
        const char* address;
        const char* message;
    } cases[] = {
        {"0 1 20 D\n0 1 x A\n", "", "line 2 is not a rule"},
        {"0 1 20 D\n", "127.0.0", "not an IPv4 address: 127.0.0"},
        {"0 1 20 D\n", "127.0.0.256", "not an IPv4 address: 127.0.0.256"},
        {"0 1 20 D\n", "localhost", "not an IPv4 address: localhost"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const fs::path folder = MakeRunFolder("refused" + std::to_string(n++), "", c.script);
        ClientProcess client(folder, c.address);
        const int status = client.Wait(platform::test::Scaled(30s));
        ASSERT_NE(-1, status) << c.message;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << client.Describe();
        EXPECT_NE(std::string::npos, client.Errors().find(c.message)) << client.Errors();
        EXPECT_FALSE(fs::exists(folder / "trace.txt"));
    }
}

}  // namespace
}  // namespace clienttest
