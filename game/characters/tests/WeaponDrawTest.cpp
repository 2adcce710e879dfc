// Weapons and the player's skinned-mesh list on the null back end: the drawn mesh's transform, the
// explosion's own model instance and its animation, and the colour folder of skinned meshes.
#include <cstring>
#include <memory>

#include "game/app/testing/GameResourcesForTests.h"
#include "game/characters/Explode.h"
#include "game/characters/SkinMeshDefault.h"
#include "game/characters/SkinMeshExplode.h"
#include "game/characters/testing/PathStackLoader.h"
#include "game/characters/tests/SkinMeshTestSupport.h"
#include "game/characters/tests/WeaponTestSupport.h"
#include "graphics/EffectLoader.h"
#include "graphics/StandardEffect.h"

namespace {

using skinmeshtest::BarAnimation;
using skinmeshtest::BarModel;
using skinmeshtest::Bytes;

// Gives any weapon type a fixed id of 14 and the key kWalkRw, matching the @walk_rw section SetUp
// writes into player 0's script.
template <class Base>
class Weapon : public Base {
public:
    int GetWeaponId() override { return 14; }
    std::uint32_t GetWeaponKey() override { return weapontest::kWalkRw; }
};

// Two test players are registered as the battle's sides 0 and 1 before each test.
class WeaponDrawTest : public skinmeshtest::SkinMeshTest {
protected:
    void SetUp() override {
        SkinMeshTest::SetUp();
        for (int side = 0; side < 2; ++side) {
            players[side] = std::make_unique<game::testing::TestPlayer>(side);
            battle.players[side] = players[side].get();
        }
        // Scale 2 and lifetime 8 are the values the draw and clip-length checks below expect.
        game::testing::SetScript(*players[0], "@walk_rw\n\tscale 2\n\tlifetime 8\n\tspeed 1\n");
    }

    game::testing::ScopedGameResources resources;
    game::testing::FakeBattle battle;
    std::unique_ptr<game::testing::TestPlayer> players[2];
};

// A rigid quad with one material.
const char kShotModel[] =
    "xof 0302txt 0032\nMesh { 4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;; 2; 3;0,2,1;, 3;0,3,2;;\n"
    " MeshMaterialList { 1; 2; 0,0;; Material { 1;1;1;1;; 5; 0;0;0;; 0;0;0;; } } }\n";

// The shot's mesh is loaded through the path-stack loader, then given standard.fx as its effect.
// With an identity view-projection, mWVP equals the world matrix. A half turn about y and a scale
// of 2 put -2 at [0] and 2 at [5], and the place (3, 2, 1) lands at [12..14].
TEST_F(WeaponDrawTest, TranslucentPartDrawsTheMeshTurnedScaledAndPlaced) {
    files.files[L"shot.x"] = Bytes(kShotModel);
    game::testing::PathStackLoader loader(&files);
    players[0]->SetFileLoader(&loader);
    players[0]->meshes.resize(1);
    players[0]->LoadMesh(0, L"shot.x");
    ASSERT_FALSE(players[0]->GetMesh(0).IsEmpty());
    // The mesh's own effect, as the game's mesh loader gives it.
    const std::vector<std::uint8_t> standard = skinmeshtest::SourceFile("content/effects/standard.fx");
    players[0]->GetMesh(0)->effect =
        dxlib::EffectLoader().Create(standard.data(), static_cast<UINT>(standard.size()), nullptr, nullptr);
    ASSERT_NE(nullptr, players[0]->GetMesh(0)->effect.effect);

    dxlib::StandardEffect::GetInstance()->viewProjection =
        D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    weapontest::TestShot shot;
    const dxlib::Vector3 at(3, 2, 1);
    shot.Initialize(0, &at, 0.0f, 0);
    ASSERT_FALSE(shot.mesh.IsEmpty());
    shot.DrawAlpha();
    ASSERT_EQ(1u, driver->draws.size());
    const auto* wvp = driver->draws[0].constants->Find("mWVP");
    ASSERT_NE(nullptr, wvp);
    // Row 0: x turned half round (RotationY(pi)) and scaled by the size 2; row 3: the place.
    EXPECT_NEAR(-2.0f, wvp->floats[0], 1e-5f);
    EXPECT_NEAR(2.0f, wvp->floats[5], 1e-5f);
    EXPECT_EQ(3.0f, wvp->floats[12]);
    EXPECT_EQ(2.0f, wvp->floats[13]);
    EXPECT_EQ(1.0f, wvp->floats[14]);
}

// The explosion clones player 0's skinned mesh rather than drawing the original. Its clip length
// comes from the lifetime of 8, and three updates move only the clone's time to 3.
TEST_F(WeaponDrawTest, ExplosionAnimatesItsOwnCloneOfTheOwnersModel) {
    files.files[L"blast.x"] = Bytes(BarModel(3));
    files.files[L"explode00_a.png"] = skinmeshtest::SourceFile("graphics/tests/fixtures/rgb3x2.png");
    gmlib::smart_ptr<dxlib::ISkinMesh> original(game::SkinMeshExplode::Create("blast.x", &files));
    ASSERT_FALSE(original.IsEmpty());
    ASSERT_EQ(0, original->LoadForFigure(BarAnimation().data(), BarAnimation().size()));
    players[0]->skinMeshes.resize(1);
    players[0]->skinMeshes[0] = original;

    Weapon<game::Explode> blast;
    const dxlib::Vector3 at(1, 0, 2);
    blast.Initialize(0, 0, -1, &at, 0.0f);
    ASSERT_FALSE(blast.skinMesh.IsEmpty());
    EXPECT_NE(original.get(), blast.skinMesh.get());
    EXPECT_EQ(8u, blast.skinMesh->GetAnimation().GetClips()[0].length);  // the lifetime
    EXPECT_EQ(0u, blast.skinMesh->GetAnimation().GetTime());
    for (int i = 0; i < 3; ++i) blast.Update(&battle);
    EXPECT_EQ(3u, blast.skinMesh->GetAnimation().GetTime());
    EXPECT_EQ(0u, original->GetAnimation().GetTime());

    // Three draws, one per material, all with culling off. Afterwards the world transform keeps
    // the scale of 2 and the place (1, 0, 2), culling is back to CCW, and stage 1 is unbound.
    blast.Draw();  // at once, not queued
    EXPECT_TRUE(battle.alphaDrawables.empty());
    ASSERT_EQ(3u, driver->draws.size());
    for (const auto& draw : driver->draws)
        EXPECT_EQ(static_cast<DWORD>(D3DCULL_NONE), draw.state.renderStates[D3DRS_CULLMODE]);
    D3DXMATRIX world;
    device->GetTransform(D3DTS_WORLD, &world);
    EXPECT_EQ(2.0f, world._11);
    EXPECT_EQ(1.0f, world._41);
    EXPECT_EQ(2.0f, world._43);
    DWORD cull = 0;
    device->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(static_cast<DWORD>(D3DCULL_CCW), cull);
    // A non-null placeholder, so the check shows that GetTexture really wrote null.
    IDirect3DBaseTexture9* stage1 = reinterpret_cast<IDirect3DBaseTexture9*>(1);
    device->GetTexture(1, &stage1);
    EXPECT_EQ(nullptr, stage1);

    // Its updates only move the animation on; the draw shows the pose of a clone posed at every one of
    // them, the same bits, though the original's frames were posed at rest in between.
    std::unique_ptr<dxlib::ISkinMesh> posed(original->Clone());
    posed->GetAnimation().SetTrackLength(0, 8);
    // Steps 0, 1, 1, 1 reach time 3, the same as the three explosion updates, rebuilding the pose
    // after each step.
    for (std::int32_t step : {0, 1, 1, 1}) {
        posed->ResetPoseFromRoot();
        posed->GetAnimation().Update(step);
        posed->UpdateCombinedMatrices(&posed->GetFrames()[0], nullptr);
    }
    original->PoseFromRoot();
    // Draws the reference clone under the same world as the explosion, so draws k and 3 + k must
    // carry identical bone matrices.
    device->SetTransform(D3DTS_WORLD, &world);
    posed->Draw();
    ASSERT_EQ(6u, driver->draws.size());
    for (std::size_t k = 0; k < 3; ++k) {
        const auto* drawn = driver->draws[k].constants->Find("mWorldMatrixArray");
        const auto* expected = driver->draws[3 + k].constants->Find("mWorldMatrixArray");
        ASSERT_TRUE(drawn != nullptr && expected != nullptr) << k;
        EXPECT_EQ(expected->floats, drawn->floats) << k;
    }
    const std::vector<D3DXMATRIX> drawnPose = blast.skinMesh->GetCombined();
    for (std::size_t f = 0; f < drawnPose.size(); ++f)
        EXPECT_EQ(0, std::memcmp(&posed->GetCombined()[f], &drawnPose[f], sizeof(D3DXMATRIX))) << f;

    // No such skinned mesh: nothing to draw, the rest works.
    Weapon<game::Explode> bare;
    bare.Initialize(0, 4, -1, &at, 0.0f);
    EXPECT_TRUE(bare.skinMesh.IsEmpty());
    bare.Update(&battle);
    bare.Draw();
    EXPECT_EQ(6u, driver->draws.size());
}

// Side 1 loads from the 01 subfolder's two-material model, and side 0 falls back to the
// one-material model in the character folder. A missing name leaves its slot empty, and cloning an
// empty slot gives an empty pointer.
TEST_F(WeaponDrawTest, SkinnedMeshesComeFromTheColourFolderFirst) {
    game::testing::MemoryFiles memory;
    game::testing::PathStackLoader loader{&memory};
    const std::vector<std::uint8_t> effect = skinmeshtest::SourceFile("content/effects/figure.fx");
    const std::string figure(effect.begin(), effect.end());
    memory.Add(L"player/99/m.x", BarModel(1));
    memory.Add(L"player/99/m.fx", figure);
    memory.Add(L"player/99/01/m.x", BarModel(2));
    memory.Add(L"player/99/01/m.fx", figure);
    // The result of Push is deliberately discarded.
    static_cast<void>(loader.Push(L"player/99/"));
    const auto create = [](const std::string& name, common::IFileLoader* from) -> dxlib::ISkinMesh* {
        return game::SkinMeshDefault::Create(name, from);
    };
    for (int side : {0, 1}) {
        game::testing::TestPlayer player(side);
        player.SetFileLoader(&loader);
        player.skinMeshes.resize(2);
        player.LoadSkinMesh(0, L"m.x", create);
        player.LoadSkinMesh(1, L"none.x", create);
        ASSERT_FALSE(player.skinMeshes[0].IsEmpty()) << side;
        EXPECT_TRUE(player.skinMeshes[1].IsEmpty()) << side;
        EXPECT_EQ(side == 1 ? 2u : 1u, player.skinMeshes[0]->GetMeshes()[0].materials.size())
            << "side " << side;
        gmlib::smart_ptr<dxlib::ISkinMesh> clone = player.CloneSkinMesh(0);
        ASSERT_FALSE(clone.IsEmpty());
        EXPECT_NE(player.skinMeshes[0].get(), clone.get());
        EXPECT_TRUE(player.CloneSkinMesh(1).IsEmpty());
    }
    // After both players loaded, the loader's current path is still the pushed folder, now written
    // with backslashes.
    EXPECT_STREQ(L"player\\99\\", loader.GetCurrent());
}

}  // namespace
