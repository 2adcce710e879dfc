/*
 * Tests the victory-talk table and the function that picks a victory line: how headers, weights
 * and text lines are parsed, which key a life value selects, weighted choice in file order, and
 * the fallback from the versus file to the general file. Test texts are written in UTF-8 and
 * converted by Sjis before parsing or storing, so every expectation compares converted bytes.
 * ScriptedRandom supplies fixed draws and records each bound it is asked for, so a test can check
 * both the result and how many draws were made over which ranges. TalkFiles records every file
 * name requested, which lets tests check file order and fallthrough.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/StringUtil.h"
#include "game/battle/VictoryTalk.h"
#include "game/characters/testing/PathStackLoader.h"
#include "platform/win32/CodePage.h"

namespace {

using game::TalkTable;

// Test texts are written in UTF-8 and stored the way the game reads them.
std::string Sjis(const std::string& utf8) {
    std::string out;
    // A failed conversion fails the test, but the helper still returns whatever `out` holds at
    // that point.
    EXPECT_EQ(0, gmlib::ToNarrow(platform::Utf8ToWide(utf8).c_str(), out));
    return out;
}

std::vector<std::string> SjisLines(const std::vector<std::string>& utf8) {
    std::vector<std::string> out;
    for (const std::string& line : utf8) out.push_back(Sjis(line));
    return out;
}

// Answers the scripted values in turn and keeps the bounds it was asked for.
class ScriptedRandom final : public gmlib::IRandom {
public:
    explicit ScriptedRandom(std::vector<int> answers) : values(std::move(answers)) {}
    int NextInt(int n) override {
        bounds.push_back(n);
        // The bound is recorded before answering. Once the script runs out, every draw answers 0,
        // which is in range for any positive bound, so an empty script still works.
        return next < values.size() ? values[next++] : 0;
    }
    void SetSeed(std::uint64_t) override {}
    std::uint32_t Next(int) override { return 0; }

    std::vector<int> values;
    std::size_t next = 0;
    std::vector<int> bounds;
};

// Files in memory, with the names asked for.
class TalkFiles final : public common::IFileLoader {
public:
    // The name is recorded before delegating, so requests for files that don't exist also appear
    // in `asked`.
    common::LoadResult Load(std::vector<std::uint8_t>& out, const std::wstring& name, std::uint32_t offset,
                            std::uint32_t length) override {
        asked.push_back(name);
        return files.Load(out, name, offset, length);
    }
    void Add(const std::wstring& name, const std::string& utf8) { files.Add(name, Sjis(utf8)); }

    game::testing::MemoryFiles files;
    std::vector<std::wstring> asked;
};

TEST(VictoryTalk, TheThreeKeysInShiftJis) {
    const TalkTable table = TalkTable::Parse(
        "#\x8A\x79\x8F\x9F,1\neasy\n#\x92\xCA\x8F\xED,2\nnormal\n#\x90\x68\x8F\x9F,3\nnarrow\n");
    const TalkTable::Key keys[] = {TalkTable::kEasyWin, TalkTable::kNormalWin, TalkTable::kNarrowWin};
    const char* lines[] = {"easy", "normal", "narrow"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(1u, table.Entries(keys[i]).size()) << i;
        EXPECT_EQ(i + 1, table.Total(keys[i])) << i;
        EXPECT_EQ(std::vector<std::string>{lines[i]}, table.Entries(keys[i])[0].lines) << i;
    }
}

// Several weights trace as follows. "5abc" reads as 5. "x7" reads as 0. 99999999999 is capped at
// 2147483647. The pass header adds 10 to the easy total without creating an entry.
TEST(VictoryTalk, ParseEntriesPassWeightsAndOddLines) {
    const TalkTable table =
        TalkTable::Parse(Sjis("前置きの行\r\n"    // before any header: dropped
                              "  #楽勝,30\t\r\n"  // trimmed header
                              "\tまだまだだな\r\n"
                              "\r\n"
                              "   \r\n"
                              "  次は本気で来い  \n"
                              "@楽勝,10\n"  // pass weight: total only
                              "#完勝,99\n"  // unknown key: ignored, its text joins the entry before
                              "おまけの一行\n"
                              "#楽勝,5abc\n"  // digits up to the first other character
                              "#通常\n"       // no number: weight 0
                              "#通常, 12\n"   // blanks before the digits
                              "ふう\n"
                              "@辛勝,x7\n"           // no leading digits: 0
                              "#辛勝,99999999999\n"  // saturates
                              "#辛勝,3\n"
                              "@\n#\n#,5\n"));  // no key
    const auto& easy = table.Entries(TalkTable::kEasyWin);
    ASSERT_EQ(2u, easy.size());
    EXPECT_EQ(30, easy[0].weight);
    EXPECT_EQ(SjisLines({"まだまだだな", "次は本気で来い", "おまけの一行"}), easy[0].lines);
    EXPECT_EQ(5, easy[1].weight);
    EXPECT_TRUE(easy[1].lines.empty());
    // 30 from the first entry, 10 from the pass weight and 5 from the second entry give 45.
    EXPECT_EQ(45, table.Total(TalkTable::kEasyWin));

    const auto& normal = table.Entries(TalkTable::kNormalWin);
    ASSERT_EQ(2u, normal.size());
    // A header with no number still opens an entry, with weight 0.
    EXPECT_EQ(0, normal[0].weight);
    EXPECT_EQ(12, normal[1].weight);
    EXPECT_EQ(SjisLines({"ふう"}), normal[1].lines);
    EXPECT_EQ(12, table.Total(TalkTable::kNormalWin));

    const auto& narrow = table.Entries(TalkTable::kNarrowWin);
    ASSERT_EQ(2u, narrow.size());
    EXPECT_EQ(2147483647, narrow[0].weight);
    // The second narrow entry adds 3, but the total stays capped at 2147483647.
    EXPECT_EQ(2147483647, table.Total(TalkTable::kNarrowWin));
}

// Only exactly 1000 selects an easy win, so 1001 falls back to normal. The range 51–999 is normal,
// and 50 or less is narrow.
TEST(VictoryTalk, KeyByLifePermille) {
    const std::pair<int, TalkTable::Key> cases[] = {
        {1000, TalkTable::kEasyWin},   {999, TalkTable::kNormalWin}, {51, TalkTable::kNormalWin},
        {50, TalkTable::kNarrowWin},   {1, TalkTable::kNarrowWin},   {0, TalkTable::kNarrowWin},
        {1001, TalkTable::kNormalWin},
    };
    for (const auto& [permille, key] : cases) EXPECT_EQ(key, TalkTable::KeyForLife(permille)) << permille;
}

// Weights 3, 0 and 2 behind a pass weight of 5: draws 0-2 give the first entry, 3-4 the third, 5-9
// nothing.
TEST(VictoryTalk, WeightedChoiceWalksTheEntriesInFileOrder) {
    const TalkTable table = TalkTable::Parse(Sjis("@通常,5\n#通常,3\nA\n#通常,0\nB\n#通常,2\nC\n"));
    const char* expected[] = {"A", "A", "A", "C", "C", nullptr, nullptr, nullptr, nullptr, nullptr};
    for (int r = 0; r < 10; ++r) {
        ScriptedRandom random({r});
        const TalkTable::Entry* entry = table.Choose(TalkTable::kNormalWin, random);
        // One draw over the whole total: pass 5 + 3 + 0 + 2 = 10.
        EXPECT_EQ(std::vector<int>{10}, random.bounds) << r;
        if (expected[r] == nullptr) {
            EXPECT_EQ(nullptr, entry) << r;
        } else {
            ASSERT_NE(nullptr, entry) << r;
            EXPECT_EQ(std::vector<std::string>{expected[r]}, entry->lines) << r;
        }
    }
    ScriptedRandom random({0});
    EXPECT_EQ(nullptr, table.Choose(TalkTable::kEasyWin, random));
    EXPECT_TRUE(random.bounds.empty()) << "no weight, no draw";
}

class ChooseVictoryTalkTest : public ::testing::Test {
protected:
    std::vector<std::string> Choose(ScriptedRandom& random, int lifePermille) {
        // Player 3 against opponent 5 maps to the files talk/03/vs05.txt and talk/03/normal.txt.
        return game::ChooseVictoryTalk(files, random, 3, 5, lifePermille);
    }

    TalkFiles files;
};

TEST_F(ChooseVictoryTalkTest, VersusFileFirstThenTheGeneralFile) {
    files.Add(L"talk/03/vs05.txt",
              "#楽勝,4\n相手にならない\n#辛勝,1\n危なかった\nだが勝ちは勝ちだ\nまた会おう\n");
    files.Add(L"talk/03/normal.txt", "#楽勝,1\n普通の楽勝\n#通常,1\n普通の勝利\n");

    ScriptedRandom easy({3});
    EXPECT_EQ(SjisLines({"相手にならない"}), Choose(easy, 1000));
    // The easy total in the versus file is 4, and draw 3 lands in its only easy entry. The general
    // file is never opened because the versus file already produced an entry.
    EXPECT_EQ(std::vector<int>{4}, easy.bounds);
    EXPECT_EQ((std::vector<std::wstring>{L"talk/03/vs05.txt"}), files.asked);

    ScriptedRandom narrow({0});
    // 50 permille selects the narrow key, whose single entry carries all three lines following its
    // header.
    EXPECT_EQ(SjisLines({"危なかった", "だが勝ちは勝ちだ", "また会おう"}), Choose(narrow, 50));

    // The versus file has no normal win: no draw there, one in the general file.
    files.asked.clear();
    ScriptedRandom normal({0});
    EXPECT_EQ(SjisLines({"普通の勝利"}), Choose(normal, 500));
    // The bound 1 is the general file's normal total.
    EXPECT_EQ(std::vector<int>{1}, normal.bounds);
    EXPECT_EQ((std::vector<std::wstring>{L"talk/03/vs05.txt", L"talk/03/normal.txt"}), files.asked);
}

TEST_F(ChooseVictoryTalkTest, PassWeightWithoutEntriesAlwaysFallsThrough) {
    // The versus file's normal total of 100 is all pass weight, so every draw in 0–99 falls
    // through to the general file.
    files.Add(L"talk/03/vs05.txt", "@通常,100\n#楽勝,1\n別の鍵\n");
    files.Add(L"talk/03/normal.txt", "#通常,2\n一般の台詞\n");
    for (int r : {0, 50, 99}) {
        ScriptedRandom random({r, 1});
        EXPECT_EQ(SjisLines({"一般の台詞"}), Choose(random, 700)) << r;
        // The second draw runs over the general file's total of 2. The answer 1 is below 2, so it
        // picks that file's only entry.
        EXPECT_EQ((std::vector<int>{100, 2}), random.bounds) << r;
    }
}

TEST_F(ChooseVictoryTalkTest, NoPassWeightAlwaysGivesAnEntry) {
    files.Add(L"talk/03/vs05.txt", "#通常,2\n一つ目\n#通常,3\n二つ目\n");
    gmlib::CRandom random(77);
    gmlib::CRandom same(77);
    for (int i = 0; i < 50; ++i) {
        // With the same seed, this generator reproduces the chooser's draw over a total of 5.
        // Answers 0–1 fall in the first entry (weight 2) and 2–4 in the second.
        const int r = same.NextInt(5);
        EXPECT_EQ(SjisLines({r < 2 ? "一つ目" : "二つ目"}),
                  game::ChooseVictoryTalk(files, random, 3, 5, 600));
    }
    // Each call reads only the versus file, once.
    EXPECT_EQ(50u, files.asked.size()) << "the general file is never read";
}

TEST_F(ChooseVictoryTalkTest, NoFilesGiveTheFallbackLineWithoutADraw) {
    ScriptedRandom random({0});
    const std::vector<std::string> lines = Choose(random, 1000);
    EXPECT_EQ(std::vector<std::string>{"\x81\x63\x81\x63"}, lines);
    EXPECT_EQ(SjisLines({"……"}), lines);
    // With neither file present, the fallback line comes back without any draw being made.
    EXPECT_TRUE(random.bounds.empty());

    // Both files there, neither with weight for a narrow win, or the draws fall on pass weights.
    files.Add(L"talk/03/vs05.txt", "#楽勝,1\nA\n@辛勝,3\n");
    files.Add(L"talk/03/normal.txt", "@辛勝,1\n#辛勝,0\nB\n");
    // The versus file's narrow total of 3 is all pass weight, so draw 2 falls through. In the
    // general file the total is 1, and draw 0 skips the weight-0 entry and lands on the pass
    // weight.
    ScriptedRandom passes({2, 0});
    EXPECT_EQ(SjisLines({"……"}), Choose(passes, 10));
    EXPECT_EQ((std::vector<int>{3, 1}), passes.bounds);
}

TEST_F(ChooseVictoryTalkTest, FileNamesUseTwoDigitNumbers) {
    // The script is empty, so any draw would answer 0. Both files are still requested in each call
    // because neither exists.
    ScriptedRandom random(std::vector<int>{});
    game::ChooseVictoryTalk(files, random, 7, 0, 1000);
    game::ChooseVictoryTalk(files, random, 99, 12, 1000);
    // Numbers are zero-padded to two digits: 7 becomes 07 and 0 becomes 00.
    EXPECT_EQ((std::vector<std::wstring>{L"talk/07/vs00.txt", L"talk/07/normal.txt", L"talk/99/vs12.txt",
                                         L"talk/99/normal.txt"}),
              files.asked);
}

}  // namespace
