// The test character's weapon structs as the archives hold them, fired through the middle bases.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "game/app/testing/BuiltArchives.h"
#include "game/battle/testing/FakeBattle.h"
#include "game/characters/Explode.h"
#include "game/characters/NormalShot.h"
#include "game/characters/SkinMeshExplode.h"
#include "game/characters/ThrowShot.h"
#include "game/characters/testing/TestPlayer.h"
#include "graphics/ErrorBox.h"
#include "graphics/tests/NullDevice.h"
#include "graphics/tests/SoundDevice.h"
#include "platform/d3d9/null/NullDriver.h"
#include "platform/win32/HostPath.h"

namespace {

template <class Base>
class State : public Base {
public:
    State(int id, std::uint32_t key) : id(id), key(key) {}
    int GetWeaponId() override { return id; }
    std::uint32_t GetWeaponKey() override { return key; }

private:
    int id;
    std::uint32_t key;
};

class TestCharacterWeapons : public GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        soundtest::NullSound();
        ASSERT_TRUE(archives.Found()) << CONTENT_GAME_DIR;
        for (int side = 0; side < 2; ++side) {
            players[side] = std::make_unique<game::testing::TestPlayer>(side);
            static_cast<void>(files.Push(L"player/99/"));
            ASSERT_TRUE(players[side]->LoadResources(&files));
            static_cast<void>(files.Pop());
            battle.players[side] = players[side].get();
        }
    }

    game::testing::BuiltArchives archives{CONTENT_GAME_DIR};
    game::IGameFileLoader& files = archives.Loader();
    game::testing::FakeBattle battle;
    std::unique_ptr<game::testing::TestPlayer> players[2];
};

TEST_F(TestCharacterWeapons, ShotsAndExplosionReadTheirStructs) {
    const dxlib::Vector3 at(0.0f, 1.0f, 0.0f);
    State<game::NormalShot> shot(0, 0x7366910Cu);  // walk_rw
    shot.Initialize(0, &at, -1, 0, 0.0f);
    EXPECT_EQ(90u, shot.lifetime);
    EXPECT_EQ(0.25f, shot.speed);
    EXPECT_EQ(0.2f, shot.record.radius);
    shot.Update(&battle);
    EXPECT_FLOAT_EQ(0.25f, shot.position.z);
    EXPECT_FLOAT_EQ(0.26f, shot.speed);  // accelerating toward 0.4
    EXPECT_EQ(1u, battle.sounds.size());
    game::HitInfo hit;
    shot.GetHitInfo(&hit);
    EXPECT_FLOAT_EQ(99.5f, hit.damage);

    State<game::ThrowShot> thrown(7, 0xA727AED3u);  // walk_lw
    thrown.Initialize(0, &at, -1, -1, 0.0f);
    EXPECT_EQ(0.2f, thrown.verticalSpeed);
    EXPECT_EQ(-0.01f, thrown.gravity);
    int frames = 0;
    while (!thrown.dead && frames < 200) {
        thrown.Update(&battle);
        ++frames;
    }
    EXPECT_LT(frames, 120) << "lands before its lifetime";
    EXPECT_GE(thrown.position.y, 0.0f);

    State<game::Explode> blast(14, 0x20BFB21Cu);  // walk_cw
    blast.Initialize(0, -1, -1, &at, 0.0f);
    EXPECT_EQ(32u, blast.lifetime);
    EXPECT_EQ(10u, blast.hitFrames);
    for (int i = 0; i < 5; ++i) blast.Update(&battle);
    EXPECT_FLOAT_EQ(1.8f, blast.record.radius);
}

// The explosion model from the character's folder: three pieces, each drawn with its own mask.
TEST_F(TestCharacterWeapons, ExplosionModelBreaksUpWithItsMasks) {
    static_cast<void>(files.Push(L"player/99/"));
    players[0]->SetFileLoader(&files);  // the loading has let go of its loader
    players[0]->skinMeshes.resize(1);
    players[0]->LoadSkinMesh(0, L"explode.x", game::CreateExplodeSkin);
    static_cast<void>(files.Pop());
    ASSERT_FALSE(players[0]->skinMeshes[0].IsEmpty());
    auto* model = dynamic_cast<game::SkinMeshExplode*>(players[0]->skinMeshes[0].get());
    ASSERT_NE(nullptr, model);
    for (const auto& mask : model->maskTextures) EXPECT_FALSE(mask.IsEmpty());
    ASSERT_EQ(1u, model->GetAnimation().GetClips().size());

    const dxlib::Vector3 at(0.0f, 1.0f, 0.0f);
    State<game::Explode> blast(14, 0x20BFB21Cu);  // walk_cw
    blast.Initialize(0, 0, -1, &at, 0.0f);
    ASSERT_FALSE(blast.skinMesh.IsEmpty());
    EXPECT_EQ(32u, blast.skinMesh->GetAnimation().GetClips()[0].length);
    for (int i = 0; i < 16; ++i) blast.Update(&battle);

    ASSERT_EQ(D3D_OK, device->BeginScene());
    blast.Draw();
    device->EndScene();
    ASSERT_EQ(3u, driver->draws.size());
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(model->maskTextures[k]->texture, driver->draws[k].state.textures[1]) << "piece " << k;
        const auto* time = driver->draws[k].constants->Find("time");
        ASSERT_NE(nullptr, time);
        EXPECT_EQ(0.5f, time->floats[0]);  // frame 16 of 32
    }
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
    device->SetVertexDeclaration(nullptr);
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
}

}  // namespace
