// The test character's talk files as databuild made them from content/: mounted the way the game
// mounts its archives, read and chosen from by the victory talk.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "framework/ArchiveLoader.h"
#include "framework/StringUtil.h"
#include "framework/VirtualFileLoader.h"
#include "game/battle/VictoryTalk.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/HostPath.h"

namespace {

using game::TalkTable;

std::string Utf8(const std::string& sjis) {
    std::wstring wide;
    EXPECT_EQ(0, gmlib::ToWide(sjis.c_str(), wide));
    return platform::WideToUtf8(wide);
}

class TalkContent : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* archive : {"data", "patch00", "patch01", "patch02", "patch03", "patch04", "patch05",
                                    "patch06", "patch07"}) {
            const auto path = std::filesystem::absolute(std::filesystem::path(CONTENT_GAME_DIR) /
                                                        (std::string(archive) + ".arc"));
            std::shared_ptr<common::IFileLoader> loader(
                gmlib::CArchiveLoader::Open(platform::FromHostPath(path.string()), false));
            ASSERT_TRUE(loader) << archive;
            ASSERT_EQ(0, archives.Mount(loader, L"resource"));
        }
    }

    TalkTable Read(const std::wstring& name) {
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(0u, archives.Load(bytes, name, 0, 0));
        return TalkTable::Parse(std::string(bytes.begin(), bytes.end()));
    }

    gmlib::CVirtualFileLoader archives;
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
        const std::vector<std::string> lines = game::ChooseVictoryTalk(archives, random, 99, 99, 1000);
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ("自分の複製に負ける道理はない。", Utf8(lines[0]));
    }
}

}  // namespace
