// The character table against the archives the content build made: every creatable character and
// the test character load on both sides through the battle's own loading thread, and play short
// CPU matches that hash the same frame by frame in two runs. Each character's match against the
// test character is held to the hash list beside its own tests (the test character's beside the
// framework's tests); TORNELIX_WRITE_CHARACTER_HASHES=1 rewrites those lists from this build. A
// recorded match of each creatable character and of the test character passes `replaytool verify`.
// What the state hash leaves out, the dangling chains and the mirror battle that the instant replay
// draws, is held to a list of its own. Adding a character needs no line here.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/Crc32.h"
#include "framework/StringUtil.h"
#include "game/battle/BattleHash.h"
#include "game/battle/MirrorChains.h"
#include "game/battle/PlayerFactory.h"
#include "game/battle/testing/HashList.h"
#include "game/battle/testing/HeadlessMatch.h"
#include "game/battle/testing/replay/RecordedMatch.h"
#include "game/characters/PlayerBase.h"
#include "game/characters/table/testing/ContentTest.h"
#include "game/characters/testing/TestPlayer.h"

namespace game::testing {
namespace {

// A side played by the test character (through the table's test seam) or by a character number.
constexpr int kTestCharacter = TestPlayer::kCharacterId;
// Frames of a short match: the intro and about eight seconds of fighting.
constexpr int kMatchFrames = 600;
// The character numbers the table may create.
constexpr int kCharacterNumbers = 8;

std::vector<int> CreatableNumbers() {
    std::vector<int> numbers;
    for (int number = 0; number < kCharacterNumbers; ++number)
        if (!CreatePlayer(number, 0).IsEmpty()) numbers.push_back(number);
    return numbers;
}

// Every chain node of both sides (where it is, how fast it goes, the matrix it is drawn with), as
// bytes; a side without chains adds nothing.
void AppendChains(CBattle& battle, std::vector<std::uint8_t>& bytes) {
    const auto append = [&bytes](const auto& value) {
        const auto* first = reinterpret_cast<const std::uint8_t*>(&value);
        bytes.insert(bytes.end(), first, first + sizeof value);
    };
    for (int side = 0; side < 2; ++side) {
        auto* player = dynamic_cast<CPlayerBase*>(battle.GetPlayer(side));
        if (player == nullptr) continue;
        for (ChainPhysics& chain : player->chains) {
            chain.Pose();
            for (const ChainNode& node : chain.nodes) {
                append(node.position);
                append(node.velocity);
                append(node.worldMatrix);
            }
        }
    }
}

// One frame of what the state hash leaves out: the high word the main battle's chains, the low word
// the mirror's state with its chains (what the instant replay draws).
std::uint64_t UnhashedState(CBattle& battle) {
    std::vector<std::uint8_t> main, mirror;
    AppendChains(battle, main);
    CBattle& other = *battle.GetMirror();
    AppendChains(other, mirror);
    const std::uint64_t state = HashBattleState(other);
    const auto* first = reinterpret_cast<const std::uint8_t*>(&state);
    mirror.insert(mirror.end(), first, first + sizeof state);
    return static_cast<std::uint64_t>(gmlib::Crc32(main.data(), main.size())) << 32 |
           gmlib::Crc32(mirror.data(), mirror.size());
}

std::string HashListOf(int character) {
    if (character == kTestCharacter) return CHARACTERS_DIR "/tests/fixtures/match_hashes.txt";
    return FormatString(CHARACTERS_DIR "/player%02d/tests/fixtures/match_hashes.txt", character);
}

class CharacterTable : public ContentTest {
protected:
    // The match description of `first` against `second`; the test character's sides come through
    // the table's test seam (under number 0).
    BattleInfo Description(int first, int second) {
        const bool test[2] = {first == kTestCharacter, second == kTestCharacter};
        TestCharacterOn(test[0], test[1]);
        BattleInfo info = HeadlessMatch::Description(1);
        info.characterId[0] = test[0] ? 0 : first;
        info.characterId[1] = test[1] ? 0 : second;
        return info;
    }

    // Loads the match `info` describes and gives both sides hard computer players; false when a
    // side did not load.
    static bool LoadCpuMatch(HeadlessMatch& match, const BattleInfo& info) {
        match.battle = LoadBattle(info);
        for (int side = 0; side < 2; ++side) {
            IPlayer* player = match.battle->GetPlayer(side);
            if (player == nullptr) {
                ADD_FAILURE() << "side " << side << " did not load";
                return false;
            }
            gmlib::smart_ptr<ICpuThink> thinker = ICpuThink::Create(2);
            thinker->SetSeed(100u + static_cast<std::uint32_t>(side));
            SetCpuThink(player, thinker);
        }
        match.Begin();
        return true;
    }

    // A short match of computer players, the state hash of every frame.
    std::vector<std::uint64_t> PlayShortMatch(int first, int second) {
        HeadlessMatch match(std::unique_ptr<CBattle>{});
        if (!LoadCpuMatch(match, Description(first, second))) return {};
        const dxlib::Vector3 start[2] = {match.battle->GetPlayer(0)->position,
                                         match.battle->GetPlayer(1)->position};
        std::vector<std::uint64_t> hashes;
        match.StepUntil([](int) { return std::make_pair(0u, 0u); },
                        [&] {
                            hashes.push_back(HashBattleState(*match.battle));
                            return match.battle->IsFinished();
                        },
                        kMatchFrames);
        for (int side = 0; side < 2; ++side) {
            const dxlib::Vector3& at = match.battle->GetPlayer(side)->position;
            EXPECT_TRUE(at.x != start[side].x || at.z != start[side].z) << "side " << side << " never moved";
        }
        return hashes;
    }

    // Two runs of the same match, equal frame by frame; the hashes.
    std::vector<std::uint64_t> PlayTwice(int first, int second) {
        const std::vector<std::uint64_t> hashes = PlayShortMatch(first, second);
        EXPECT_EQ(hashes.size(), static_cast<std::size_t>(kMatchFrames));
        EXPECT_EQ("", CompareHashes(hashes, PlayShortMatch(first, second))) << "run against run";
        return hashes;
    }
};

// The test character as the battle's loading thread loads it: its own files from "player/99/",
// side 1 in the colours of its folder "01/", and the loader let go of again.
TEST_F(CharacterTable, TheTestCharacterLoadsOnBothSidesThroughTheLoadingThread) {
    std::unique_ptr<CBattle> battle = LoadBattle(Description(kTestCharacter, kTestCharacter));
    ASSERT_NE(battle, nullptr);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    for (int side = 0; side < 2; ++side) {
        auto* player = dynamic_cast<TestPlayer*>(battle->GetPlayer(side));
        ASSERT_NE(player, nullptr) << side;
        EXPECT_EQ(player->side, side);
        EXPECT_EQ(player->fileLoader, nullptr) << "the loading let go of its loader";
        ASSERT_NE(player->GetFigure(), nullptr);
        EXPECT_GT(player->GetFigure()->GetFrameCount(), 1u);
        ASSERT_FALSE(player->GetTexture(0).IsEmpty());
        EXPECT_EQ(player->GetTexture(0)->imageInfo.Width, side == 0 ? 16u : 32u);
        EXPECT_FALSE(player->GetSound(0).IsEmpty());
        EXPECT_EQ(player->GetFigure()->GetMaterial(0).Diffuse.r, side == 0 ? 0.8f : 0.9f);
        EXPECT_NE(battle->GetMirror()->GetPlayer(side), nullptr);
    }
    EXPECT_NE(battle->GetField(), nullptr);
}

// Every creatable character loads on both sides, in its two colour folders.
TEST_F(CharacterTable, EveryCreatableCharacterLoadsOnBothSides) {
    for (int number : CreatableNumbers()) {
        SCOPED_TRACE(FormatString("character %02d", number));
        std::unique_ptr<CBattle> battle = LoadBattle(Description(number, number));
        ASSERT_NE(battle, nullptr);
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        for (int side = 0; side < 2; ++side) {
            IPlayer* player = battle->GetPlayer(side);
            ASSERT_NE(player, nullptr) << side;
            EXPECT_EQ(player->GetCharacterId(), number);
            EXPECT_EQ(player->fileLoader, nullptr);
            EXPECT_NE(player->GetFigure(), nullptr);
        }
    }
}

// Each character against the test character (the test character against itself too), as the
// hash list beside its tests has it.
TEST_F(CharacterTable, MatchesAgainstTheTestCharacterHashAsCheckedIn) {
    std::vector<int> characters = CreatableNumbers();
    characters.push_back(kTestCharacter);
    for (int character : characters) {
        SCOPED_TRACE(FormatString("character %02d against the test character", character));
        const std::vector<std::uint64_t> hashes = PlayTwice(character, kTestCharacter);
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        EXPECT_EQ("", CheckHashList(HashListOf(character), hashes, "TORNELIX_WRITE_CHARACTER_HASHES"));
    }
}

// Real characters against each other: the same in two runs (no list is kept for the pairs). A test
// for each first character, against every creatable one, so that each stays well inside its time limit
// in the slower builds.
class PairsOfCharacters : public CharacterTable, public ::testing::WithParamInterface<int> {};

TEST_P(PairsOfCharacters, PlayTheSameTwice) {
    const int first = GetParam();
    const std::vector<int> numbers = CreatableNumbers();
    if (std::find(numbers.begin(), numbers.end(), first) == numbers.end()) GTEST_SKIP() << "not creatable";
    for (int second : numbers) {
        SCOPED_TRACE(FormatString("characters %02d and %02d", first, second));
        PlayTwice(first, second);
    }
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

INSTANTIATE_TEST_SUITE_P(CharacterTable, PairsOfCharacters, ::testing::Range(0, kCharacterNumbers),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return FormatString("First%02d", info.param);
                         });

// A whole match at a tenth of the life, through its knock-out and instant replay: the chains of both
// sides and the mirror battle frame by frame, as checked in (with the characters' lists).
TEST_F(CharacterTable, ChainsAndTheInstantReplayPlayAsCheckedIn) {
    const std::string list = TEST_FIXTURES_DIR "/chain_replay_hashes.txt";
    const int pairs[][2] = {{2, 6}, {6, 2}, {7, kTestCharacter}};
    std::vector<std::uint64_t> hashes;
    for (const auto& pair : pairs) {
        SCOPED_TRACE(FormatString("characters %02d and %02d", pair[0], pair[1]));
        BattleInfo info = Description(pair[0], pair[1]);
        info.lifePercent[0] = info.lifePercent[1] = 10;
        HeadlessMatch match(std::unique_ptr<CBattle>{});
        ASSERT_TRUE(LoadCpuMatch(match, info));
        bool replayed = false;
        ASSERT_GT(match.StepUntil([](int) { return std::make_pair(0u, 0u); },
                                  [&] {
                                      hashes.push_back(UnhashedState(*match.battle));
                                      replayed = replayed || match.battle->GetState() == CBattle::kReplay;
                                      return match.battle->IsFinished();
                                  },
                                  20000),
                  0);
        EXPECT_TRUE(match.battle->IsFinished());
        EXPECT_TRUE(replayed) << "no instant replay was shown";
    }
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ("", CheckHashList(list, hashes, "TORNELIX_WRITE_CHARACTER_HASHES"));
}

// Once the mirror's chains agree bit for bit with the main battle's after the same frame of a round,
// it takes them instead of stepping its own: a match of two rounds to win plays frame by frame as
// one whose mirror steps every chain, what the instant replay draws included, and they agree in
// every round.
TEST_F(CharacterTable, TheMirrorTakesTheMainBattlesChainsWithTheSameBits) {
    const int pairs[][2] = {{2, 6}, {6, 6}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(FormatString("characters %02d and %02d", pair[0], pair[1]));
        BattleInfo info = Description(pair[0], pair[1]);
        info.roundsToWin = 2;
        info.lifePercent[0] = info.lifePercent[1] = 40;
        std::vector<std::uint64_t> hashes[2];
        std::vector<bool> agreedInRound;
        for (const bool takes : {true, false}) {
            SetMirrorTakesChainsForTests(takes);
            HeadlessMatch match(std::unique_ptr<CBattle>{});
            ASSERT_TRUE(LoadCpuMatch(match, info));
            match.StepUntil([](int) { return std::make_pair(0u, 0u); },
                            [&] {
                                hashes[takes ? 0 : 1].push_back(UnhashedState(*match.battle));
                                const auto round = static_cast<std::size_t>(match.battle->GetRoundIndex());
                                if (agreedInRound.size() <= round) agreedInRound.resize(round + 1, false);
                                if (match.battle->GetSharedChains()->Agreed()) agreedInRound[round] = true;
                                return match.battle->IsFinished();
                            },
                            40000);
            EXPECT_TRUE(match.battle->IsFinished());
        }
        SetMirrorTakesChainsForTests(true);
        ASSERT_EQ(hashes[0].size(), hashes[1].size());
        for (std::size_t frame = 0; frame < hashes[0].size(); ++frame)
            ASSERT_EQ(hashes[0][frame], hashes[1][frame]) << "frame " << frame;
        EXPECT_GE(agreedInRound.size(), 2u);
        for (std::size_t round = 0; round < agreedInRound.size(); ++round)
            EXPECT_TRUE(agreedInRound[round]) << "round " << round;
    }
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// A recorded match of the test character and of every creatable character against itself (a whole
// one-round match each) passes `replaytool verify`, which loads it through the battle's loading from
// the same archives.
TEST_F(CharacterTable, ARecordedMatchOfEveryCharacterPassesReplaytoolVerify) {
    std::vector<int> characters = CreatableNumbers();
    characters.push_back(kTestCharacter);
    for (int character : characters) {
        SCOPED_TRACE(FormatString("character %02d", character));
        const BattleInfo info = Description(character, character);
        ExpectRecordedMatchVerifies(CONTENT_GAME_DIR, info.characterId[0], info.characterId[1],
                                    {2, 7u + static_cast<std::uint32_t>(character)});
    }
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

}  // namespace
}  // namespace game::testing
