// Character 05 loaded from the archives the content build made: its resource slots and colours
// through the battle's loading thread, and its frame (firing tables, strikes, weapon parts, steps,
// gauges and hurt spheres) on the fake running battle.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/app/GameEffectLoader.h"
#include "game/battle/Billboard.h"
#include "game/battle/DashWave.h"
#include "game/battle/PlayerFactory.h"
#include "game/battle/Sprite.h"
#include "game/battle/testing/FakeBattle.h"
#include "game/battle/testing/HeadlessMatch.h"
#include "game/characters/CharacterMesh.h"
#include "game/characters/SkinMeshPlayer.h"
#include "game/characters/player05/CenterWeapons.h"
#include "game/characters/player05/FallLaser.h"
#include "game/characters/player05/LeftWeapons.h"
#include "game/characters/player05/NapalmThrow.h"
#include "game/characters/player05/Player.h"
#include "game/characters/player05/RightWeapons.h"
#include "game/characters/player05/SmokeD.h"
#include "game/characters/table/testing/ContentTest.h"
#include "graphics/StandardEffect.h"
#include "platform/d3d9/null/NullDriver.h"

namespace game::player05 {
namespace {

// Loads character 05 for both sides from the content archives onto the fake battle. Side 1 stands
// 8 units down +z so that aimed weapons have a target.
class Player05Content : public game::testing::ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        for (int side = 0; side < 2; ++side) {
            loaded[side] = LoadPlayer(CPlayer::kCharacterId, side, archives.Loader());
            ASSERT_FALSE(loaded[side].IsEmpty()) << side;
            // The dynamic_cast checks that the loader really built a CPlayer; the ASSERT stops
            // SetUp before a null pointer reaches the battle.
            players[side] = dynamic_cast<CPlayer*>(loaded[side].get());
            ASSERT_NE(nullptr, players[side]);
            battle.players[side] = players[side];
            players[side]->ResetRound(100, 100);
        }
        players[1]->position = dxlib::Vector3(0.0f, 0.0f, 8.0f);
    }
    // The battle's weapon, weapons2 and extra lists are emptied first, then the loaded players are
    // dropped, then the base tear-down runs.
    void TearDown() override {
        for (auto& list : battle.weapons) list.clear();
        for (auto& list : battle.weapons2) list.clear();
        for (auto& list : battle.extras) list.clear();
        for (auto& player : loaded) player = gmlib::smart_ptr<IPlayer>();
        ContentTest::TearDown();
    }
    // Side 0 at `motion` and `time` for one frame.
    void Frame(std::uint32_t motion, std::uint32_t time) {
        // Motion and time are set directly, so each call is one frame at an exact motion time,
        // whatever came before.
        players[0]->motion = motion;
        players[0]->motionTime = time;
        players[0]->UpdateAction(&battle);
    }
    // Empties everything a frame can add, so each case counts only what its own frame produced.
    void Clear() {
        for (auto& list : battle.weapons) list.clear();
        for (auto& list : battle.weapons2) list.clear();
        for (auto& list : battle.extras) list.clear();
        battle.sounds.clear();
    }
    // Filtering uses dynamic_cast, so subclasses match too; for example, WalkRW bullets are
    // counted by Weapons<Gatling>.
    template <class T>
    std::vector<T*> Weapons() {
        std::vector<T*> found;
        for (auto& weapon : battle.weapons[0])
            if (auto* w = dynamic_cast<T*>(weapon.get())) found.push_back(w);
        return found;
    }
    template <class T>
    std::vector<T*> Extras() {
        std::vector<T*> found;
        for (auto& extra : battle.extras[0])
            if (auto* e = dynamic_cast<T*>(extra.get())) found.push_back(e);
        return found;
    }
    // The expected muzzle for a weapon side: three elements of that side's fire-offset parameter,
    // carried through the named fire bone.
    dxlib::Vector3 FirePoint(int weaponSide) {
        CPlayer& p = *players[0];
        return p.BonePoint(dxlib::Vector3(p.ParamElement(kKeyFireOffset[weaponSide], 0),
                                          p.ParamElement(kKeyFireOffset[weaponSide], 1),
                                          p.ParamElement(kKeyFireOffset[weaponSide], 2)),
                           p.ParamString(kKeyFireBone[weaponSide]));
    }

    game::testing::FakeBattle battle;
    gmlib::smart_ptr<IPlayer> loaded[2];
    CPlayer* players[2] = {nullptr, nullptr};
};

TEST_F(Player05Content, LoadsEverySlotWithItsVolumesAndEachSidesColoursThroughTheLoadingThread) {
    // A nonzero start shows that loading, not the fixture, puts the alternator back to 0.
    GatlingAlternator() = 7;
    SetPlayerCreatorForTests({});
    BattleInfo info = game::testing::HeadlessMatch::Description(1);
    info.characterId[0] = info.characterId[1] = CPlayer::kCharacterId;
    std::unique_ptr<CBattle> loadedBattle = game::testing::LoadBattle(info);
    ASSERT_NE(nullptr, loadedBattle);
    EXPECT_EQ(0u, GatlingAlternator()) << "the loader sets it to 0";
    float diffuse[2] = {0.0f, 0.0f};
    for (int side = 0; side < 2; ++side) {
        auto* player = dynamic_cast<CPlayer*>(loadedBattle->GetPlayer(side));
        ASSERT_NE(nullptr, player) << side;
        EXPECT_EQ(nullptr, player->fileLoader);
        EXPECT_EQ(5, player->GetCharacterId());
        // Counts follow the highest slot used: meshes reach slot 6 (7 entries), sounds reach slot
        // 9 (10 entries), skin meshes reach slot 2 (3 entries).
        ASSERT_EQ(3u, player->skinMeshes.size());
        ASSERT_EQ(7u, player->meshes.size());
        ASSERT_EQ(4u, player->textures.size());
        ASSERT_EQ(1u, player->effects.size());
        ASSERT_EQ(10u, player->sounds.size());
        for (const auto& entry : player->skinMeshes) EXPECT_FALSE(entry.IsEmpty());
        for (const auto& entry : player->meshes) EXPECT_FALSE(entry.IsEmpty());
        for (const auto& entry : player->textures) EXPECT_FALSE(entry.IsEmpty());
        for (const auto& entry : player->sounds) EXPECT_FALSE(entry.IsEmpty());
        // Sound 0 is not among the weapon loads; slots 4 and 5 get their -400 in
        // LoadWeaponResources.
        EXPECT_EQ(-800, player->GetSound(0)->GetVolume());
        EXPECT_EQ(-400, player->GetSound(4)->GetVolume());
        EXPECT_EQ(-400, player->GetSound(5)->GetVolume());
        SkinMeshPlayer* body = player->GetDrawableFigure();
        ASSERT_NE(nullptr, body);
        ASSERT_GE(body->GetMaterialCount(), 4u);
        diffuse[side] = body->GetMaterial(0).Diffuse.r;
        EXPECT_NE(nullptr, player->GetFrameMatrix("Frame64_Gun_END_1"));
        EXPECT_NE(nullptr, body->GetBoneOffsetMatrix("Frame52_Pod_R_1"));
        EXPECT_EQ(105u, body->GetAnimation().GetClips().size());
    }
    // The two sides load the same body but differ in material 0's diffuse red.
    EXPECT_EQ(0.35f, diffuse[0]);
    EXPECT_EQ(0.55f, diffuse[1]);
}

// Each case fills the gauge that pays for the motion (0 right, 1 left, 2 centre) and runs one
// frame. It then counts each weapon kind and the muzzle flash. followUp matches the FireWeapon
// code of the throwing state; for example, JumpLW throws three with follow-up 10.
TEST_F(Player05Content, FiringTablesFireTheirStatesAtTheirPointsWhenTheGaugePays) {
    struct Case {
        std::uint32_t motion, time;
        int gauge;
        int bullets, throws, followUp, crouchThrows, missiles;
        bool flash;
    };
    const Case cases[] = {
        {39, 4, 0, 3, 0, 0, 0, 0, false},   // WalkRW: three bullets
        {96, 10, 0, 1, 0, 0, 0, 0, false},  // CrouchRW: one
        {39, 5, 0, 0, 0, 0, 0, 0, false},   // not a firing frame
        {58, 14, 1, 0, 1, 7, 0, 0, true},   // WalkLW's throw
        {100, 10, 1, 0, 1, 8, 0, 0, true},  // SlideLW's
        {67, 8, 1, 0, 1, 11, 0, 0, true},   // Dash8LW's
        {70, 8, 1, 0, 1, 12, 0, 0, true},   // Dash6LW's
        {74, 8, 1, 0, 1, 13, 0, 0, true},   // Dash2LW's (the dash kind)
        {76, 8, 1, 0, 3, 10, 0, 0, true},   // JumpLW's (the jump fan of three)
        {99, 12, 1, 0, 0, 0, 5, 0, false},  // CrouchLW: the fan of five, no flash
        {77, 8, 2, 0, 0, 0, 0, 2, false},   // WalkCW, first volley: set A
        {77, 20, 2, 0, 0, 0, 0, 3, false},  // WalkCW, second volley: set B
    };
    for (const Case& c : cases) {
        Clear();
        // 10000 is the gauge's full value (the refill check below caps at it).
        players[0]->gauge[c.gauge] = 10000;
        Frame(c.motion, c.time);
        const auto bullets = Weapons<Gatling>();
        EXPECT_EQ(static_cast<std::size_t>(c.bullets), bullets.size()) << c.motion;
        const dxlib::Vector3 gun = FirePoint(kRightWeapon);
        for (Gatling* bullet : bullets) {
            EXPECT_EQ(gun.x, bullet->origin.x);
            EXPECT_EQ(gun.y, bullet->origin.y);
            // Every bullet of one burst shares the first bullet's sound slot.
            EXPECT_EQ(bullets[0]->soundIndex, bullet->soundIndex);
        }
        const auto throws = Weapons<ThrownNapalm>();
        EXPECT_EQ(static_cast<std::size_t>(c.throws), throws.size()) << c.motion;
        const dxlib::Vector3 napalm = FirePoint(kLeftWeapon);
        for (ThrownNapalm* thrown : throws) {
            EXPECT_EQ(c.followUp, thrown->followUp) << c.motion;
            EXPECT_EQ(napalm.z, thrown->position.z) << c.motion;
        }
        // The dash kind's single throw is also a NapalmThrowDash2, so the same object is counted
        // under both types.
        if (c.followUp == 13) {
            EXPECT_EQ(1u, Weapons<NapalmThrowDash2>().size());
        }
        if (c.followUp == 10) {
            EXPECT_EQ(3u, Weapons<NapalmThrowJump>().size());
        }
        EXPECT_EQ(static_cast<std::size_t>(c.crouchThrows), Weapons<CrouchLW>().size()) << c.motion;
        EXPECT_EQ(static_cast<std::size_t>(c.missiles), Weapons<Missile>().size()) << c.motion;
        const auto flashes = Extras<CBillboard>();
        // ASSERT rather than EXPECT, because flashes[0] is read just below.
        ASSERT_EQ(c.flash ? 1u : 0u, flashes.size()) << c.motion;
        if (c.flash) {
            EXPECT_EQ(1.6f, flashes[0]->width);
            EXPECT_EQ(players[0]->GetTexture(1)->texture, flashes[0]->texture);
            EXPECT_EQ(napalm.x, flashes[0]->position.x);
        }
    }
}

// Gauge index i is emptied and the first firing frame of that gauge's walk state runs (39 for
// right, 58 for left, 77 for centre, the frames from the table above).
TEST_F(Player05Content, RefusedPaymentFiresNothingAndStartsTheShortTimer) {
    for (int side : {0, 1, 2}) {
        Clear();
        players[0]->gauge[side] = 0;
        const std::uint32_t motion[3] = {39, 58, 77};
        const std::uint32_t time[3] = {4, 14, 8};
        Frame(motion[side], time[side]);
        EXPECT_TRUE(battle.weapons[0].empty()) << side;
        EXPECT_TRUE(Extras<CBillboard>().empty()) << side;
        // Set to 30 by the refusal, then counted down once at the end of the frame.
        EXPECT_EQ(IPlayer::kGaugeShortFrames - 1, players[0]->gaugeShortTimer[side]) << side;
    }
}

// The centre gauge is emptied so no centre volley pays during the frame; only the pod and gun
// visibility flags change.
TEST_F(Player05Content, GunOrPodsShowByMotion) {
    SkinMeshPlayer* body = players[0]->GetDrawableFigure();
    ASSERT_NE(nullptr, body);
    struct Case {
        std::uint32_t motion;
        bool pods;
    };
    for (const Case& c :
         {Case{77, true}, Case{85, true}, Case{93, true}, Case{95, true}, Case{102, true}, Case{104, true},
          Case{94, false}, Case{96, false}, Case{101, false}, Case{39, false}, Case{0, false}}) {
        players[0]->gauge[2] = 0;
        Frame(c.motion, 1);
        // hidden[2] and hidden[3] are always opposite: one shows the pods and the other the gun.
        EXPECT_EQ(c.pods ? 1 : 0, body->hidden[2]) << c.motion;
        EXPECT_EQ(c.pods ? 0 : 1, body->hidden[3]) << c.motion;
    }
}

// Each case is a strike motion with its first and last active time. Every frame inside the window
// adds exactly two entries to weapons2, and the second sits at the gun frame's world position.
TEST_F(Player05Content, StrikesHitTwiceAFrameAtTheGunThroughTheirWholeWindow) {
    struct Case {
        std::uint32_t motion, first, last;
    };
    for (const Case& c : {Case{56, 10, 30}, Case{105, 10, 30}, Case{75, 12, 30}, Case{106, 12, 30},
                          Case{94, 16, 40}, Case{107, 16, 40}}) {
        // One frame on either side of the window is included; for example, a window of 10..30
        // checks times 9 to 31 and expects nothing at 9 and 31.
        for (std::uint32_t t = c.first - 1; t <= c.last + 1; ++t) {
            Clear();
            Frame(c.motion, t);
            const bool inside = t >= c.first && t <= c.last;
            ASSERT_EQ(inside ? 2u : 0u, battle.weapons2[0].size()) << c.motion << " at " << t;
            if (!inside) continue;
            dxlib::Matrix base;
            const dxlib::Matrix body = players[0]->BodyMatrix();
            // The gun frame's matrix times the body matrix gives its world matrix, and _41 and _43
            // are its x and z translation.
            dxlib::MatrixMultiplyOutOfPlace(&base, players[0]->GetFrameMatrix("Frame62_Gun_1"), &body);
            EXPECT_FLOAT_EQ(base._41, battle.weapons2[0][1]->position.x);
            EXPECT_FLOAT_EQ(base._43, battle.weapons2[0][1]->position.z);
        }
    }
}

// Motions 11 and 19 raise a dash wave (11 also plays the dash sound), 28 plays the jump sound and
// 30 adds a ring sprite. All of this happens at motion time 0 only; time 1 adds no extras.
TEST_F(Player05Content, FrameStepsGaugesAndHurtSpheres) {
    struct Case {
        std::uint32_t motion;
        bool wave, dashSound, jumpSound, ring;
    };
    for (const Case& c : {Case{11, true, true, false, false}, Case{19, true, false, false, false},
                          Case{28, false, false, true, false}, Case{30, false, false, false, true}}) {
        Clear();
        Frame(c.motion, 0);
        EXPECT_EQ(c.wave ? 1u : 0u, Extras<CDashWave>().size()) << c.motion;
        EXPECT_EQ(c.ring ? 1u : 0u, Extras<CSprite>().size()) << c.motion;
        // Sounds are compared by pointer against slots 0 and 1, so only the first queued sound
        // counts.
        const bool dash = !battle.sounds.empty() && battle.sounds[0] == players[0]->GetSound(0).get();
        const bool jump = !battle.sounds.empty() && battle.sounds[0] == players[0]->GetSound(1).get();
        EXPECT_EQ(c.dashSound, dash) << c.motion;
        EXPECT_EQ(c.jumpSound, jump) << c.motion;
        Clear();
        Frame(c.motion, 1);
        EXPECT_TRUE(battle.extras[0].empty());
    }
    // The view-window counters move outside the intro only.
    battle.state = 0;
    players[0]->lockOnFrames = players[0]->outOfViewFrames = 0;
    Frame(0, 5);
    EXPECT_EQ(0u, players[0]->lockOnFrames + players[0]->outOfViewFrames);
    battle.state = 1;
    Frame(0, 6);
    // Both counters are unsigned and start at 0, so a sum of 1 means one of them moved by one
    // frame.
    EXPECT_EQ(1u, players[0]->lockOnFrames + players[0]->outOfViewFrames);

    // Refill: recovery_rw 90 at 5 percent takes 9995 to 9999.5, stored 9999; at 100 percent 10000.
    players[0]->secondPercent = 5;
    players[0]->gauge[0] = 9995;
    Frame(0, 7);
    EXPECT_EQ(9999u, players[0]->gauge[0]);
    players[0]->secondPercent = 100;
    // 9990 plus 90 would be 10080, so the gauge stops at its 10000 cap.
    players[0]->gauge[0] = 9990;
    Frame(0, 8);
    EXPECT_EQ(10000u, players[0]->gauge[0]);

    // The spheres sweep from last frame's centre with radii 0.3, 0.2, 0.3.
    players[0]->ResetRound(100, 100);
    EXPECT_EQ(0.0f, players[0]->collisionRecords[0].to.y);
    Frame(0, 1);
    // Three swept spheres, then a kCollisionEnd entry at index 3.
    const CollisionRecord* spheres = players[0]->GetCollision(0);
    const float radii[3] = {0.3f, 0.2f, 0.3f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(kCollisionSweptSphere, spheres[i].kind);
        EXPECT_EQ(radii[i], spheres[i].radius);
        EXPECT_EQ(0.0f, spheres[i].from.y) << "from the origin after the round start";
    }
    EXPECT_EQ(kCollisionEnd, spheres[3].kind);
    EXPECT_GT(spheres[1].to.y, spheres[0].to.y) << "head above the abdomen";
    EXPECT_GT(spheres[0].to.y, spheres[2].to.y) << "abdomen above the feet";
    const dxlib::Vector3 head = spheres[1].to;
    Frame(0, 2);
    // Each sphere sweeps from the centre it reached in the previous frame.
    EXPECT_EQ(head.y, spheres[1].from.y);
}

// What the weapons' own draws hand the null device: the tracer's strip of six triangles, the
// trail's strip of 2N, the smoke's indexed puffs from the texture window of its age; and nothing for
// a bullet that did not move or a trail below two points.
TEST_F(Player05Content, WeaponDrawsReachTheDeviceAsStripsAndIndexedPuffs) {
    GameEffectLoader effects;
    ASSERT_EQ(0, dxlib::StandardEffect::GetInstance()->Load(effects, &archives.Loader()));
    // Identity view and projection keep the device's transforms out of what the draws record.
    const D3DXMATRIX identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_PROJECTION, &identity);
    battle.cameraPos = dxlib::Vector3(0.0f, 0.0f, -5.0f);
    // The null driver keeps one record per draw call, so a change in the count shows whether a
    // draw happened.
    const auto draws = [this] { return driver->draws.size(); };
    ASSERT_EQ(D3D_OK, device->BeginScene());

    WalkRW bullet;
    // A new bullet has not moved yet, so its tracer has no length and makes no draw.
    bullet.Initialize(0, dxlib::Vector3(0, 1, 0), 0.0f, 4);
    std::size_t before = draws();
    bullet.DrawAlpha();
    EXPECT_EQ(before, draws()) << "a bullet that did not move";
    bullet.record.to = dxlib::Vector3(0.3f, 1.0f, 0.5f);
    bullet.DrawAlpha();
    ASSERT_EQ(before + 1, draws());
    const d3d9null::DrawRecord& tracer = driver->draws.back();
    EXPECT_EQ(D3DPT_TRIANGLESTRIP, tracer.type);
    EXPECT_EQ(6u, tracer.primitiveCount);
    EXPECT_EQ(20u, tracer.stride);
    // The record keeps the states at draw time; reading the device afterwards shows the draw put
    // the destination blend back to INVSRCALPHA.
    EXPECT_EQ(static_cast<DWORD>(D3DCULL_NONE), tracer.state.renderStates[D3DRS_CULLMODE]);
    EXPECT_EQ(static_cast<DWORD>(D3DBLEND_DESTALPHA), tracer.state.renderStates[D3DRS_DESTBLEND]);
    DWORD value = 0;
    device->GetRenderState(D3DRS_DESTBLEND, &value);
    EXPECT_EQ(static_cast<DWORD>(D3DBLEND_INVSRCALPHA), value);

    FallLaserCW bolt;
    bolt.Initialize(0, dxlib::Vector3(0, 1, 0), 0.0f);
    before = draws();
    bolt.Draw();
    ASSERT_EQ(before + 1, draws());
    // 16 trail points make 2 × 16 = 32 strip triangles.
    EXPECT_EQ(32u, driver->draws.back().primitiveCount) << "2N triangles of 16 points";
    // Z writes are off during the trail's draw and back on afterwards.
    EXPECT_EQ(static_cast<DWORD>(FALSE), driver->draws.back().state.renderStates[D3DRS_ZWRITEENABLE]);
    device->GetRenderState(D3DRS_ZWRITEENABLE, &value);
    EXPECT_EQ(static_cast<DWORD>(TRUE), value);
    // A trail of one point makes no strip, so nothing is drawn.
    bolt.trail.resize(1);
    before = draws();
    bolt.Draw();
    EXPECT_EQ(before, draws());

    // Create returns the base IExtra, so the static_cast is needed to feed points.
    gmlib::smart_ptr<IExtra> extra = SmokeD::Create(0, dxlib::Vector3(0, 1, 0), 0.6f);
    auto& smoke = static_cast<SmokeD&>(*extra);
    // One point and one Update a frame for five frames gives five points and an age of 5.
    for (int frame = 0; frame < 5; ++frame) {
        smoke.AddPoint(dxlib::Vector3(0, 1, static_cast<float>(frame)), 0.0f);
        smoke.Update();
    }
    before = draws();
    smoke.DrawAlpha();
    ASSERT_EQ(before + 1, draws());
    const d3d9null::DrawRecord& puffs = driver->draws.back();
    EXPECT_TRUE(puffs.indexed);
    EXPECT_EQ(D3DPT_TRIANGLELIST, puffs.type);
    // Five puffs of two triangles each.
    EXPECT_EQ(10u, puffs.primitiveCount);
    // Stream 1 starts (30 - 5) slots of 32 bytes in: 800 bytes for age 5.
    EXPECT_EQ((30u - 5u) * 32u, puffs.state.streams[1].offset) << "the window of age 5";
    // 28 bytes is one SmokeD::Vertex: six floats (24 bytes) plus a 4-byte D3DCOLOR.
    EXPECT_EQ(28u, puffs.state.streams[0].stride);
    device->EndScene();
    // Releases the effect loaded at the start, so it does not outlive this case.
    dxlib::StandardEffect::GetInstance()->ReleaseEffect();
}

}  // namespace
}  // namespace game::player05
