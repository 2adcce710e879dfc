// The test client's script and the pad that follows it.
#include <gtest/gtest.h>

#include <vector>

#include "game/app/testing/ClientScript.h"
#include "game/app/testing/ScriptedPad.h"

namespace game::testing {
namespace {

TEST(ClientScript, RulesGiveTheirWordsFirstMatchFirst) {
    std::string error;
    const std::optional<ClientScript> script = ClientScript::Parse(
        "# the title\n"
        "0 1 6 D   # down once\n"
        "\n"
        "0 2 6-8 U+A\n"
        "10 * 400- end\n"
        "10 2 round1 end\n"
        "10 * * A\n"
        "4 3 * 0x1000\n"
        "5 1 2 128\n"
        "5 1 round0 B\n",
        error);
    ASSERT_TRUE(script.has_value()) << error;
    EXPECT_EQ(8u, script->Rules().size());
    // The last seven: a round rule holds on any frame once the battle is in that round or a later one.
    const struct {
        int scene, visit, frame, round;
        std::uint32_t word;
        bool end;
    } cases[] = {
        {0, 1, 6, -1, 0x8, false},  {0, 1, 5, -1, 0, false},     {0, 1, 7, -1, 0, false},
        {0, 2, 6, -1, 0x14, false}, {0, 2, 8, -1, 0x14, false},  {0, 2, 9, -1, 0, false},
        {0, 3, 6, -1, 0, false},    {10, 1, 0, -1, 0x10, false}, {10, 7, 399, 0, 0x10, false},
        {10, 2, 400, -1, 0, true},  {10, 1, 5000, -1, 0, true},  {4, 3, 77, -1, 0x1000, false},
        {4, 2, 77, -1, 0, false},   {5, 1, 2, -1, 0x80, false},  {3, 1, 6, -1, 0, false},
        {10, 2, 0, 0, 0x10, false}, {10, 2, 0, 1, 0, true},      {10, 2, 7, 3, 0, true},
        {10, 1, 7, 3, 0x10, false}, {5, 1, 0, -1, 0, false},     {5, 1, 0, 0, 0x20, false},
        {5, 1, 2, 0, 0x80, false},
    };
    for (const auto& c : cases) {
        const ClientScript::Answer answer = script->At(c.scene, c.visit, c.frame, c.round);
        EXPECT_EQ(c.word, answer.word) << c.scene << " " << c.visit << " " << c.frame << " " << c.round;
        EXPECT_EQ(c.end, answer.end) << c.scene << " " << c.visit << " " << c.frame << " " << c.round;
    }
}

TEST(ClientScript, ALineThatIsNoRuleIsNamed) {
    const char* const bad[] = {"0 0 6 A",       "x 1 6 A",       "0 1 8-6 A",   "0 1 -1 A",  "0 1 6 Q",
                               "0 1 6 A+",      "0 1 6 +A",      "0 1 6 U++A",  "0 1 6",     "0 1 6 A B",
                               "0 1 6 0x",      "0 1 6 0x1g",    "-1 1 6 A",    "0 one 6 A", "0 1 round A",
                               "0 1 round-1 A", "0 1 round1- A", "0 1 rounds A"};
    for (const char* line : bad) {
        std::string error;
        EXPECT_FALSE(ClientScript::Parse(std::string("0 1 1 A\n") + line + "\n", error).has_value()) << line;
        EXPECT_NE(std::string::npos, error.find("line 2")) << line << ": " << error;
    }
}

// Visits count per scene id; a scene made again after itself is a new visit; the end is asked for
// until it is granted, and once, each time with where the script first asked for it, and nothing is
// pressed after it; a round rule follows the battle's round.
TEST(ScriptedPad, FollowsScenesVisitsFramesAndRounds) {
    std::string error;
    const std::optional<ClientScript> script =
        ClientScript::Parse("0 1 1 U\n0 2 1 D\n1 * 0 A\n1 3 2- end\n10 1 round1 end\n10 1 * A\n", error);
    ASSERT_TRUE(script.has_value()) << error;
    auto run = [&](const std::vector<std::pair<ScriptedPad::SceneMark, int>>& visits) {
        ScriptedPad::SceneMark mark;
        std::vector<ScriptedPad::EndMark> asks;
        ScriptedPad pad(
            *script, [&] { return mark; },
            [&](const ScriptedPad::EndMark& asked) {
                asks.push_back(asked);
                return asks.size() >= 2;
            },
            [] { return ScriptedPad::Queue{}; });
        std::vector<std::uint32_t> words{pad.Poll()};  // no scene yet
        for (const auto& [visit, count] : visits) {
            mark = visit;
            for (int i = 0; i < count; ++i) words.push_back(pad.Poll());
        }
        return std::pair{words, asks};
    };
    using Words = std::vector<std::uint32_t>;
    using Asks = std::vector<ScriptedPad::EndMark>;
    // The title, character select, the title again, character select again, then the same id made
    // again (its end from frame 2), and once more after the end.
    EXPECT_EQ(std::pair(Words{0, 0, 0x4, 0, 0x10, 0, 0, 0x8, 0x10, 0, 0, 0x10, 0, 0, 0, 0, 0},
                        Asks{{1, 3, 2}, {1, 3, 2}}),
              run({{{0, 1}, 3}, {{1, 2}, 2}, {{0, 3}, 2}, {{1, 4}, 3}, {{1, 5}, 5}, {{1, 6}, 1}}));
    // A battle in its first round, then in its second from the third frame on.
    EXPECT_EQ(std::pair(Words{0, 0x10, 0x10, 0, 0, 0}, Asks{{10, 1, 2}, {10, 1, 2}}),
              run({{{10, 1, 0}, 2}, {{10, 1, 1}, 3}}));
}

// Words that a return from a freeze dropped from the queue (the newest handed over) are given again,
// first and in order, counting as no frames of the script; a scene made meanwhile is a visit all the
// same. Words that the game thread took, that a scene dropped itself, or that went to the server are
// not given again. The end is asked for once every word before it was taken, in whatever scene.
TEST(ScriptedPad, GivesTheWordsDroppedAfterAFreezeAgainFirst) {
    std::string error;
    const std::optional<ClientScript> script = ClientScript::Parse(
        "1 1 0 1\n1 1 1 2\n1 1 2 3\n1 1 3 4\n1 1 4 5\n1 1 5 end\n1 2 0 8\n1 3 0 9\n", error);
    ASSERT_TRUE(script.has_value()) << error;
    using Q = ScriptedPad::Queue;
    // Before each poll: the queue, and how many scenes (all with id 1) were made so far (1 when not
    // given); the polls that asked for the end (granted).
    const struct {
        const char* what;
        std::vector<Q> queues;
        std::vector<std::size_t> made;
        std::vector<std::uint32_t> words;
        std::uint64_t givenAgain;
        std::vector<std::size_t> asks = {};
    } cases[] = {
        {"none taken, three dropped",
         {{0, 0}, {1, 0}, {2, 0}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}},
         {},
         {1, 2, 3, 1, 2, 3, 4, 5},
         3},
        {"one taken, two dropped",
         {{0, 0}, {1, 0}, {1, 0}, {0, 2}, {1, 2}, {2, 2}},
         {},
         {1, 2, 3, 2, 3, 4},
         2},
        {"dropped again while given again",
         {{0, 0}, {1, 0}, {2, 0}, {0, 3}, {1, 3}, {0, 5}, {1, 5}, {2, 5}, {3, 5}},
         {},
         {1, 2, 3, 1, 2, 1, 2, 3, 4},
         5},
        {"dropped by a scene", {{0, 0}, {1, 0}, {2, 0}, {0, 0}, {1, 0}}, {}, {1, 2, 3, 4, 5}, 0},
        {"two visits while given again",
         {{0, 0}, {1, 0}, {0, 2}, {1, 2}, {2, 2}, {3, 2}},
         {1, 1, 1, 2, 3, 3},
         {1, 2, 1, 2, 9, 0},
         2},
        {"sent to the server, the server's frames dropped",
         {{0, 0, false}, {0, 0, false}, {0, 3, false}, {0, 3, false}},
         {},
         {1, 2, 3, 4},
         0},
        {"the end while five words wait, in the next visit once they are taken",
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {5, 0}, {2, 0}, {1, 0}},
         {1, 1, 1, 1, 1, 1, 2, 2, 2},
         {1, 2, 3, 4, 5, 0, 0, 0, 0},
         0,
         {7}},
        {"the end while a word waits, which is dropped and given again",
         {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 0}, {0, 2}, {1, 2}, {1, 2}},
         {},
         {1, 2, 3, 4, 5, 0, 5, 0, 0},
         2,
         {8}},
    };
    for (const auto& c : cases) {
        std::size_t at = 0;
        std::vector<std::size_t> asks;
        ScriptedPad pad(
            *script,
            [&] {
                return ScriptedPad::SceneMark{1, c.made.empty() ? std::size_t{1} : c.made[at], -1};
            },
            [&](const ScriptedPad::EndMark&) {
                asks.push_back(at);
                return true;
            },
            [&] { return c.queues[at]; });
        std::vector<std::uint32_t> words;
        for (at = 0; at < c.queues.size(); ++at) words.push_back(pad.Poll());
        EXPECT_EQ(c.words, words) << c.what;
        EXPECT_EQ(c.givenAgain, pad.GivenAgain()) << c.what;
        EXPECT_EQ(c.asks, asks) << c.what;
    }
}

}  // namespace
}  // namespace game::testing
