// The steps of a frame that every character repeats, as CPlayerBase helpers: counters, gauge refill,
// floor ring, dash wave, movement sounds, fire points and boosters; and the null-safe script reads.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/Param.h"
#include "game/battle/DashWave.h"
#include "game/battle/Sprite.h"
#include "game/battle/testing/FakeBattle.h"
#include "game/characters/testing/TestFigure.h"
#include "game/characters/testing/TestPlayer.h"
#include "game/characters/tests/WeaponTestSupport.h"

namespace {

// A skinned mesh without frames: enough to be cloned into a floor ring.
class StubSkin final : public dxlib::ISkinMesh {
public:
    // Builds a TestPlayer with a parsed script, a two-frame test figure, two counting sounds and
    // one stub skin mesh, and registers it as player 0 of a fake battle. Each test drives one
    // CPlayerBase frame helper and checks the player's fields or what lands in the battle's extras
    // and sound lists. Fire points and hurt spheres read the figure's combined matrices, so tests
    // move a matrix, swap the figure or swap the script to show that lookups follow each. The last
    // test applies the same missing-key checks to a weapon's section reads through the WeaponTest
    // fixture.
    StubSkin() = default;
    const D3DXMATRIX* GetBoneOffsetMatrix(const std::string&) override { return nullptr; }
    // Clone goes through the private copy constructor, so a copy can only be made this way.
    ISkinMesh* Clone() override { return new StubSkin(*this); }

private:
    StubSkin(const StubSkin& other) = default;
};

// The right offset has three elements and names "arm"; the left has no bone; the centre offset has
// only two elements and names a bone the figure lacks.
const char kScript[] =
    "body_r 0.4\n"
    "recovery_rw 5\n"
    "recovery_lw 2.5\n"
    "recovery_cw -5\n"
    "rw_fire_offset_qmpxezf 0.5, 1, 2\n"
    "rw_fire_bone_urpbgic \"arm\"\n"
    "lw_fire_offset_vghoryi 0.5, 1, 2\n"
    "cw_fire_offset_oblkbsq 0.5, 1\n"
    "cw_fire_bone_mhbqxcg \"nowhere\"\n";

class PlayerFrameStepsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // The size minus one drops the terminating null, so the loader sees only the text.
        param.reset(gmlib::CParam::LoadFile(kScript, sizeof kScript - 1, &error));
        ASSERT_TRUE(param) << error;
        player.param = param;
        // Frame "" (the unnamed frame a lookup of an empty name would find) stands 5 up, "arm" 1 up.
        auto* figure = game::testing::TestFigure::Create({"", "arm"}, 0, 0);
        // _42 is the y translation of a row-major D3DX matrix: the unnamed frame stands at height
        // 5 and "arm" at height 1.
        figure->combined[0]._42 = 5.0f;
        figure->combined[1]._42 = 1.0f;
        player.figure = gmlib::smart_ptr<game::PlayerFigure>(figure);
        // Slot 1 is the sound expected for motion 28 and slot 0 the one for motions 11 to 18.
        player.sounds = {gmlib::smart_ptr<dxlib::ISoundBuffer>(new game::testing::CountingSound()),
                         gmlib::smart_ptr<dxlib::ISoundBuffer>(new game::testing::CountingSound())};
        player.meshes.resize(3);
        player.skinMeshes = {gmlib::smart_ptr<dxlib::ISkinMesh>(new StubSkin())};
        // Registering the player as player 0 lets battle-side lookups reach it.
        battle.players[0] = &player;
    }

    // Time 0 is the first frame of a motion, the only frame on which the start-only effects fire.
    void At(std::uint32_t motion, std::uint32_t time) {
        player.motion = motion;
        player.motionTime = time;
    }

    game::testing::FakeBattle battle;
    std::shared_ptr<const gmlib::IParam> param;
    game::testing::TestPlayer player{0};
};

TEST_F(PlayerFrameStepsTest, RefillInFloatTruncatedBetweenZeroAndFull) {
    // Rates 5, 2.5 and -5 a frame at 100 percent.
    const struct {
        int percent;
        std::uint32_t before[3];
        std::uint32_t after[3];
    } cases[] = {
        {100, {9999, 100, 3}, {10000, 102, 0}},  // capped; 102.5 truncated; a negative rate stops at 0
        {100, {10000, 9998, 10000}, {10000, 10000, 9995}},
        {50, {0, 0, 100}, {2, 1, 97}},    // 2.5 and 1.25 truncated; 97.5 truncated
        {0, {5000, 0, 7}, {5000, 0, 7}},  // percent 0 refills nothing
    };
    for (const auto& c : cases) {
        player.ResetRound(100, c.percent);
        // The gauges are written after ResetRound, so whatever the reset leaves in them doesn't
        // count.
        std::copy(std::begin(c.before), std::end(c.before), player.gauge);
        // With the rates 5, 2.5 and -5 at 100 percent: 9999 + 5 is capped at 10000, 100 + 2.5
        // truncates to 102, and 3 - 5 stops at 0. At 50 percent, 0 + 2.5 truncates to 2 and 100 -
        // 2.5 truncates to 97.
        player.RefillGauges();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(c.after[i], player.gauge[i]) << c.percent << " gauge " << i;
    }
}

TEST_F(PlayerFrameStepsTest, CountersAndShortTimers) {
    player.hitFlag = 1;
    player.getUpTimer = 2;
    player.hitFreeCounter = 7;
    player.gaugeShortTimer[0] = 1;
    player.gaugeShortTimer[2] = 30;
    player.decayDelay = 3;
    // Over two frames hitFlag goes 1 to 0 and stops, getUpTimer goes 2 to 0, hitFreeCounter counts
    // up from 7 to 9, decayDelay goes 3 to 1, and short timers stop at 0 (1 to 0, 30 to 28).
    for (int frame = 0; frame < 2; ++frame) {
        player.CountFrameCounters();
        player.CountDownShortTimers();
    }
    EXPECT_EQ(0u, player.hitFlag) << "stops at 0";
    EXPECT_EQ(0u, player.getUpTimer);
    EXPECT_EQ(9u, player.hitFreeCounter);
    EXPECT_EQ(1u, player.decayDelay) << "CountDown ran";
    EXPECT_EQ(0, player.gaugeShortTimer[0]);
    EXPECT_EQ(0, player.gaugeShortTimer[1]);
    EXPECT_EQ(28, player.gaugeShortTimer[2]);
}

TEST_F(PlayerFrameStepsTest, FloorRingDashWaveAndSoundsOnlyAtTheStartOfTheirMotions) {
    // The height reported grows with the radius asked about, so the ring's y shows which radius
    // was used: body_r 0.4 gives 4, and the player's own y of 9 plays no part.
    battle.SetStageHeight([](const dxlib::Vector3&, float r) { return r * 10.0f; });
    player.position = dxlib::Vector3(1.0f, 9.0f, 2.0f);
    player.facingAngles.y = 0.75f;
    for (std::uint32_t motion = 0; motion < 110; ++motion) {
        for (std::uint32_t time : {0u, 1u}) {
            SCOPED_TRACE(testing::Message() << "motion " << motion << " time " << time);
            battle.extras[0].clear();
            battle.sounds.clear();
            At(motion, time);
            player.AddFloorRing(&battle);
            const bool ring = time == 0 && (motion == 30 || motion == 33 || motion == 34 || motion == 37);
            ASSERT_EQ(ring ? 1u : 0u, battle.extras[0].size());
            if (ring) {
                auto* sprite = dynamic_cast<game::CSprite*>(battle.extras[0][0].get());
                ASSERT_NE(nullptr, sprite);
                EXPECT_EQ(1.0f, sprite->position.x);
                // An exact comparison holds because the same float expression is evaluated on both
                // sides.
                EXPECT_EQ(0.4f * 10.0f + 0.005f, sprite->position.y)
                    << "the stage under the body radius, lifted";
                EXPECT_EQ(2.0f, sprite->position.z);
                EXPECT_EQ(0.75f, sprite->yaw);
                EXPECT_EQ(3.0f, sprite->size);
                // The ring is cleared so that the dash-wave count below sees only the wave.
                battle.extras[0].clear();
            }
            player.AddDashWave(&battle);
            const bool wave = time == 0 && motion >= 11 && motion <= 26;
            ASSERT_EQ(wave ? 1u : 0u, battle.extras[0].size());
            if (wave) {
                EXPECT_NE(nullptr, dynamic_cast<game::CDashWave*>(battle.extras[0][0].get()));
            }
            // Motions 19 to 26 get a dash wave but no sound; only 11 to 18 and 28 play one.
            player.PlayMoveSounds(&battle);
            if (time == 0 && motion == 28)
                EXPECT_EQ(std::vector<dxlib::ISoundBuffer*>{player.sounds[1].get()}, battle.sounds);
            else if (time == 0 && motion >= 11 && motion <= 18)
                EXPECT_EQ(std::vector<dxlib::ISoundBuffer*>{player.sounds[0].get()}, battle.sounds);
            else
                EXPECT_TRUE(battle.sounds.empty());
        }
    }
}

TEST_F(PlayerFrameStepsTest, FloorRingNeedsItsMesh) {
    At(30, 0);
    // A null mesh slot and an empty mesh list both leave no ring and don't fail.
    player.skinMeshes = {gmlib::smart_ptr<dxlib::ISkinMesh>()};
    player.AddFloorRing(&battle);
    player.skinMeshes.clear();
    player.AddFloorRing(&battle);
    EXPECT_TRUE(battle.extras[0].empty());
}

TEST_F(PlayerFrameStepsTest, FirePointsTurnWithTheBody) {
    player.position = dxlib::Vector3(1.0f, 0.0f, 2.0f);
    player.facingAngles.y = 0.0f;  // the body faces yaw + pi: x and z turn round
    const struct {
        int side;
        dxlib::Vector3 expected;
    } cases[] = {
        {0, {1.5f, 2.0f, 4.0f}},  // (-0.5, 1, -2) in "arm", one unit up
        {1, {1.5f, 1.0f, 4.0f}},  // no bone named: the body itself, not the unnamed frame
        {2, {1.5f, 1.0f, 2.0f}},  // a short offset reads 0; a bone the figure lacks is no frame
    };
    for (const auto& c : cases) {
        const dxlib::Vector3 p = player.FirePoint(c.side);
        EXPECT_NEAR(c.expected.x, p.x, 1e-6f) << c.side;
        EXPECT_NEAR(c.expected.y, p.y, 1e-6f) << c.side;
        EXPECT_NEAR(c.expected.z, p.z, 1e-6f) << c.side;
    }
}

// The bone a key names is looked up once per figure and script, and read as it is posed now.
TEST_F(PlayerFrameStepsTest, FirePointsFollowThePoseTheFigureAndTheScript) {
    player.position = dxlib::Vector3(0.0f, 0.0f, 0.0f);
    // Height is the arm's y plus the offset's y of 1.
    const auto height = [&] { return player.FirePoint(0).y; };
    auto* figure = static_cast<game::testing::TestFigure*>(player.figure.get());
    EXPECT_EQ(2.0f, height());
    // Moving the arm to 3 gives 4, so the bone is read as posed at each call.
    figure->combined[1]._42 = 3.0f;
    EXPECT_EQ(4.0f, height()) << "the arm moved";

    // "arm" sits at index 0 in this figure, so a lookup kept from the first figure would read the
    // wrong frame; 7 + 1 = 8.
    auto* other = game::testing::TestFigure::Create({"arm", ""}, 0, 0);
    other->combined[0]._42 = 7.0f;
    player.figure = gmlib::smart_ptr<game::PlayerFigure>(other);
    EXPECT_EQ(8.0f, height()) << "another figure";

    // The empty bone name means the body itself: 0 + 2 = 2.
    const char script[] = "rw_fire_offset_qmpxezf 0.5, 2, 2\nrw_fire_bone_urpbgic \"\"\n";
    std::string error;
    player.param.reset(gmlib::CParam::LoadFile(script, sizeof script - 1, &error));
    ASSERT_TRUE(player.param) << error;
    EXPECT_EQ(2.0f, height()) << "another script: no bone named, the body itself";
}

// The hurt spheres' frames are looked up once per figure and read as posed now.
TEST_F(PlayerFrameStepsTest, HurtSpheresFollowThePoseAndTheFigure) {
    // The three heights follow "arm", the unnamed frame, and the midpoint of "arm" and the
    // identity. The world matrix's translation of 10 shows up in to.z.
    static const game::CPlayerBase::HurtSphereBones kBones{
        {"arm", ""}, {"arm", "nowhere"}, {0.5f, 0.25f, 0.125f}};
    const dxlib::Matrix world(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 10, 1);
    const auto heights = [&] {
        player.SweepHurtSpheres(kBones, world);
        std::vector<float> y;
        for (const auto& record : player.collisionRecords) y.push_back(record.to.y);
        return y;
    };
    // The feet: the middle of "arm" and of no frame (the identity).
    EXPECT_EQ((std::vector<float>{1.0f, 5.0f, 0.5f}), heights());
    EXPECT_EQ(10.0f, player.collisionRecords[0].to.z);
    auto* figure = static_cast<game::testing::TestFigure*>(player.figure.get());
    figure->combined[1]._42 = 3.0f;
    EXPECT_EQ((std::vector<float>{3.0f, 5.0f, 1.5f}), heights());
    // Each sweep starts from the previous sweep's end, here the arm's old height of 1.
    EXPECT_EQ(1.0f, player.collisionRecords[0].from.y) << "swept from last frame's place";

    auto* other = game::testing::TestFigure::Create({"arm", ""}, 0, 0);
    other->combined[0]._42 = 7.0f;
    other->combined[1]._42 = 2.0f;
    player.figure = gmlib::smart_ptr<game::PlayerFigure>(other);
    EXPECT_EQ((std::vector<float>{7.0f, 2.0f, 3.5f}), heights());
}

TEST_F(PlayerFrameStepsTest, BoosterTurnsSeventyDegreesAFrameWithinAFullTurn) {
    // Six steps of 70 make 420, which wraps to 60.
    for (int frame = 0; frame < 6; ++frame) player.TurnBooster();
    EXPECT_EQ(60.0f, player.boosterAngle) << "420 is 60 again";
    // 36000 steps of 70 make 2,520,000, exactly 7000 full turns, so the angle returns to 60 with
    // no drift.
    for (int frame = 0; frame < 36 * 1000; ++frame) player.TurnBooster();
    EXPECT_GE(player.boosterAngle, 0.0f);
    EXPECT_LT(player.boosterAngle, 360.0f);
    EXPECT_EQ(60.0f, player.boosterAngle) << "every step exact";
    // ResetRound sets the booster angle back to 0.
    player.ResetRound(100, 100);
    EXPECT_EQ(0.0f, player.boosterAngle);
}

TEST_F(PlayerFrameStepsTest, ScriptReadsWithoutTheKeyOrTheScript) {
    for (const bool withScript : {true, false}) {
        player.param = withScript ? param : nullptr;
        SCOPED_TRACE(withScript ? "script without the keys" : "no script");
        // A missing key reads 0, an empty string or -1, whether the script lacks the key or there
        // is no script at all.
        EXPECT_EQ(0.0f, player.ParamElement(0x12345678u, 0));
        EXPECT_EQ("", player.ParamString(0x12345678u));
        EXPECT_EQ(-1, player.ParamIndexOfInt(0x12345678u, 0));
    }
    player.param = param;
    EXPECT_EQ(1.0f, player.ParamElement(0x118BE00Eu, 1));
    // An element index past the key's last value reads 0.
    EXPECT_EQ(0.0f, player.ParamElement(0x118BE00Eu, 3)) << "past the end";
    EXPECT_EQ("arm", player.ParamString(0x0D0F2FB5u));
}

TEST_F(PlayerFrameStepsTest, VolumeOnlyOnALoadedSound) {
    // The raw pointer stays readable after the call because player.sounds keeps the smart_ptr that
    // owns it.
    auto* loaded = new game::testing::CountingSound();
    player.sounds = {gmlib::smart_ptr<dxlib::ISoundBuffer>(loaded), gmlib::smart_ptr<dxlib::ISoundBuffer>()};
    player.SetSoundVolume(0, -950);
    player.SetSoundVolume(1, -300);  // an empty slot
    player.SetSoundVolume(7, -300);  // beyond the list
    EXPECT_EQ(-950, loaded->volume);
}

// A weapon reads its own struct the same way: missing struct, key or element.
class SectionReads : public weapontest::WeaponTest {};

TEST_F(SectionReads, AnswerZeroEmptyAndMinusOne) {
    weapontest::TestShot shot;
    // The shot is initialised before any script is set, so the first reads run with no script.
    shot.Initialize(0, &players[0]->position, 0.0f, -1);
    EXPECT_EQ(0.0f, shot.SectionElement(0x0F26FEF6u, 0)) << "no script at all";
    EXPECT_EQ("", shot.SectionString(0x12345678u));
    EXPECT_EQ(-1, shot.SectionIndexOfInt(0x12345678u, 3));
    SetScript(0, "@walk_rw\n\tspeed 0.5, 0.25\n\tnum 3, 4\n\ttarget_pos \"head\"\n");
    EXPECT_EQ(0.25f, shot.SectionElement(0x0F26FEF6u, 1));
    EXPECT_EQ(0.0f, shot.SectionElement(0x0F26FEF6u, 2)) << "past the end";
    // The index read gives the position of the value among the key's values, 1 for the second, and
    // -1 when the value is absent.
    EXPECT_EQ(1, shot.SectionIndexOfInt(0xDC43AF6Eu, 4));
    EXPECT_EQ(-1, shot.SectionIndexOfInt(0xDC43AF6Eu, 5));
    EXPECT_EQ("head", shot.SectionString(0x4FC9C459u));
    // A script with only another section makes the weapon's reads fall back to 0.
    SetScript(0, "@dash8_rw\n\tspeed 1\n");
    EXPECT_EQ(0.0f, shot.SectionElement(0x0F26FEF6u, 0)) << "a script without the weapon's struct";
}

}  // namespace
