// Replays played back headless: every round ends as recorded at any game speed, a changed file is
// caught, restarting at a round repeats it, and a life percent of 0 plays through.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>

#include "game/battle/tests/RecordedMatch.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

class ReplayPlaybackTest : public ::testing::Test {
protected:
    // A random number and the test name keep concurrent runs out of each other's folders;
    // remove_all clears anything left behind under the same name.
    void SetUp() override {
        // Other builds may run the same test at the same time.
        dir =
            fs::temp_directory_path() / ("tornelix-playback-" + std::to_string(std::random_device{}()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // Removes the replay files, including any freeze folder a test made inside dir.
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

// With three wins needed the match lasts at least three rounds, so that more than two round ends
// are compared.
TEST_F(ReplayPlaybackTest, EveryRoundEndsAsRecordedWithTheSameStateAtSpeedsSixtyAndFifty) {
    BattleInfo info = RecordedDescription();
    info.roundsToWin = 3;
    const RecordedMatch recorded = RecordMatch(dir / "match.rep", info);
    ASSERT_GE(recorded.records.size(), 3u);

    // At speed 60 every round must match its record in length, result and full state hash.
    const ReplayCheck atSixty = PlayBackReplay(recorded.path, ScriptedCast(), 60);
    EXPECT_EQ(atSixty.status, ReplayCheck::kAsRecorded) << atSixty.reason;
    EXPECT_EQ(atSixty.reason, "");
    ASSERT_EQ(atSixty.rounds.size(), recorded.records.size());
    for (std::size_t k = 0; k < recorded.records.size(); ++k) {
        EXPECT_EQ(atSixty.rounds[k].frames, recorded.records[k].frameCount) << k;
        EXPECT_EQ(atSixty.rounds[k].result, recorded.records[k].result) << k;
        EXPECT_EQ(atSixty.rounds[k].stateHash, recorded.stateHashes[k]) << k;
        EXPECT_TRUE(atSixty.rounds[k].asRecorded) << k;
    }

    // Speed 50 leaves every sixth fought step out; the simulation sees the same frames.
    const ReplayCheck atFifty = PlayBackReplay(recorded.path, ScriptedCast(), 50);
    // At speed 50 the frame counts, results, scores and character hashes must match, because only
    // the full state hash counts the skipped steps.
    EXPECT_EQ(atFifty.status, ReplayCheck::kAsRecorded) << atFifty.reason;
    ASSERT_EQ(atFifty.rounds.size(), recorded.records.size());
    for (std::size_t k = 0; k < recorded.records.size(); ++k) {
        EXPECT_EQ(atFifty.rounds[k].frames, atSixty.rounds[k].frames) << k;
        EXPECT_EQ(atFifty.rounds[k].result, atSixty.rounds[k].result) << k;
        EXPECT_EQ(atFifty.rounds[k].wins[0], atSixty.rounds[k].wins[0]) << k;
        EXPECT_EQ(atFifty.rounds[k].wins[1], atSixty.rounds[k].wins[1]) << k;
        EXPECT_EQ(atFifty.rounds[k].fightersHash, recorded.fightersHashes[k]) << k;
        // The full state counts steps, which differ.
        EXPECT_NE(atFifty.rounds[k].stateHash, atSixty.rounds[k].stateHash) << k;
    }
}

// The default description gives two rounds. Each case writes a changed list of records and expects
// playback to stop at the first round that does not match.
TEST_F(ReplayPlaybackTest, AChangedRecordOrAMissingRoundIsCaught) {
    const RecordedMatch recorded = RecordMatch(dir / "match.rep", RecordedDescription());
    ASSERT_EQ(recorded.records.size(), 2u);
    ReplayMatch match;
    match.roundCount = 2;
    BattleInfo info = RecordedDescription();

    struct Case {
        const char* name;
        std::vector<RoundRecord> rounds;
        const char* reason;
        std::size_t roundsAsRecorded;  // before the first that differs
    };
    // Result 0 becomes 1 and 1 becomes 0, so round 0 still matches and round 1 does not.
    std::vector<RoundRecord> wrongResult = recorded.records;
    wrongResult[1].result = 1 - wrongResult[1].result;
    std::vector<RoundRecord> lastCut = recorded.records;
    lastCut.pop_back();
    // Round 1 is repeated as a third round, which the match never reaches because it is decided
    // after two.
    std::vector<RoundRecord> extraRound = recorded.records;
    extraRound.push_back(recorded.records[1]);
    // Clearing side 0's attack bit on every frame changes round 0 itself. Its outcome depends on
    // the scripts, so only the status and a count of 0 are checked.
    std::vector<RoundRecord> quiet = recorded.records;  // side 0 never attacks: the rounds time out
    for (RoundRecord& round : quiet)
        for (std::uint32_t& word : round.padLog[0]) word &= ~ScriptedPlayer::kAttack;
    // The first four numbers are what playback produced, which are the original record's. The last
    // four are the changed record's.
    const std::string expectedResult = FormatString(
        "round 1 ended with result %d, score %d-%d after %d frames; recorded result %d, score %d-%d after %d "
        "frames",
        recorded.records[1].result, recorded.records[1].wins[0], recorded.records[1].wins[1],
        recorded.records[1].frameCount, wrongResult[1].result, wrongResult[1].wins[0], wrongResult[1].wins[1],
        wrongResult[1].frameCount);
    const Case cases[] = {
        {"wrong result", wrongResult, expectedResult.c_str(), 1},
        {"last round cut", lastCut, "the match goes on to round 1, which was not recorded", 1},
        {"round added", extraRound, "the match ended before round 2 was played", 2},
        {"inputs changed", quiet, nullptr, 0},
    };
    for (const Case& c : cases) {
        const std::string path = (dir / "changed.rep").string();
        {
            std::ofstream file(path, std::ios::binary);
            // The header's round count is made to agree with the records written for each case.
            match.roundCount = static_cast<int>(c.rounds.size());
            file << ReplayFile::Serialize(info, match, c.rounds);
        }
        std::string gamePath;
        // Playback takes the game's form of the path, as RecordMatch stores it.
        ASSERT_EQ(0, gmlib::ToNarrow(platform::FromHostPath(path).c_str(), gamePath));
        const ReplayCheck check = PlayBackReplay(gamePath, ScriptedCast());
        EXPECT_EQ(check.status, ReplayCheck::kDiffers) << c.name;
        if (c.reason != nullptr) {
            EXPECT_EQ(check.reason, c.reason) << c.name;
        }
        std::size_t asRecorded = 0;
        while (asRecorded < check.rounds.size() && check.rounds[asRecorded].asRecorded) ++asRecorded;
        EXPECT_EQ(asRecorded, c.roundsAsRecorded) << c.name;
    }
}

// Each case fails before any round is played, so the check must carry a reason and no rounds.
TEST_F(ReplayPlaybackTest, UnplayableFilesSayWhy) {
    const RecordedMatch recorded = RecordMatch(dir / "match.rep", RecordedDescription());
    ReplayCast noCharacters = ScriptedCast();
    // A factory that returns an empty pointer and a default ReplayCast with no factories set give
    // the same reason.
    noCharacters.character = [](int, int) { return gmlib::smart_ptr<IPlayer>(); };
    ReplayCast noStage = ScriptedCast();
    noStage.field = [](int) { return gmlib::smart_ptr<IField>(); };
    std::string missing;
    ASSERT_EQ(0, gmlib::ToNarrow(platform::FromHostPath((dir / "missing.rep").string()).c_str(), missing));
    struct Case {
        std::string path;
        ReplayCast cast;
        std::string reason;
    };
    const Case cases[] = {
        {missing, ScriptedCast(), "the file cannot be opened"},
        {recorded.path, noCharacters, "character 3 of side 0 is not creatable"},
        {recorded.path, ReplayCast{}, "character 3 of side 0 is not creatable"},
        {recorded.path, noStage, "stage 0 is not creatable"},
    };
    for (const Case& c : cases) {
        const ReplayCheck check = PlayBackReplay(c.path, c.cast);
        EXPECT_EQ(check.status, ReplayCheck::kNotPlayable) << c.reason;
        EXPECT_EQ(check.reason, c.reason);
        EXPECT_TRUE(check.rounds.empty()) << c.reason;
    }
}

// Restarting playback at round k plays that round exactly as it was recorded.
TEST_F(ReplayPlaybackTest, RestartingAtARoundRepeatsIt) {
    // Three wins needed give at least three rounds, so rounds 1 and 2 can both be restarted.
    BattleInfo info = RecordedDescription();
    info.roundsToWin = 3;
    const RecordedMatch recorded = RecordMatch(dir / "match.rep", info);
    ASSERT_GE(recorded.records.size(), 3u);
    for (int k : {1, 2}) {
        BattleInfo playbackInfo = info;
        playbackInfo.mode = game::kPlaybackMode;
        playbackInfo.replayPath = recorded.path;
        HeadlessMatch playback(playbackInfo);
        ASSERT_NE(playback.battle, nullptr);
        playback.Begin();
        // Play into round 0 a little, then restart at k as the playback scene does.
        for (int i = 0; i < 200; ++i) playback.StepOnce(Idle);
        playback.battle->StartRound(k);
        // The number of records before the restart tells when the restarted round has closed: one
        // more record appears.
        const std::size_t before = playback.battle->GetRoundRecords().size();
        ASSERT_GT(
            playback.StepUntil(Idle, [&] { return playback.battle->GetRoundRecords().size() > before; }), 0);
        const RoundRecord& played = playback.battle->GetRoundRecords().back();
        const RoundRecord& expected = recorded.records[static_cast<std::size_t>(k)];
        EXPECT_EQ(played.frameCount, expected.frameCount) << k;
        EXPECT_EQ(played.result, expected.result) << k;
        EXPECT_EQ(played.wins[0], expected.wins[0]) << k;
        EXPECT_EQ(played.wins[1], expected.wins[1]) << k;
        EXPECT_EQ(played.padLog[0], expected.padLog[0]) << k;
        // Side 0's hash seeds side 1's, in the same order as RecordMatch, so the value is
        // comparable to fightersHashes.
        EXPECT_EQ(HashCharacterState(*playback.battle->GetPlayer(1),
                                     HashCharacterState(*playback.battle->GetPlayer(0))),
                  recorded.fightersHashes[static_cast<std::size_t>(k)])
            << k;
    }
}

// Loading copies the recorded sides, stage and rules into the description; mode, speed and seed stay
// as the caller set them. A raw file without the text layer shows in the list but cannot be played.
TEST_F(ReplayPlaybackTest, LoadingCopiesTheRecordedDescriptionOnly) {
    // Every field that the file stores is set away from its default, so each value read back shows
    // where it came from.
    BattleInfo recordedInfo = RecordedDescription();
    recordedInfo.mode = game::kArcadeMode;
    // Only the first 12 of these 14 characters are stored, so the name reads back as
    // "ABCDEFGHIJKL".
    recordedInfo.playerName[0] = "ABCDEFGHIJKLMN";  // stored as its first 12 bytes, no terminator
    recordedInfo.playerName[1] = "Bo";
    recordedInfo.stageId = 6;
    recordedInfo.inputFlag[1] = 1;
    recordedInfo.roundsToWin = 3;
    recordedInfo.gameSpeed = 50;
    recordedInfo.lifePercent[1] = 150;
    recordedInfo.secondPercent[0] = 80;
    recordedInfo.sideFlag[0] = false;
    ReplayMatch match;
    match.seed = 99;
    match.roundCount = 1;
    // One frame per round needs one pad word on each side.
    std::vector<RoundRecord> rounds(1);
    rounds[0].frameCount = 1;
    rounds[0].padLog[0] = {0};
    rounds[0].padLog[1] = {0};
    const std::string text = ReplayFile::Serialize(recordedInfo, match, rounds);
    const fs::path hostPath = dir / "loaded.rep";
    {
        std::ofstream file(hostPath, std::ios::binary);
        file << text;
    }
    std::string path;
    ASSERT_EQ(0, gmlib::ToNarrow(platform::FromHostPath(hostPath.string()).c_str(), path));

    // The description asks for playback at the default speed and seed 5. The checks below show
    // that mode and speed stay the caller's, while the rest comes from the file.
    BattleInfo info;
    info.mode = game::kPlaybackMode;
    info.replayPath = path;
    info.seed = 5;
    std::unique_ptr<CBattle> battle(CreateBattle(info));
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->GetPlayerName(0), "ABCDEFGHIJKL");
    EXPECT_EQ(battle->GetPlayerName(1), "Bo");
    EXPECT_EQ(battle->GetCharacterId(0), 3);
    EXPECT_EQ(battle->GetCharacterId(1), 5);
    EXPECT_EQ(battle->GetStageId(), 6);
    EXPECT_EQ(battle->GetInputFlag(0), 0);
    EXPECT_EQ(battle->GetInputFlag(1), 1);
    EXPECT_EQ(battle->GetRoundsToWin(), 3);
    // Side 0's life percent was never set, so it reads back as the default of 100.
    EXPECT_EQ(battle->GetLifePercent(0), 100);
    EXPECT_EQ(battle->GetLifePercent(1), 150);
    EXPECT_EQ(battle->GetSecondPercent(0), 80);
    EXPECT_FALSE(battle->GetSideFlag(0));
    EXPECT_TRUE(battle->GetSideFlag(1));
    EXPECT_EQ(battle->GetMode(), game::kPlaybackMode);
    // The recorded speed of 50 is not taken: speed stays at 60.
    EXPECT_EQ(battle->GetGameSpeed(), 60);
    EXPECT_EQ(battle->GetRoundCount(), 1);
    // The battle is destroyed before the same file is rewritten below.
    battle.reset();

    // The binary part alone, as older files hold it.
    std::string headerText;
    std::vector<std::uint8_t> binary;
    // Splits the serialized text into its header text and the binary part; only the binary part is
    // written back.
    ASSERT_EQ(0, ReplayFile::ReadTextHeaderText(text, headerText, binary));
    {
        // Truncating drops the longer text-layer file that was there before.
        std::ofstream file(hostPath, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(binary.data()), static_cast<std::streamsize>(binary.size()));
    }
    ReplayHeader listed;
    // Defaults first, so that any field LoadHeader does not set still has a known value.
    ReplayFile::SetHeaderDefaults(listed);
    EXPECT_EQ(0, ReplayFile::LoadHeader(path, listed));
    EXPECT_EQ(listed.stageId, 6);
    // The same raw file that lists with stage 6 gives no battle.
    EXPECT_EQ(CreateBattle(info), nullptr);
}

// A life percent of 0 gives a maximum life of 0: the life permille must not divide by it. No setting
// gives 0, so a replay of such a match is refused like any other damaged header.
TEST_F(ReplayPlaybackTest, ALifePercentOfZeroPlaysThrough_ItsReplayIsRefused) {
    // Side 0 starts with a maximum life of 0, and the test expects side 1 to win both rounds.
    BattleInfo info = RecordedDescription();
    info.lifePercent[0] = 0;
    const RecordedMatch recorded = RecordMatch(dir / "match.rep", info);
    ASSERT_EQ(recorded.records.size(), 2u);
    for (const RoundRecord& round : recorded.records) EXPECT_EQ(round.result, 1);
    // The file was written from this match, but loading it checks the life percent against 50-150
    // and refuses it.
    const ReplayCheck check = PlayBackReplay(recorded.path, ScriptedCast());
    EXPECT_EQ(check.status, ReplayCheck::kNotPlayable);
    EXPECT_NE(check.reason.find("life or recovery percent outside 50-150"), std::string::npos)
        << check.reason;
}

// The freeze report's replay holds the rounds so far and the round in progress, in a folder of its
// own. The match goes on untouched: it ends with the records it would have had without the report, and
// its replay plays back as recorded. The report's does not (its last round stops at the freeze), which
// is why it is kept apart from the finished matches.
TEST_F(ReplayPlaybackTest, FreezeReplay_IsKeptApartAndLeavesTheMatchAsItWas) {
    // The same match recorded with no report gives the records the reported match must still end
    // with.
    const RecordedMatch plain = RecordMatch(dir / "plain.rep", RecordedDescription());
    ASSERT_EQ(plain.records.size(), 2u);
    // The report is made part way into round 1, when side 0 has 100 frames of pad history.
    constexpr std::size_t kFrozenFrames = 100;
    const fs::path before = fs::current_path();
    // The freeze replay is written under replay/FREEZE relative to the working directory, so the
    // working directory is moved into the test's folder.
    fs::current_path(dir);
    fs::create_directories(dir / "replay" / "FREEZE");
    HeadlessMatch match(RecordedDescription());
    match.Begin();
    bool reported = false;
    match.StepUntil(Wandering, [&] {
        CBattle& battle = *match.battle;
        // The flag keeps the report to a single file, although the condition can hold on more than
        // one step.
        if (!reported && battle.GetRoundRecords().size() == 1 &&
            battle.GetPlayer(0)->padHistory.size() == kFrozenFrames) {
            battle.SaveFreezeReplay();
            reported = true;
        }
        return battle.IsFinished();
    });
    // The working directory is restored before any ASSERT can return from the test and leave it
    // changed.
    fs::current_path(before);
    ASSERT_TRUE(reported);

    const std::vector<RoundRecord>& records = match.battle->GetRoundRecords();
    // Equal frame counts, results and pad logs show that the report did not change the match.
    ASSERT_EQ(records.size(), plain.records.size());
    for (std::size_t k = 0; k < records.size(); ++k) {
        EXPECT_EQ(records[k].frameCount, plain.records[k].frameCount) << k;
        EXPECT_EQ(records[k].result, plain.records[k].result) << k;
        EXPECT_EQ(records[k].padLog[0], plain.records[k].padLog[0]) << k;
        EXPECT_EQ(records[k].padLog[1], plain.records[k].padLog[1]) << k;
    }
    std::string after;
    ASSERT_EQ(0, gmlib::ToNarrow(platform::FromHostPath((dir / "after.rep").string()).c_str(), after));
    match.battle->SaveReplay(after.c_str());
    const ReplayCheck check = PlayBackReplay(after, ScriptedCast());
    EXPECT_EQ(check.status, ReplayCheck::kAsRecorded) << check.reason;

    std::vector<fs::path> frozen;
    for (const auto& entry : fs::directory_iterator(dir / "replay" / "FREEZE"))
        frozen.push_back(entry.path());
    ASSERT_EQ(frozen.size(), 1u);
    // The file name is the one BuildPath gives for this match's start time and characters 3 and 5.
    EXPECT_EQ(frozen[0].filename().string(),
              fs::path(ReplayFile::BuildPath(2, match.battle->GetMatchStart(), 3, 5)).filename().string());
    std::string frozenPath;
    ASSERT_EQ(0, gmlib::ToNarrow(platform::FromHostPath(frozen[0].string()).c_str(), frozenPath));
    ReplayHeader header;
    std::vector<RoundRecord> rounds;
    ASSERT_EQ(0, ReplayFile::Load(frozenPath, header, rounds));
    // Round 0 is complete, and round 1 is closed at the 100 frames played when the report was
    // made.
    ASSERT_EQ(rounds.size(), 2u);
    EXPECT_EQ(rounds[0].frameCount, plain.records[0].frameCount);
    EXPECT_EQ(rounds[1].frameCount, static_cast<int>(kFrozenFrames));
    // The cut last round cannot end as recorded, so playback reports a difference.
    EXPECT_EQ(PlayBackReplay(frozenPath, ScriptedCast()).status, ReplayCheck::kDiffers);
}

// The freeze report's replay is written from what the battle published, not from the battle itself; in
// every state of a match it holds what the battle's own records hold once the round in progress is
// closed, byte for byte. A battle that has begun no match, and a mirror, write none.
TEST_F(ReplayPlaybackTest, FreezeReplay_IsTheMatchWithTheRoundInProgressClosed) {
    using State = std::function<bool(CBattle&)>;
    // Each case steps a new match until `until` holds, then optionally runs `then` before the
    // report is made.
    const struct Case {
        const char* name;
        State until;
        std::function<void(CBattle&)> then;
    } cases[] = {
        {"the intro", [](CBattle& b) { return b.GetPlayer(0)->padHistory.size() == 60; }, nullptr},
        {"a fought frame", [](CBattle& b) { return b.GetPlayer(0)->padHistory.size() == 300; }, nullptr},
        {"the knock-out", [](CBattle& b) { return b.GetState() == CBattle::kKnockOut; }, nullptr},
        {"the instant replay", [](CBattle& b) { return b.GetState() == CBattle::kReplay; }, nullptr},
        {"the round end", [](CBattle& b) { return b.GetState() == CBattle::kRoundEnd; }, nullptr},
        {"the next round's start", [](CBattle& b) { return b.GetRoundIndex() == 1; }, nullptr},
        {"the speed changed in the pause menu",
         [](CBattle& b) { return b.GetRoundIndex() == 1 && b.GetState() == CBattle::kFight; },
         [](CBattle& b) { b.SetGameSpeed(50); }},
        {"the match end", [](CBattle& b) { return b.GetState() == CBattle::kMatchEnd; }, nullptr},
    };
    // Both replay files are written under the working directory, which is the test's folder until
    // the end.
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    fs::create_directories(dir / "replay" / "FREEZE");
    // A missing file reads as an empty string, which is why the closed file is also checked to be
    // non-empty.
    auto read = [](const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    for (const Case& c : cases) {
        HeadlessMatch match(RecordedDescription());
        match.Begin();
        ASSERT_GT(match.StepUntil(Wandering, [&] { return c.until(*match.battle); }), 0) << c.name;
        if (c.then) c.then(*match.battle);
        CBattle& battle = *match.battle;
        // The freeze path depends on the match start. A file left by an earlier case with the same
        // start is removed, so the comparison reads this case's file.
        const std::string frozen = ReplayFile::BuildFreezePath(kNetworkMode, battle.GetMatchStart(), 3, 5);
        fs::remove(frozen);
        EXPECT_TRUE(battle.SaveFreezeReplay()) << c.name;
        // Writes the battle's own records to closed.rep, with the round in progress closed, for a
        // byte-for-byte comparison with the freeze file.
        battle.AddRoundRecord("closed.rep");
        const std::string closed = read("closed.rep");
        EXPECT_FALSE(closed.empty()) << c.name;
        EXPECT_EQ(read(frozen), closed) << c.name;
    }

    // A battle that has not begun a match writes no freeze replay.
    HeadlessMatch unbegun(RecordedDescription());
    EXPECT_FALSE(unbegun.battle->SaveFreezeReplay());
    HeadlessMatch begun(RecordedDescription());
    begun.Begin();
    // The mirror of a begun battle writes none either.
    EXPECT_FALSE(begun.battle->GetMirror()->SaveFreezeReplay());
    fs::current_path(before);
}

}  // namespace
}  // namespace game::testing
