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
        "10 * * A\n"
        "4 3 * 0x1000\n"
        "5 1 2 128\n",
        error);
    ASSERT_TRUE(script.has_value()) << error;
    EXPECT_EQ(6u, script->Rules().size());
    const struct {
        int scene, visit, frame;
        std::uint32_t word;
        bool end;
    } cases[] = {
        {0, 1, 6, 0x8, false},     {0, 1, 5, 0, false},    {0, 1, 7, 0, false},    {0, 2, 6, 0x14, false},
        {0, 2, 8, 0x14, false},    {0, 2, 9, 0, false},    {0, 3, 6, 0, false},    {10, 1, 0, 0x10, false},
        {10, 7, 399, 0x10, false}, {10, 2, 400, 0, true},  {10, 1, 5000, 0, true}, {4, 3, 77, 0x1000, false},
        {4, 2, 77, 0, false},      {5, 1, 2, 0x80, false}, {3, 1, 6, 0, false},
    };
    for (const auto& c : cases) {
        const ClientScript::Answer answer = script->At(c.scene, c.visit, c.frame);
        EXPECT_EQ(c.word, answer.word) << c.scene << " " << c.visit << " " << c.frame;
        EXPECT_EQ(c.end, answer.end) << c.scene << " " << c.visit << " " << c.frame;
    }
}

TEST(ClientScript, ALineThatIsNoRuleIsNamed) {
    const char* const bad[] = {"0 0 6 A",  "x 1 6 A",    "0 1 8-6 A",  "0 1 -1 A", "0 1 6 Q",
                               "0 1 6 A+", "0 1 6 +A",   "0 1 6 U++A", "0 1 6",    "0 1 6 A B",
                               "0 1 6 0x", "0 1 6 0x1g", "-1 1 6 A",   "0 one 6 A"};
    for (const char* line : bad) {
        std::string error;
        EXPECT_FALSE(ClientScript::Parse(std::string("0 1 1 A\n") + line + "\n", error).has_value()) << line;
        EXPECT_NE(std::string::npos, error.find("line 2")) << line << ": " << error;
    }
}

// Visits count per scene id; a scene made again after itself is a new visit; the end is asked for
// until it is granted, and once.
TEST(ScriptedPad, FollowsScenesVisitsAndFrames) {
    std::string error;
    const std::optional<ClientScript> script =
        ClientScript::Parse("0 1 1 U\n0 2 1 D\n1 * 0 A\n1 2 2- end\n", error);
    ASSERT_TRUE(script.has_value()) << error;
    ScriptedPad::SceneMark mark;
    int endCalls = 0;
    ScriptedPad pad(
        *script, [&] { return mark; },
        [&] {
            ++endCalls;
            return endCalls >= 2;
        });
    EXPECT_EQ(0u, pad.Poll());  // no scene yet
    auto polls = [&](int id, std::size_t made, int count) {
        mark = {id, made};
        std::vector<std::uint32_t> words;
        for (int i = 0; i < count; ++i) words.push_back(pad.Poll());
        return words;
    };
    EXPECT_EQ((std::vector<std::uint32_t>{0, 0x4, 0}), polls(0, 1, 3));
    EXPECT_EQ((std::vector<std::uint32_t>{0x10, 0}), polls(1, 2, 2));
    EXPECT_EQ((std::vector<std::uint32_t>{0, 0x8}), polls(0, 3, 2));
    EXPECT_EQ((std::vector<std::uint32_t>{0x10, 0, 0, 0, 0}), polls(1, 4, 5));
    EXPECT_EQ(2, endCalls);
    EXPECT_EQ((std::vector<std::uint32_t>{0x10, 0, 0}), polls(1, 5, 3));  // the same id made again
    EXPECT_EQ(2, endCalls);
}

}  // namespace
}  // namespace game::testing
