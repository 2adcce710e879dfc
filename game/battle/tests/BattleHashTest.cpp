// The state hash per frame of one scripted match, against the list checked in beside the test:
// Release and sanitizer builds (and any later change that is meant to keep the simulation) must
// agree frame by frame. TORNELIX_WRITE_BATTLE_HASHES=1 rewrites the list from this build.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "game/battle/BattleHash.h"
#include "game/battle/testing/HashList.h"
#include "game/battle/tests/BattleTestSupport.h"

namespace game::testing {
namespace {

const char* const kHashFile = TEST_FIXTURES_DIR "/battle_hashes.txt";

using StateHash = std::uint64_t (*)(CBattle&);

// Pads from a small generator of our own: wandering, attacking, both sides; the match seen from
// `localSide`, hashed by `hash` after each frame.
std::vector<std::uint64_t> PlayScriptedMatch(int localSide = 0, StateHash hash = HashBattleState) {
    BattleInfo info = HeadlessMatch::Description();
    info.localSide = localSide;
    HeadlessMatch match(info, 90.0f, 70.0f);
    match.Begin();
    std::uint32_t state = 12345;
    // Toward the other side when `chase`, else a random direction; attacks at random.
    auto steer = [&](int side, bool chase, std::uint32_t r) {
        const dxlib::Vector3 own = match.Player(side).position;
        const dxlib::Vector3 other = match.Player(1 - side).position;
        std::uint32_t pad = (r >> 8) & 0xF;
        if (chase) {
            pad = 0;
            if (other.z > own.z + 1.2f) pad |= ScriptedPlayer::kUp;
            if (other.z < own.z - 1.2f) pad |= ScriptedPlayer::kDown;
            if (other.x > own.x + 1.2f) pad |= ScriptedPlayer::kRight;
            if (other.x < own.x - 1.2f) pad |= ScriptedPlayer::kLeft;
        }
        return pad | ((r >> 12) & 1 ? ScriptedPlayer::kAttack : 0u);
    };
    const PadScript script = [&](int) {
        state = state * 1103515245u + 12345u;
        const std::uint32_t r = state >> 8;
        return std::make_pair(steer(0, (r & 3) != 0, r), steer(1, (r & 12) != 0, r >> 13));
    };
    std::vector<std::uint64_t> hashes;
    match.StepUntil(script, [&] {
        hashes.push_back(hash(*match.battle));
        return match.battle->IsFinished();
    });
    return hashes;
}

TEST(BattleHash, AScriptedMatchHashesAsCheckedIn) {
    const std::vector<std::uint64_t> hashes = PlayScriptedMatch();
    ASSERT_GT(hashes.size(), 1000u);
    EXPECT_EQ(PlayScriptedMatch(), hashes);  // the same pads, the same frames

    if (RewriteHashLists("TORNELIX_WRITE_BATTLE_HASHES")) {
        ASSERT_TRUE(WriteHashList(kHashFile, hashes)) << kHashFile;
        GTEST_SKIP() << "rewrote " << kHashFile;
    }
    const std::vector<std::uint64_t> expected = ReadHashList(kHashFile);
    ASSERT_FALSE(expected.empty()) << kHashFile;
    EXPECT_EQ("", CompareHashes(expected, hashes));
}

// The two seats of a network match see it from different sides: their cameras never agree, their
// simulations must on every frame.
TEST(BattleHash, TheSimulationHashIsTheSameFromEitherSide) {
    const std::vector<std::uint64_t> seat0 = PlayScriptedMatch(0, HashSimulationState);
    const std::vector<std::uint64_t> seat1 = PlayScriptedMatch(1, HashSimulationState);
    ASSERT_GT(seat0.size(), 1000u);
    EXPECT_EQ("", CompareHashes(seat0, seat1));

    const std::vector<std::uint64_t> view0 = PlayScriptedMatch(0);
    const std::vector<std::uint64_t> view1 = PlayScriptedMatch(1);
    ASSERT_EQ(view0.size(), view1.size());
    std::size_t sameView = 0;
    for (std::size_t i = 0; i < view0.size(); ++i) sameView += view0[i] == view1[i] ? 1 : 0;
    EXPECT_EQ(0u, sameView);
    // The camera is all that tells the two apart.
    EXPECT_NE(seat0, view0);
}

TEST(BattleHash, EveryPartOfTheStateCounts) {
    HeadlessMatch match;
    match.Begin();
    CBattle& battle = *match.battle;
    const std::uint64_t base = HashBattleState(battle);
    auto changed = [&](const std::function<void()>& change, const std::function<void()>& undo) {
        change();
        const bool differs = HashBattleState(battle) != base;
        undo();
        return differs && HashBattleState(battle) == base;
    };
    ScriptedPlayer& p = match.Player(1);
    EXPECT_TRUE(changed([&] { p.position.x += 1.0f; }, [&] { p.position.x -= 1.0f; }));
    EXPECT_TRUE(changed([&] { p.facingAngles.y += 1.0f; }, [&] { p.facingAngles.y -= 1.0f; }));
    EXPECT_TRUE(changed([&] { --p.life; }, [&] { ++p.life; }));
    EXPECT_TRUE(changed([&] { --p.gauge[2]; }, [&] { ++p.gauge[2]; }));
    EXPECT_TRUE(changed([&] { ++p.motion; }, [&] { --p.motion; }));
    EXPECT_TRUE(changed([&] { p.padHistory.push_front(0); }, [&] { p.padHistory.pop_front(); }));
    const std::uint32_t seed = battle.GetSeed();
    EXPECT_TRUE(changed([&] { battle.SetSeed(seed + 1); }, [&] { battle.SetSeed(seed); }));
    EXPECT_TRUE(changed([&] { battle.GetRandomBits(); }, [&] { battle.SetSeed(seed); }));
    EXPECT_TRUE(
        changed([&] { battle.SetState(CBattle::kFight); }, [&] { battle.SetState(CBattle::kIntro); }));

    // Without the view, the simulation still counts and the camera does not.
    const std::uint64_t simulation = HashSimulationState(battle);
    p.position.z += 1.0f;
    EXPECT_NE(simulation, HashSimulationState(battle));
    p.position.z -= 1.0f;
    const dxlib::Vector3 camera = *battle.GetCameraPos();
    battle.SetLocalSide(1);
    battle.UpdateCamera();
    EXPECT_NE(camera.x, battle.GetCameraPos()->x);
    EXPECT_NE(base, HashBattleState(battle));
    EXPECT_EQ(simulation, HashSimulationState(battle));
}

}  // namespace
}  // namespace game::testing
