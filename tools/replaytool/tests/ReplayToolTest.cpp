#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "game/battle/BattleSettings.h"
#include "game/battle/PlayerFactory.h"
#include "game/battle/ReplayFile.h"
#include "game/battle/tests/RecordedMatch.h"
#include "tools/replaytool/ReplayTool.h"

namespace {

namespace fs = std::filesystem;

const std::string kUsage = "usage: replaytool info FILE\n       replaytool verify [--run-dir DIR] FILE\n";

struct Result {
    int code;
    std::string out, err;
};

Result RunTool(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = replaytool::Run(args, out, err);
    return {code, out.str(), err.str()};
}

class ReplayToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder of its own: CTest runs the tests of this program side by side.
        dir = fs::temp_directory_path() / ("tornelix-replaytool-" + std::to_string(std::random_device{}()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Write(const std::string& name, const std::string& text) {
        const fs::path path = dir / name;
        std::ofstream file(path, std::ios::binary);
        for (char c : text) {
            if (c == '\n') file << '\r';
            file << c;
        }
        return path.string();
    }

    static std::string Match() {
        game::BattleInfo info;
        info.mode = game::kWatchMode;  // written as a network match: the file's "mode 2"
        info.characterId[0] = 1;
        info.characterId[1] = 6;
        info.stageId = 7;
        info.playerName[0] = "\x83\x41\x83\x8A\x83\x58";  // katakana "a ri su" in code page 932
        info.playerName[1] = "B\nb";
        info.inputFlag[0] = 1;
        info.roundsToWin = 2;
        info.gameSpeed = 50;
        info.lifePercent[1] = 150;
        info.secondPercent[0] = 90;
        info.sideFlag[0] = false;
        game::ReplayMatch match;
        match.seed = 0xDEADBEEF;
        match.roundCount = 2;
        match.roundWins[0] = 1;
        match.roundWins[1] = 1;
        std::vector<game::RoundRecord> rounds(2);
        rounds[0].seed = 1;
        rounds[0].frameCount = 5;
        rounds[0].padLog[0] = {0x10, 1, 1, 0, 0};  // newest first, as the battle records them
        rounds[0].padLog[1] = {2, 2, 2, 2, 2};
        rounds[1].seed = 2;
        rounds[1].wins[0] = 1;
        rounds[1].result = 1;
        rounds[1].frameCount = 2;
        rounds[1].padLog[0] = {8, 4};
        rounds[1].padLog[1] = {0, 0};
        return game::ReplayFile::Serialize(info, match, rounds);
    }

    fs::path dir;
};

TEST_F(ReplayToolTest, Info_PrintsHeaderAndRounds) {
    const Result r = RunTool({"info", Write("match.rep", Match())});
    EXPECT_EQ(0, r.code) << r.err;
    EXPECT_EQ("", r.err);
    // The log checksums are the standard CRC-32 of the words in frame order, computed independently.
    EXPECT_EQ(
        "seed 3735928559\n"
        "mode 2\n"
        "name0 アリス\n"
        "name1 B?b\n"
        "character0 1\n"
        "character1 6\n"
        "input0 1\n"
        "input1 0\n"
        "stage 7\n"
        "rounds 2\n"
        "wins0 1\n"
        "wins1 1\n"
        "towin 2\n"
        "speed 50\n"
        "life0 100\n"
        "life1 150\n"
        "second0 90\n"
        "second1 100\n"
        "side0 0\n"
        "side1 1\n"
        "round 0 seed 1 score 0 0 result 0 frames 5 log0 08c380e3 log1 46ac990b\n"
        "round 1 seed 2 score 1 0 result 1 frames 2 log0 24dcf97c log1 6522df69\n",
        r.out);
}

TEST_F(ReplayToolTest, Info_RefusedFilesAndUsage) {
    std::string damaged = Match();
    damaged.replace(damaged.find("#stage=MIDNIGHT"), 8, "#stage=X");
    const std::string damagedPath = Write("damaged.rep", damaged);
    const std::string notReplayPath = Write("other.rep", "hello\n");
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err;
    };
    const Case cases[] = {
        {{"info", damagedPath}, 1, "replaytool: " + damagedPath + ": file checksum mismatch\n"},
        {{"info", notReplayPath},
         1,
         "replaytool: " + notReplayPath + ": the first line is not \"#game=tornelix\"\n"},
        {{"info", (dir / "missing.rep").string()},
         1,
         "replaytool: " + (dir / "missing.rep").string() + ": cannot be read (No such file or directory)\n"},
        {{}, 2, kUsage},
        {{"info"}, 2, kUsage},
        {{"info", damagedPath, "more"}, 2, kUsage},
        {{"verify", damagedPath}, 1, "replaytool: " + damagedPath + ": file checksum mismatch\n"},
        {{"verify"}, 2, kUsage},
        {{"verify", damagedPath, "more"}, 2, kUsage},
    };
    for (const Case& c : cases) {
        const Result r = RunTool(c.args);
        EXPECT_EQ(c.code, r.code) << c.err;
        EXPECT_EQ(c.err, r.err);
        EXPECT_EQ("", r.out) << c.err;
    }
}

// The test character comes through the character factory's test seam; the stage is flat.
TEST_F(ReplayToolTest, Verify_PlaysEveryRoundAndPrintsFramesAndHashes) {
    const game::testing::RecordedMatch recorded =
        game::testing::RecordMatch(dir / "played.rep", game::testing::RecordedDescription());
    ASSERT_EQ(recorded.records.size(), 2u);
    game::ReplayCast cast;
    cast.character = [](int id, int side) { return game::CreatePlayer(id, side); };
    cast.field = game::testing::ScriptedCast().field;

    // The battle's own loading from the current folder, which holds no archives: no character 3 is
    // made there.
    Result r = RunTool({"verify", recorded.hostPath});
    EXPECT_EQ(1, r.code);
    EXPECT_EQ("", r.out);
    EXPECT_EQ(0u, r.err.find("replaytool: archive \"")) << r.err;
    EXPECT_TRUE(
        r.err.ends_with("replaytool: " + recorded.hostPath + ": character 3 of side 0 is not creatable\n"))
        << r.err;

    game::SetPlayerCreatorForTests(
        [](int, int side) -> game::IPlayer* { return new game::testing::ScriptedPlayer(side); });
    std::ostringstream out, err;
    const int code = replaytool::Run({"verify", recorded.hostPath}, out, err, cast);
    game::SetPlayerCreatorForTests({});
    // Played without the mirror and the loading pauses, which the game's settings keep.
    EXPECT_TRUE(game::GetBattleSettings().instantReplay);
    EXPECT_TRUE(game::GetBattleSettings().loadingPauses);
    EXPECT_EQ(0, code) << err.str();
    EXPECT_EQ("", err.str());
    EXPECT_EQ(FormatString(
                  "round 0 frames %d hash %016llx\nround 1 frames %d hash %016llx\n",
                  recorded.records[0].frameCount, static_cast<unsigned long long>(recorded.stateHashes[0]),
                  recorded.records[1].frameCount, static_cast<unsigned long long>(recorded.stateHashes[1])),
              out.str());
}

// The loading names the files it cannot read on standard error; the archive that is missing or
// damaged is named before it, in the words the game uses at start-up, under the folder given.
TEST_F(ReplayToolTest, Verify_NamesAMissingOrDamagedMainArchiveFirst) {
    const game::testing::RecordedMatch recorded =
        game::testing::RecordMatch(dir / "played.rep", game::testing::RecordedDescription());
    const fs::path run = dir / "run";
    fs::create_directories(run);
    const std::string archive = "replaytool: archive \"" + (run / "data.arc").string() + "\" is ";
    const struct {
        const char* what;
        const char* bytes;  // null: no file
        std::string folder;
        std::string said;  // what the first line starts with
    } cases[] = {
        {"missing", nullptr, run.string(), archive + "missing"},
        {"missing, the folder given with a separator", nullptr, run.string() + "/", archive + "missing"},
        {"damaged", "no archive", run.string(), archive + "damaged: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(run / "data.arc");
        if (c.bytes != nullptr) std::ofstream(run / "data.arc", std::ios::binary) << c.bytes;
        const Result r = RunTool({"verify", "--run-dir", c.folder, recorded.hostPath});
        EXPECT_EQ(1, r.code);
        const std::string first = r.err.substr(0, r.err.find('\n'));
        EXPECT_TRUE(first.starts_with(c.said)) << r.err;
        EXPECT_TRUE(c.bytes != nullptr || first == c.said) << r.err;
    }
}

// A file whose second round was changed after the match: the first round still prints, the
// second names what differs.
TEST_F(ReplayToolTest, Verify_AChangedRoundFails) {
    const game::testing::RecordedMatch recorded =
        game::testing::RecordMatch(dir / "played.rep", game::testing::RecordedDescription());
    ASSERT_EQ(recorded.records.size(), 2u);
    std::vector<game::RoundRecord> rounds = recorded.records;
    rounds[1].result = 1 - rounds[1].result;
    game::ReplayMatch match;
    match.roundCount = 2;
    const std::string path = Write(
        "changed.rep", game::ReplayFile::Serialize(game::testing::RecordedDescription(), match, rounds));
    std::ostringstream out, err;
    EXPECT_EQ(1, replaytool::Run({"verify", path}, out, err, game::testing::ScriptedCast()));
    EXPECT_EQ(0u, out.str().find("round 0 frames "));
    EXPECT_NE(std::string::npos, out.str().find("round 1 frames "));
    EXPECT_NE(std::string::npos, err.str().find(": round 1 ended with result "));
}

}  // namespace
