// Character 01's action outside the fire table: the close-range hits, the claw trail, the sword
// sound, the hit capsules and the left hand's matrix at a round's start.
#include <string>

#include "game/battle/Afterimage.h"
#include "game/battle/OneframeWeapon.h"
#include "game/characters/player01/tests/Player01TestSupport.h"

namespace player01test {
namespace {

// Builds a Y rotation and then overwrites the translation row, so a point is turned by yaw first
// and moved to (x, y, z) second. The bones therefore sit both turned and off the origin, and a
// point placed in the wrong space would show up.
dxlib::Matrix TurnedAt(float yaw, float x, float y, float z) {
    dxlib::Matrix m;
    dxlib::MatrixRotationY(&m, yaw);
    m._41 = x;
    m._42 = y;
    m._43 = z;
    return m;
}

// Sends p through a and then b. The product a*b is built first and applied with a divide by w, so
// the pair (bone matrix, body matrix) takes a bone-local offset to model space and then to world
// space.
dxlib::Vector3 Through(const dxlib::Vector3& p, const dxlib::Matrix& a, const dxlib::Matrix& b) {
    dxlib::Matrix m;
    dxlib::MatrixMultiplyOutOfPlace(&m, &a, &b);
    dxlib::Vector3 out;
    dxlib::Vec3TransformCoord(&out, &p, &m);
    return out;
}

// Moves the character off the origin and turns it by 0.7 rad, so a hit placed in model space
// instead of world space lands visibly wrong.
class Player01ActionTest : public Player01Test {
protected:
    void SetUp() override {
        Player01Test::SetUp();
        me->position = dxlib::Vector3(1.0f, 0.0f, 2.0f);
        me->facingAngles.y = 0.7f;
    }
};

// One row for each strike motion. `bone` is where the hit sits, `reach` is how far along that
// bone's z axis the sphere's centre lies, and the five key names are the script keys for the
// window start, window end, size, damage and stun.
struct StrikeCase {
    std::uint32_t motion;
    const char* bone;
    float reach;
    const char* prefix;  // the weapon side's key names
    const char* from;
    const char* to;
    const char* size;
    const char* damage;
    const char* stun;
};

const StrikeCase kStrikes[] = {
    {56, game::player01::kWeaponBone, 0.4f, "rw", "rw_strike_from_ptkgpnu", "rw_close_time_sutjogn",
     "rw_strike_size_zchinmf", "rw_strike_damage_hlonafg", "rw_strike_stun_vzawmto"},
    {105, game::player01::kWeaponBone, 0.4f, "rw", "rw_strike_from_ptkgpnu", "rw_close_time_sutjogn",
     "rw_strike_size_zchinmf", "rw_strike_damage_hlonafg", "rw_strike_stun_vzawmto"},
    {75, game::player01::kFeatherBone, 0.4f, "lw", "lw_strike_from_apnawer", "lw_close_time_skvkslk",
     "lw_strike_size_dhisgnc", "lw_strike_damage_qeegbhc", "lw_strike_stun_hozalisa"},
    {106, game::player01::kFeatherBone, 0.4f, "lw", "lw_strike_from_apnawer", "lw_close_time_skvkslk",
     "lw_strike_size_dhisgnc", "lw_strike_damage_qeegbhc", "lw_strike_stun_hozalisa"},
    {94, game::player01::kFeatherBone, 0.3f, "cw", "cw_strike_from_sucbwui", "cw_close_time_vowkena",
     "cw_strike_size_bpxcywoa", "cw_strike_damage_jxqgqbh", "cw_strike_stun_iwhmlih"},
    {107, game::player01::kFeatherBone, 0.3f, "cw", "cw_strike_from_sucbwui", "cw_close_time_vowkena",
     "cw_strike_size_bpxcywoa", "cw_strike_damage_jxqgqbh", "cw_strike_stun_iwhmlih"},
};

TEST_F(Player01ActionTest, CloseRangeHitsEveryFrameOfTheInclusiveWindowAtTheBoneWithoutGauge) {
    SetBone(game::player01::kWeaponBone, TurnedAt(0.5f, 0.3f, 1.0f, -0.2f));
    SetBone(game::player01::kFeatherBone, TurnedAt(-0.4f, -0.3f, 1.1f, -0.3f));
    for (const StrikeCase& c : kStrikes) {
        SCOPED_TRACE("motion " + std::to_string(c.motion));
        // The windows of the other sides lie elsewhere: only the row's own counts.
        std::string script;
        // Builds one script holding every side's keys. The row's own side gets the window 4..6 and
        // the other sides get 40..41, far past the frames tried, so any hit in 0..8 can only come
        // from the row's own keys.
        for (const StrikeCase& other : kStrikes)
            if (other.motion < 100)  // one row a weapon side
                script += std::string(other.from) + (other.prefix == c.prefix ? " 4\n" : " 40\n") + other.to +
                          (other.prefix == c.prefix ? " 6\n" : " 41\n") + other.size + " 0.8\n" +
                          other.damage + " 7\n" + other.stun + " 9\n";
        SetScript(script);
        // Drops the previous row's hits, so the before/after count starts clean for this motion.
        battle.weapons2[0].clear();
        // Fills every gauge, so a strike that needed gauge would not be held back, and the final
        // check can see that none was spent.
        for (std::uint32_t& gauge : me->gauge) gauge = 10000;
        // Frames 0..8 surround the window on both sides. Frames 3 and 7 prove that 4 and 6 are
        // both inclusive ends and that nothing fires past them.
        for (std::uint32_t t = 0; t <= 8; ++t) {
            const std::size_t before = battle.weapons2[0].size();
            Pose(c.motion, t);
            me->UpdateAction(&battle);
            const bool inWindow = t >= 4 && t <= 6;
            // Exactly one new hit for each frame of the window: t = 4, 5 and 6 each add one, and
            // every other t adds none.
            ASSERT_EQ(before + (inWindow ? 1u : 0u), battle.weapons2[0].size()) << t;
            if (!inWindow) continue;
            game::IWeapon* hit = battle.weapons2[0].back().get();
            const game::CollisionRecord* sphere = hit->GetCollision(0);
            // The expected centre is (0, 0, reach) in bone space, taken through the bone's
            // model-space frame matrix and then the body matrix into world space.
            const dxlib::Vector3 expected =
                Through(dxlib::Vector3(0.0f, 0.0f, c.reach), *me->GetFrameMatrix(c.bone), me->BodyMatrix());
            EXPECT_TRUE(Near(expected, sphere->to));
            // The radius 0.4 is half the scripted size 0.8.
            EXPECT_EQ(0.4f, sphere->radius);
            game::HitInfo info;
            hit->GetHitInfo(&info);
            EXPECT_EQ(7.0f, info.damage);
            EXPECT_EQ(9.0f, info.stun);
        }
        // Strikes go to weapons2 only; the list of ordinary weapons stays empty.
        EXPECT_TRUE(battle.weapons[0].empty());
        for (std::uint32_t gauge : me->gauge) EXPECT_EQ(10000u, gauge) << "no gauge pays for a strike";
    }
}

TEST_F(Player01ActionTest, TheClawTrailJoinsTheLastAndTheNewHandInTheClawMotionsOnly) {
    // The current hand pose in model space. `previous` is an arbitrary world matrix that stands
    // for the hand's place stored on the last frame.
    const dxlib::Matrix hand = TurnedAt(0.9f, -0.3f, 1.0f, -0.4f);
    SetBone(game::player01::kLeftHandBone, hand);
    const dxlib::Matrix previous = TurnedAt(0.2f, 1.0f, 1.5f, 2.5f);
    struct Case {
        std::uint32_t motion, time;
        bool trail;
    };
    // Motion 38 trails only from time 90 on (89 does not, 90 and 119 do). The claw motions 75, 94,
    // 106 and 107 trail at any time. The strikes 56 and 105 and motion 0 never trail.
    for (const Case& c : {Case{38, 89, false}, Case{38, 90, true}, Case{38, 119, true}, Case{75, 0, true},
                          Case{94, 7, true}, Case{106, 3, true}, Case{107, 12, true}, Case{56, 5, false},
                          Case{105, 5, false}, Case{0, 0, false}}) {
        SCOPED_TRACE("motion " + std::to_string(c.motion) + " time " + std::to_string(c.time));
        battle.extras[0].clear();
        // Seeds the stored hand as last frame's, so the old edge of each trail quad is known.
        me->leftHandMatrix = previous;
        Pose(c.motion, c.time);
        me->UpdateAction(&battle);
        const dxlib::Matrix body = me->BodyMatrix();
        dxlib::Matrix now;
        // In every case, trailing or not, the stored hand afterwards is the hand bone taken into
        // world space by the body matrix.
        dxlib::MatrixMultiplyOutOfPlace(&now, &hand, &body);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ((&now._11)[i], (&me->leftHandMatrix._11)[i]) << "kept in world space";
        std::vector<game::CAfterimage*> quads;
        for (const auto& extra : battle.extras[0])
            if (auto* quad = dynamic_cast<game::CAfterimage*>(extra.get())) quads.push_back(quad);
        ASSERT_EQ(c.trail ? 3u : 0u, quads.size());
        // Three blade edges in hand space, each as a root and a tip. The middle one runs from the
        // origin to z 0.625. The side ones start at x ±0.05 and fan out to ±0.1 at the tip.
        const dxlib::Vector3 blades[3][2] = {{{0, 0, 0}, {0, 0, 0.625f}},
                                             {{0.05f, 0, 0}, {0.1f, 0, 0.625f}},
                                             {{-0.05f, 0, 0}, {-0.1f, 0, 0.625f}}};
        // With the identity as the second factor, Through applies only the first matrix.
        const dxlib::Matrix identity = Translation(0, 0, 0);
        for (std::size_t q = 0; q < quads.size(); ++q) {
            EXPECT_EQ(0x608000FFu, quads[q]->colour);
            ASSERT_EQ(4u, quads[q]->points.size());
            // Points 0 and 1 are a blade's root and tip at the old hand, and points 2 and 3 are
            // the same edge at the new hand, so each quad spans one frame of motion.
            EXPECT_TRUE(Near(Through(blades[q][0], previous, identity), quads[q]->points[0]));
            EXPECT_TRUE(Near(Through(blades[q][1], previous, identity), quads[q]->points[1]));
            EXPECT_TRUE(Near(Through(blades[q][0], now, identity), quads[q]->points[2]));
            EXPECT_TRUE(Near(Through(blades[q][1], now, identity), quads[q]->points[3]));
        }
    }
}

TEST_F(Player01ActionTest, TheSwordSoundsAtTheStartOfTheClawStrikesOnly) {
    // Tries every motion below 110 at times 0 and 1. Only time 0 of the four claw motions may play
    // the sword sound.
    for (std::uint32_t motion = 0; motion < 110; ++motion) {
        for (std::uint32_t t : {0u, 1u}) {
            // Empties the battle's record of played sounds, so each frame counts only its own
            // plays.
            battle.sounds.clear();
            Pose(motion, t);
            me->UpdateAction(&battle);
            const bool sword = t == 0 && (motion == 75 || motion == 94 || motion == 106 || motion == 107);
            EXPECT_EQ(sword ? 1u : 0u, Played(game::player01::kSwordSound)) << motion << " " << t;
        }
    }
}

TEST_F(Player01ActionTest, CapsulesArePointsAtTheOriginAfterAResetThenFollowTheirBonesOverAFrame) {
    me->modelScale = 1.0f;  // what LoadScripts takes from the script
    // The hand off the body's axis, so that its model-space and world-space places differ.
    (*figure->frames)[5].restTransform._41 = 0.4f;
    me->ResetRound(100, 100);
    // Right after a reset every capsule is collapsed to a point at the origin with radius 0.3,
    // whatever the bones say.
    for (const game::CollisionRecord& record : me->collisionRecords) {
        EXPECT_TRUE(Same(dxlib::Vector3(0, 0, 0), record.from));
        EXPECT_TRUE(Same(dxlib::Vector3(0, 0, 0), record.to));
        EXPECT_EQ(0.3f, record.radius);
    }
    const game::CollisionRecord* list = me->GetCollision(0);
    // The list holds three swept spheres, and the end marker sits at index 3.
    EXPECT_EQ(game::kCollisionSweptSphere, list[0].kind);
    EXPECT_EQ(game::kCollisionEnd, list[3].kind) << "the list ends after three capsules";
    // The hand at the reset is already in world space (the body turned half round): the first
    // trail starts at the hand, not at its mirror image.
    EXPECT_TRUE(Near(dxlib::Vector3(-0.4f, 5.0f, 0.0f),
                     dxlib::Vector3(me->leftHandMatrix._41, me->leftHandMatrix._42, me->leftHandMatrix._43)));

    SetBone(game::player01::kAbdomenBone, Translation(0.0f, 1.0f, 0.1f));
    SetBone(game::player01::kHeadBone, Translation(0.0f, 1.7f, 0.0f));
    SetBone(game::player01::kRightFootBone, Translation(0.2f, 0.1f, 0.3f));
    SetBone(game::player01::kLeftFootBone, Translation(-0.1f, 0.3f, -0.1f));
    // Both feet share one capsule at their midpoint: ((0.2 − 0.1)/2, (0.1 + 0.3)/2, (0.3 − 0.1)/2)
    // = (0.05, 0.2, 0.1).
    const dxlib::Vector3 feet(0.05f, 0.2f, 0.1f);
    const dxlib::Vector3 bones[3] = {{0.0f, 1.0f, 0.1f}, {0.0f, 1.7f, 0.0f}, feet};
    const float radii[3] = {0.28f, 0.2f, 0.22f};
    dxlib::Vector3 before[3];
    // Moves the body one unit in x between the two frames, so each frame's end point differs from
    // the last.
    for (int frame = 0; frame < 2; ++frame) {
        me->position = dxlib::Vector3(static_cast<float>(frame), 0.0f, 3.0f);
        for (int i = 0; i < 3; ++i) before[i] = me->collisionRecords[i].to;
        me->UpdateAction(&battle);
        for (int i = 0; i < 3; ++i) {
            const game::CollisionRecord& record = me->collisionRecords[i];
            // Each capsule sweeps from where it ended on the previous frame. On the first frame
            // that is the origin left by the reset.
            EXPECT_TRUE(Same(before[i], record.from)) << i;
            // The capsule's new end is its bone point taken through the body matrix into world
            // space.
            EXPECT_TRUE(Near(Through(bones[i], Translation(0, 0, 0), me->BodyMatrix()), record.to)) << i;
            EXPECT_EQ(radii[i], record.radius);
        }
    }
}

}  // namespace
}  // namespace player01test
