// Character 04 loaded from the archives that the content build makes, the game's way: its lists and
// slots, each side's pictures, a clone's shares, the trail buffers that outlive all but the last
// character 04, the grab arm's track, and the ring's and the mine's draws on the null device.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/battle/PlayerFactory.h"
#include "game/battle/testing/FakeBattle.h"
#include "game/characters/CharacterMesh.h"
#include "game/characters/SkinMeshPlayer.h"
#include "game/characters/player04/Grab.h"
#include "game/characters/player04/Player.h"
#include "game/characters/player04/WeaponStates.h"
#include "game/characters/table/testing/ContentTest.h"
#include "graphics/StandardEffect.h"
#include "platform/d3d9/null/NullDriver.h"

namespace game::player04 {
namespace {

// Counts the slots that hold an object, so comparing it with the list's size tells whether every
// slot loaded; nine slots with two left empty give 7.
template <class T>
std::size_t Filled(const std::vector<gmlib::smart_ptr<T>>& list) {
    std::size_t n = 0;
    for (const auto& entry : list) n += entry.IsEmpty() ? 0u : 1u;
    return n;
}

// The colour of the top-left pixel of level 0, as 0xRRGGBB; 0 without a readable picture.
std::uint32_t TopLeft(IDirect3DTexture9* texture) {
    // A null texture, an unreadable level-0 description, a format other than A8R8G8B8 or a failed
    // lock all give 0, so a test that expects a nonzero colour fails on any of them.
    if (texture == nullptr) return 0;
    D3DSURFACE_DESC desc{};
    if (texture->GetLevelDesc(0, &desc) != D3D_OK || desc.Format != D3DFMT_A8R8G8B8) return 0;
    D3DLOCKED_RECT locked{};
    if (texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY) != D3D_OK) return 0;
    // Reads only the first 32-bit word of the locked bits, the top-left pixel, and masks off the
    // alpha byte, so 0xFF3A8C84 reads as 0x3A8C84.
    const std::uint32_t pixel = *static_cast<const std::uint32_t*>(locked.pBits) & 0xFFFFFFu;
    texture->UnlockRect(0);
    return pixel;
}

// A named float of one recorded draw's committed constants; -1 when the draw did not set it.
float Constant(const d3d9null::DrawRecord& draw, const char* name) {
    // A draw with no constants block, no entry of that name or an empty float list gives -1; the
    // mine test relies on this to tell the wing draws, which set no "Alpha", from the ball's.
    const auto* found = draw.constants ? draw.constants->Find(name) : nullptr;
    return found != nullptr && !found->floats.empty() ? found->floats[0] : -1.0f;
}

// Loads character 04 on both sides into a fake battle; the archives, device, null driver and error
// boxes come from ContentTest.
class Player04Content : public game::testing::ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        // Each side is loaded on its own with its side number, because the first test checks that
        // the two sides get different pictures.
        for (int side = 0; side < 2; ++side) {
            players[side] = LoadPlayer(CPlayer::kCharacterId, side, archives.Loader());
            ASSERT_FALSE(players[side].IsEmpty()) << side;
            // The battle holds plain pointers, while `players` owns the objects; TearDown clears
            // the battle's pointers before it drops the owners.
            battle.players[side] = players[side].get();
        }
        // The standard effect is one shared instance, so each test in this fixture starts from the
        // same identity view-projection.
        dxlib::StandardEffect::GetInstance()->viewProjection =
            dxlib::Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    }
    void TearDown() override {
        // Fired weapons and extras go first, then the battle's pointers, then the owning
        // references, so nothing left in the battle points at a released player.
        for (auto& list : battle.weapons) list.clear();
        for (auto& list : battle.extras) list.clear();
        battle.players[0] = battle.players[1] = nullptr;
        for (auto& player : players) player = {};
        ContentTest::TearDown();
    }

    // The unchecked cast holds because SetUp loads CPlayer::kCharacterId on both sides.
    CPlayer& Player(int side) { return static_cast<CPlayer&>(*players[side]); }
    // What `draw` sends to the device in a scene of its own.
    const std::vector<d3d9null::DrawRecord>& Drawn(const std::function<void()>& draw) {
        // Clearing first makes the returned list hold only this scene's draws; it is the driver's
        // own list, so the next call empties it again.
        driver->draws.clear();
        EXPECT_EQ(D3D_OK, device->BeginScene());
        draw();
        device->EndScene();
        return driver->draws;
    }
    template <class T>
    T* Fired(std::size_t i = 0) {
        // Gives null when side 0 has fewer than i+1 weapons or the i-th is not a T, so the
        // ASSERT_NE after a fire catches a fire that added nothing.
        return i < battle.weapons[0].size() ? dynamic_cast<T*>(battle.weapons[0][i].get()) : nullptr;
    }

    game::testing::FakeBattle battle;
    gmlib::smart_ptr<IPlayer> players[2];
    const dxlib::Vector3 at{0.0f, 1.0f, 0.0f};
};

TEST_F(Player04Content, BothSidesLoadEverySlotInTheirSidesPictures) {
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        CPlayer& p = Player(side);
        EXPECT_EQ(nullptr, p.fileLoader);
        ASSERT_EQ(3u, p.skinMeshes.size());
        ASSERT_EQ(4u, p.textures.size());
        ASSERT_EQ(1u, p.effects.size());
        ASSERT_EQ(9u, p.meshes.size());
        ASSERT_EQ(9u, p.sounds.size());
        EXPECT_EQ(3u, Filled(p.skinMeshes));
        EXPECT_EQ(4u, Filled(p.textures));
        EXPECT_EQ(9u, Filled(p.meshes));
        EXPECT_EQ(9u, Filled(p.sounds));
        for (std::size_t i = 0; i < p.sounds.size(); ++i)
            EXPECT_EQ(i == 0 ? -950 : i == 4 ? -600 : 0, p.sounds[i]->GetVolume()) << "sound " << i;
        ASSERT_FALSE(p.podModel.IsEmpty());
        ASSERT_FALSE(p.meshes[7]->textures.empty());
        EXPECT_NE(nullptr, p.meshes[7]->textures[0]) << "the far pod's picture";
        ASSERT_NE(nullptr, p.GetDrawableFigure());
        EXPECT_EQ(105u, p.GetFigure()->GetAnimation().GetClips().size());
        for (const char* frame : {"Frame57_rHand_END_1", "Frame43_lHand_END_1", "Frame27_body_1",
                                  "Frame33_head_END_1", "Frame22_lFoot_1", "Frame13_rFoot_1"})
            EXPECT_NE(nullptr, p.GetFigure()->GetFrameMatrix(frame)) << frame;
        // The pod bone's name comes from the character's parameters, and a null offset matrix
        // means that name matches no skin bone.
        EXPECT_NE(nullptr, p.GetFigure()->GetBoneOffsetMatrix(p.ParamString(kKeyPodBone)))
            << "the pods hang from a skin bone";
    }
    // Figure and pods in the side's colour (00/ teal, 01/ amber), not the model's own grey.
    const std::uint32_t cloth[2] = {0x3A8C84, 0xB07A2A}, pod[2] = {0x5AC8B8, 0xE8B050};
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        CPlayer& p = Player(side);
        EXPECT_EQ(cloth[side],
                  TopLeft(p.GetDrawableFigure()->GetMeshes().at(0).materials.at(0).texture.get()));
        ASSERT_FALSE(p.podModel->mesh->textures.empty());
        EXPECT_EQ(pod[side], TopLeft(p.podModel->mesh->textures[0]));
    }
}

// The rack is a skin bone: its offset undoes the rest pose, so the pods' offsets must put them on it.
TEST_F(Player04Content, PodsAtHomeSitOnTheRack) {
    CPlayer& p = Player(0);
    // A non-zero position and yaw make sure that a pod offset left in model space would miss the
    // rack.
    p.position = dxlib::Vector3(2.0f, 0.0f, -1.0f);
    p.facingAngles.y = 0.7f;
    const dxlib::Matrix identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    // Resetting the pose and combining it with identity leaves the rack's matrix at its rest pose
    // in model space.
    p.GetFigure()->ResetPose();
    p.GetFigure()->UpdateCombinedMatrices(&identity);
    p.ResetRound(100, 100);
    const dxlib::Matrix* rack = p.GetFrameMatrix(p.ParamString(kKeyPodBone));
    ASSERT_NE(nullptr, rack);
    const dxlib::Vector3 inModel(rack->_41, rack->_42, rack->_43);
    const dxlib::Matrix world = p.BodyMatrix();
    dxlib::Vector3 onRack;
    // The rack's translation row is carried through the body matrix into world space, and every
    // pod of both sets must lie within 0.5 of it.
    dxlib::Vec3TransformCoord(&onRack, &inModel, &world);
    for (const dxlib::Matrix* set : {p.firstSet, p.secondSet})
        for (int k = 0; k < CPlayer::kPodsPerSet; ++k) {
            const float dx = set[k]._41 - onRack.x, dy = set[k]._42 - onRack.y, dz = set[k]._43 - onRack.z;
            EXPECT_LT(std::sqrt(dx * dx + dy * dy + dz * dz), 0.5f) << "pod " << k;
        }
}

TEST_F(Player04Content, ACloneSharesThePodModelAndTrailButHasItsOwnFigure) {
    CPlayer& p = Player(0);
    p.grabTrail = CGrapEffect::Create(0, at, 5);
    std::unique_ptr<IPlayer> copy(p.Clone());
    auto* clone = dynamic_cast<CPlayer*>(copy.get());
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ(p.podModel.get(), clone->podModel.get());
    EXPECT_EQ(p.grabTrail.get(), clone->grabTrail.get());
    EXPECT_NE(p.GetFigure(), clone->GetFigure());
    EXPECT_EQ(105u, clone->GetFigure()->GetAnimation().GetClips().size());
}

// The particle buffers are shared by every trail: they go with the last character 04, not the first.
TEST_F(Player04Content, TrailsDrawUntilTheLastCharacter04Goes) {
    auto trail = CGrapEffect::Create(1, at, 5);
    auto* group = static_cast<CGrapEffect*>(trail.get());
    // Two particles give the group something to draw; all of them go out in one draw call.
    group->AddParticle(0, 1, 0, 0);
    group->AddParticle(0, 1.2f, 0, 0);
    const auto draws = [&] { return Drawn([&] { group->DrawAlpha(); }).size(); };
    ASSERT_EQ(1u, draws());
    std::unique_ptr<IPlayer> clone(Player(1).Clone());
    clone.reset();
    EXPECT_EQ(1u, draws()) << "a clone's end";
    // The battle's pointer is cleared before the owning reference, so side 0 is really released;
    // side 1 still keeps the buffers alive.
    battle.players[0] = nullptr;
    players[0] = {};
    EXPECT_EQ(1u, draws()) << "the other side's end";
    battle.players[1] = nullptr;
    players[1] = {};
    EXPECT_EQ(0u, draws()) << "the last one's end";
}

TEST_F(Player04Content, GrabArmPlaysOnceOverTheGrabsLife) {
    GrapCW::Fire(0, at, 0.0f);
    auto* grab = Fired<GrapCW>();
    ASSERT_NE(nullptr, grab);
    ASSERT_FALSE(grab->arm.IsEmpty());
    // skinMeshes[2] is the player's own copy of the arm model, compared against the arm that the
    // grab holds.
    const dxlib::AnimationManager& own = Player(0).skinMeshes[2]->GetAnimation();
    const dxlib::AnimationManager& arm = grab->arm->GetAnimation();
    EXPECT_NE(Player(0).skinMeshes[2].get(), grab->arm.get());
    ASSERT_FALSE(arm.GetClips().empty());
    // The clip's length equals the grab's lifetime, so the arm plays exactly once before the grab
    // ends.
    EXPECT_EQ(grab->lifetime, arm.GetClips()[0].length);
    EXPECT_NE(own.GetClips()[0].length, arm.GetClips()[0].length) << "the data tells the two apart";
    // Three updates move the arm's time to 3 and leave the player's model at 0, so each copy keeps
    // its own animation time.
    for (int frame = 0; frame < 3; ++frame) grab->Update(&battle);
    EXPECT_EQ(3u, arm.GetTime());
    EXPECT_EQ(0u, own.GetTime());
}

TEST_F(Player04Content, RingDrawsHalfAdditiveWithFullColourAndFliesWithoutAMesh) {
    WalkRW::Fire(0, at, 0.0f);
    auto* ring = Fired<WalkRW>();
    ASSERT_NE(nullptr, ring);
    ASSERT_FALSE(ring->mesh.IsEmpty());
    // DESTBLEND is set to ONE beforehand, so seeing DESTALPHA inside the draws and INVSRCALPHA
    // afterwards shows that DrawAlpha sets both values and does not keep the earlier state.
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    const auto& draws = Drawn([&] { ring->DrawAlpha(); });
    ASSERT_FALSE(draws.empty());
    for (const auto& draw : draws) {
        EXPECT_EQ(static_cast<DWORD>(D3DBLEND_DESTALPHA), draw.state.renderStates[D3DRS_DESTBLEND]);
        EXPECT_EQ(1.0f, Constant(draw, "mulColor"));
    }
    DWORD blend = 0;
    device->GetRenderState(D3DRS_DESTBLEND, &blend);
    EXPECT_EQ(static_cast<DWORD>(D3DBLEND_INVSRCALPHA), blend);

    // Without a mesh nothing is drawn, yet Update still moves the ring one step of length `speed`
    // and leaves it alive.
    ring->mesh = {};
    EXPECT_TRUE(Drawn([&] { ring->DrawAlpha(); }).empty());
    const dxlib::Vector3 before = ring->position;
    ring->Update(&battle);
    EXPECT_FALSE(ring->dead);
    const dxlib::Vector3 step(ring->position.x - before.x, ring->position.y - before.y,
                              ring->position.z - before.z);
    EXPECT_NEAR(ring->speed, std::sqrt(step.x * step.x + step.y * step.y + step.z * step.z), 0.05f)
        << "flies on";
}

TEST_F(Player04Content, MineDrawsTheBallTwiceCrossFadedThenItsWings) {
    JumpLW::Fire(0, at, 0.0f);
    auto* mine = Fired<JumpLW>();
    ASSERT_NE(nullptr, mine);
    ASSERT_FALSE(mine->mesh.IsEmpty());
    ASSERT_FALSE(mine->wings.IsEmpty());
    // At age 15 the ball's first pass has Alpha s = Pulse(15) and its second 1 - s; a ball with
    // two materials gives draws 0–1 at s, draws 2–3 at 1 - s, and wing draws from 4 on at -1.
    mine->age = 15;
    const float s = FloatingMine::Pulse(15);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    const auto& draws = Drawn([&] { mine->DrawAlpha(); });
    const std::size_t ball = mine->mesh->materials.size();
    ASSERT_GT(draws.size(), 2 * ball) << "two ball passes, then the wings";
    for (std::size_t i = 0; i < draws.size(); ++i) {
        const float expected = i < ball ? s : i < 2 * ball ? 1.0f - s : -1.0f;
        EXPECT_FLOAT_EQ(expected, Constant(draws[i], "Alpha")) << "draw " << i;
        EXPECT_EQ(static_cast<DWORD>(D3DBLEND_INVSRCALPHA), draws[i].state.renderStates[D3DRS_DESTBLEND]);
    }

    // Standing still, the wings still beat one frame per update; the owner's model stays at rest.
    mine->speed = 0.0f;
    mine->acceleration = 0.0f;
    const dxlib::Vector3 before = mine->position;
    for (std::uint32_t frame = 1; frame <= 3; ++frame) {
        mine->Update(&battle);
        EXPECT_EQ(frame, mine->wings->GetAnimation().GetTime());
    }
    EXPECT_EQ(before.x, mine->position.x);
    EXPECT_EQ(before.z, mine->position.z);
    // The wings advance one frame per update, while the owner's skinMeshes[1] stays at time 0.
    EXPECT_EQ(0u, Player(0).skinMeshes[1]->GetAnimation().GetTime());
}

}  // namespace
}  // namespace game::player04
