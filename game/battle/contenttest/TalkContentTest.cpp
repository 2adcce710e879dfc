// The test character's talk files as databuild made them from content/: mounted the way the game
// mounts its archives, read and chosen from by the victory talk.
#include <gtest/gtest.h>

#include <string>

#include "framework/StringUtil.h"
#include "game/app/testing/BuiltArchives.h"
#include "game/battle/VictoryTalk.h"
#include "platform/win32/CodePage.h"

namespace {

using game::TalkTable;

std::string Utf8(const std::string& sjis) {
    std::wstring wide;
    EXPECT_EQ(0, gmlib::ToWide(sjis.c_str(), wide));
    return platform::WideToUtf8(wide);
}

class TalkContent : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(archives.Found()) << CONTENT_GAME_DIR; }

    TalkTable Read(const std::wstring& name) {
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(0u, archives.Loader().Load(bytes, name, 0, 0));
        return TalkTable::Parse(std::string(bytes.begin(), bytes.end()));
    }

    game::testing::BuiltArchives archives{CONTENT_GAME_DIR};
};

TEST_F(TalkContent, EveryKindOfWinHasLines) {
    const TalkTable general = Read(L"talk/99/normal.txt");
    for (int k = 0; k < TalkTable::kKeyCount; ++k) {
        const auto& entries = general.Entries(static_cast<TalkTable::Key>(k));
        ASSERT_FALSE(entries.empty()) << k;
        for (const TalkTable::Entry& entry : entries) {
            EXPECT_GT(entry.weight, 0) << k;
            EXPECT_FALSE(entry.lines.empty()) << k;
        }
    }
    EXPECT_EQ("試験運転、異常なし。", Utf8(general.Entries(TalkTable::kEasyWin)[0].lines[0]));
    EXPECT_EQ(Utf8(general.Entries(TalkTable::kNarrowWin)[1].lines[0]), "損傷多数。整備班を呼んでくれ。");

    // Against itself the easy win always comes from the versus file.
    gmlib::CRandom random(5);
    for (int i = 0; i < 20; ++i) {
        const std::vector<std::string> lines =
            game::ChooseVictoryTalk(archives.Loader(), random, 99, 99, 1000);
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ("自分の複製に負ける道理はない。", Utf8(lines[0]));
    }
}

}  // namespace
