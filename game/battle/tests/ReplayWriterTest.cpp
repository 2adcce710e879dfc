#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "framework/StringUtil.h"
#include "game/battle/ReplayCodec.h"
#include "game/battle/ReplayFile.h"
#include "game/battle/ReplayNames.h"
#include "game/battle/tests/ReplayTestSupport.h"
#include "platform/win32/HostPath.h"
#include "platform/win32/tests/TempDir.h"

namespace {

using game::ReplayFile;
using replaytest::MakeInfo;
using replaytest::MakeMatch;
using replaytest::MakeRound;
using replaytest::ToDisk;

std::vector<std::string> Lines(const std::string& text) {
    return SplitString(text, '\n');
}

// The binary part of a written file, descrambled.
std::vector<std::uint8_t> PlainBinary(const std::string& fileText) {
    std::string headerText;
    std::vector<std::uint8_t> binary;
    EXPECT_EQ(0, ReplayFile::ReadTextHeaderText(fileText, headerText, binary));
    if (binary.size() >= 8) game::ScrambleReplay(binary, game::ReadReplayWord(binary.data() + 4));
    return binary;
}

TEST(ReplayWriter, HeaderText_LinesInOrder) {
    EXPECT_EQ(
        "#game=tornelix\n"
        "#version=2.04\n"
        "#date=2026/12/03 04:05:06\n"
        "#mode=ARCADE\n"
        "#1,name=Alice\n"
        "#2,name=Bob\n"
        "#1,character=ME\n"
        "#2,character=EL\n"
        "#stage=MILITARY TRAIN\n"
        "#winner=Alice\n"
        "#loser=Bob\n"
        "<EOH>\n",
        ReplayFile::FormatHeaderText(MakeInfo(), MakeMatch()));
}

TEST(ReplayWriter, HeaderText_ModeNamesAndResult) {
    struct Case {
        const char* what;
        int mode;
        std::string names[2];
        int wins[2];
        std::vector<std::string> lines;  // lines 4 to 6 and 10 to 11
    };
    const Case cases[] = {
        {.what = "side 1 wins",
         .mode = game::kPracticeMode,
         .names = {"Alice", "Bob"},
         .wins = {1, 2},
         .lines = {"#mode=PRACTICE", "#1,name=Alice", "#2,name=Bob", "#winner=Bob", "#loser=Alice"}},
        {.what = "drawn match",
         .mode = game::kNetworkMode,
         .names = {"Alice", "Bob"},
         .wins = {2, 2},
         .lines = {"#mode=NETWORK", "#1,name=Alice", "#2,name=Bob", "#winner=", "#loser="}},
        {.what = "undecided counts as side 1",
         .mode = game::kArcadeMode,
         .names = {"Alice", "Bob"},
         .wins = {1, 1},
         .lines = {"#mode=ARCADE", "#1,name=Alice", "#2,name=Bob", "#winner=Bob", "#loser=Alice"}},
        {.what = "watched, blank and empty names",
         .mode = game::kWatchMode,
         .names = {"   ", ""},
         .wins = {2, 0},
         .lines = {"#mode=NETWORK", "#1,name=Player1", "#2,name=Player2", "#winner=Player1",
                   "#loser=Player2"}},
        {.what = "trailing blanks only",
         .mode = game::kArcadeMode,
         .names = {" Al ice  ", "Bob\t"},
         .wins = {2, 0},
         .lines = {"#mode=ARCADE", "#1,name= Al ice", "#2,name=Bob_", "#winner= Al ice", "#loser=Bob_"}},
        {.what = "line ends inside a name",
         .mode = game::kArcadeMode,
         .names = {"A\nB", "C\r"},
         .wins = {2, 0},
         .lines = {"#mode=ARCADE", "#1,name=A_B", "#2,name=C_", "#winner=A_B", "#loser=C_"}},
    };
    for (const Case& c : cases) {
        game::BattleInfo info = MakeInfo();
        info.mode = c.mode;
        info.playerName[0] = c.names[0];
        info.playerName[1] = c.names[1];
        game::ReplayMatch match = MakeMatch();
        match.roundWins[0] = c.wins[0];
        match.roundWins[1] = c.wins[1];
        const std::vector<std::string> lines = Lines(ReplayFile::FormatHeaderText(info, match));
        ASSERT_EQ(12u, lines.size()) << c.what;
        const std::vector<std::string> picked = {lines[3], lines[4], lines[5], lines[9], lines[10]};
        EXPECT_EQ(c.lines, picked) << c.what;
    }
}

TEST(ReplayWriter, BinaryHeader_HoldsTheMatch) {
    game::BattleInfo info = MakeInfo();
    info.mode = game::kWatchMode;             // watched: stored as 2
    info.playerName[0] = "   ";               // raw, not "Player1"
    info.playerName[1] = "ABCDEFGHIJKLMNOP";  // cut at 12, no terminator
    game::ReplayHeader h = ReplayFile::MakeHeader(info, MakeMatch());
    EXPECT_EQ(0, std::memcmp(h.playerName[0], "   \0\0\0\0\0\0\0\0\0", 12));
    EXPECT_EQ(0, std::memcmp(h.playerName[1], "ABCDEFGHIJKL", 12));
    info.playerName[0] = std::string("ab\0cd", 5);  // nothing after a zero byte
    EXPECT_EQ(0, std::memcmp(ReplayFile::MakeHeader(info, MakeMatch()).playerName[0], "ab\0\0\0", 5));
    info.playerName[0] = "   ";
    h = ReplayFile::MakeHeader(info, MakeMatch());
    EXPECT_EQ(ReplayFile::kMagic, h.magic);
    EXPECT_EQ(0xDEADBEEFu, h.seed);
    EXPECT_EQ(0x20404u, h.version);
    EXPECT_EQ(108u, h.headerSize);
    EXPECT_EQ(2, h.mode);
    EXPECT_EQ("   ", ReplayFile::GetPlayerName(h, 0));
    EXPECT_EQ("ABCDEFGHIJKL", ReplayFile::GetPlayerName(h, 1));
    EXPECT_EQ(2, h.characterId[0]);
    EXPECT_EQ(7, h.characterId[1]);
    EXPECT_EQ(0, h.inputFlag[0]);
    EXPECT_EQ(1, h.inputFlag[1]);
    EXPECT_EQ(5, h.stageId);
    EXPECT_EQ(2, h.roundCount);
    EXPECT_EQ(2, h.roundWins[0]);
    EXPECT_EQ(0, h.roundWins[1]);
    EXPECT_EQ(2, h.roundsToWin);
    EXPECT_EQ(50, h.gameSpeed);
    EXPECT_EQ(120, h.lifePercent[0]);
    EXPECT_EQ(100, h.lifePercent[1]);
    EXPECT_EQ(100, h.secondPercent[0]);
    EXPECT_EQ(80, h.secondPercent[1]);
    EXPECT_EQ(1, h.sideFlag[0]);
    EXPECT_EQ(0, h.sideFlag[1]);
}

TEST(ReplayWriter, BinaryPart_LayoutAndChecksums) {
    const std::vector<game::RoundRecord> rounds = {MakeRound(77, {0, 0, 0x10}, {4, 4, 4})};
    const std::string text = ReplayFile::Serialize(MakeInfo(), MakeMatch(), rounds);
    const std::string headerText = ReplayFile::FormatHeaderText(MakeInfo(), MakeMatch());
    const std::vector<std::uint8_t> b = PlainBinary(text);
    ASSERT_EQ(112u + 20 + 4 + 16 + 4 + 8 + 4, b.size());
    EXPECT_EQ(gmlib::Crc32Mpeg2(b.data(), 108), game::ReadReplayWord(b.data() + 108));
    const std::vector<std::uint32_t> entry = {77, 0, 0, 0, 3, 16, 0, 2, 0x10, 1, 8, 4, 3};
    for (std::size_t i = 0; i < entry.size(); ++i)
        EXPECT_EQ(entry[i], game::ReadReplayWord(b.data() + 112 + 4 * i)) << i;
    const std::uint32_t crc =
        gmlib::Crc32Mpeg2(b.data(), b.size() - 4, gmlib::Crc32Mpeg2(headerText.data(), headerText.size()));
    EXPECT_EQ(crc, game::ReadReplayWord(b.data() + b.size() - 4));
}

TEST(ReplayWriter, Base64_LinesOf76) {
    // 112 + 4 bytes encode to 156 characters; each extra empty round adds 28 bytes.
    for (int roundCount = 0; roundCount < 6; ++roundCount) {
        std::vector<game::RoundRecord> rounds(static_cast<std::size_t>(roundCount));
        const std::string text = ReplayFile::Serialize(MakeInfo(), MakeMatch(), rounds);
        const std::vector<std::string> lines = Lines(text);
        ASSERT_EQ('\n', text.back());
        std::size_t base64 = 0;
        for (std::size_t i = 12; i < lines.size(); ++i) {
            if (i + 1 < lines.size()) {
                EXPECT_EQ(76u, lines[i].size()) << roundCount << ":" << i;
            }
            EXPECT_FALSE(lines[i].empty());
            base64 += lines[i].size();
        }
        const std::size_t binary = 116 + 28 * static_cast<std::size_t>(roundCount);
        EXPECT_EQ((binary + 2) / 3 * 4, base64) << roundCount;
    }
    // 3 rounds: 200 bytes encode to 268 characters, 3 full lines and 40; 8 rounds: 340 bytes, 456
    // characters, exactly 6 full lines and nothing after the last.
    const std::string full =
        ReplayFile::Serialize(MakeInfo(), MakeMatch(), std::vector<game::RoundRecord>(8));
    const std::vector<std::string> lines = Lines(full);
    ASSERT_EQ(12u + 6, lines.size());
    EXPECT_EQ(76u, lines.back().size());
}

TEST(ReplayWriter, RoundTrip_ThroughDiskForm) {
    std::vector<game::RoundRecord> rounds = {
        MakeRound(11, {0, 0, 1, 1, 1, 0x1000}, {2, 2, 2, 2, 2, 2}),
        MakeRound(22, {}, {}),
        MakeRound(33, {5, 6, 5}, {0, 0, 0}),
    };
    rounds[0].wins[0] = 0;
    rounds[2].wins[0] = 1;
    rounds[2].wins[1] = 1;
    rounds[2].result = 2;
    game::BattleInfo info = MakeInfo();
    info.playerName[0] = "\x83\x5C\x83\x5C\x83\x5C\x83\x5C\x83\x5C\x83\x5C";  // twelve bytes of Shift-JIS
    game::ReplayMatch match = MakeMatch();
    match.roundCount = 3;

    game::ReplayHeader header;
    std::vector<game::RoundRecord> loaded;
    std::string reason;
    ASSERT_EQ(
        0, ReplayFile::LoadBytes(ToDisk(ReplayFile::Serialize(info, match, rounds)), header, loaded, &reason))
        << reason;
    EXPECT_EQ(ReplayFile::MakeHeader(info, match).seed, header.seed);
    EXPECT_EQ(info.playerName[0], ReplayFile::GetPlayerName(header, 0));
    EXPECT_EQ("Bob", ReplayFile::GetPlayerName(header, 1));
    EXPECT_EQ(50, header.gameSpeed);
    EXPECT_EQ(0, header.sideFlag[1]);
    ASSERT_EQ(3u, loaded.size());
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(rounds[k].seed, loaded[k].seed);
        EXPECT_EQ(rounds[k].wins[0], loaded[k].wins[0]);
        EXPECT_EQ(rounds[k].wins[1], loaded[k].wins[1]);
        EXPECT_EQ(rounds[k].result, loaded[k].result);
        EXPECT_EQ(rounds[k].frameCount, loaded[k].frameCount);
        for (int side = 0; side < 2; ++side) {
            // Live logs are newest first, loaded ones in frame order.
            const std::deque<std::uint32_t> frameOrder(rounds[k].padLog[side].rbegin(),
                                                       rounds[k].padLog[side].rend());
            EXPECT_EQ(frameOrder, loaded[k].padLog[side]);
        }
    }
}

TEST(ReplayWriter, Save_WritesCrLfFileThatLoads) {
    const std::filesystem::path dir = platform::test::ProcessTempFolder() / "tornelix-replay-writer";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string folder;
    ASSERT_EQ(0, gmlib::ToNarrow(platform::FromHostPath(dir.string()).c_str(), folder));
    const std::string path = folder + "\\match.rep";
    const std::vector<game::RoundRecord> rounds = {MakeRound(9, {1, 1, 3}, {0, 2, 2})};
    game::ReplayMatch match = MakeMatch();
    match.roundCount = 1;

    ASSERT_TRUE(ReplayFile::Save(path.c_str(), MakeInfo(), match, rounds));
    std::ifstream in(dir / "match.rep", std::ios::binary);
    const std::string onDisk{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::vector<std::uint8_t> expected = ToDisk(ReplayFile::Serialize(MakeInfo(), match, rounds));
    EXPECT_EQ(std::string(expected.begin(), expected.end()), onDisk);
    EXPECT_EQ(0u, onDisk.find("#game=tornelix\r\n#version=2.04\r\n"));

    game::ReplayHeader header;
    std::vector<game::RoundRecord> loaded;
    EXPECT_EQ(0, ReplayFile::Load(path, header, loaded));
    EXPECT_EQ(1u, loaded.size());

    // A missing folder, or a mode that is not recorded, writes nothing.
    EXPECT_FALSE(
        ReplayFile::Save((folder + "\\missing\\match.rep").c_str(), MakeInfo(), MakeMatch(), rounds));
    game::BattleInfo playback = MakeInfo();
    playback.mode = game::kPlaybackMode;
    EXPECT_FALSE(ReplayFile::Save((folder + "\\playback.rep").c_str(), playback, MakeMatch(), rounds));
    EXPECT_FALSE(std::filesystem::exists(dir / "playback.rep"));
    std::filesystem::remove_all(dir);
}

TEST(ReplayWriter, BuildPath_ModeFoldersAndCodes) {
    const game::ReplayTime t{.year = 2026, .month = 1, .day = 2, .hour = 3, .minute = 4, .second = 5};
    struct Case {
        int mode, character0, character1;
        std::string path;
    };
    const Case cases[] = {
        {0, 0, 1, "replay/ARCADE/2026-01-02 03-04-05(AI vs NA).rep"},
        {1, 2, 3, "replay/PRACTICE/2026-01-02 03-04-05(ME vs SE).rep"},
        {2, 4, 5, "replay/NETWORK/2026-01-02 03-04-05(MA vs AY).rep"},
        {3, 6, 7, "replay/WATCH/2026-01-02 03-04-05(RE vs EL).rep"},
        {0, -1, 8, "replay/ARCADE/2026-01-02 03-04-05( vs ).rep"},
        {4, 0, 0, ""},
        {-1, 0, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.path, ReplayFile::BuildPath(c.mode, t, c.character0, c.character1)) << c.mode;
    // The freeze report's replay: the same name, every mode in one folder of its own.
    EXPECT_EQ("replay/FREEZE/2026-01-02 03-04-05(MA vs AY).rep", ReplayFile::BuildFreezePath(2, t, 4, 5));
    EXPECT_EQ("replay/FREEZE/2026-01-02 03-04-05(AI vs NA).rep", ReplayFile::BuildFreezePath(0, t, 0, 1));
    EXPECT_EQ("", ReplayFile::BuildFreezePath(4, t, 0, 1));
}

TEST(ReplayWriter, SanitizeFileNamePart_StaysOneName) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"AI", "AI"},
        {"a/b\\c:d", "a_b_c_d"},
        {"..", "__"},
        {"../x", "___x"},
        {"a.b...c", "a.b___c"},
        {std::string("\x01\x1F\x7F", 3), "___"},
        {"\x83\x5C\x94\x5C", "\x83\x5C\x94\x5C"},  // Shift-JIS characters whose second byte is "\"
        {"\x83", "\x83"},
        {"\\\x83", "_\x83"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.out, game::SanitizeFileNamePart(c.in)) << c.in;
}

}  // namespace
