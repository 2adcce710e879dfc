// One battle frame on the OpenGL back end: stage 00 from the checked-in stage data, two standing
// test characters drawn as boxes with their blob shadows, an afterimage and a billboard in the
// translucent queue, and the head-up display with the parts sheet that the content build made,
// compared with its reference picture, the display's texts checked as its own frame test checks them.
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "game/battle/Afterimage.h"
#include "game/battle/BattleObject.h"
#include "game/battle/Billboard.h"
#include "game/battle/contenttest/ContentPicture.h"
#include "game/battle/contenttest/HudLayout.h"
#include "game/battle/tests/BattleDrawSupport.h"
#include "game/battle/tests/BattleTestSupport.h"
#include "game/stages/tests/FieldContent.h"
#include "game/stages/tests/FieldTestSupport.h"
#include "graphics/DeviceStates.h"
#include "graphics/Direct3D.h"
#include "graphics/TextureLoader.h"
#include "graphics/testing/GameFrameTest.h"
#include "platform/d3d9/null/NullDriver.h"

namespace {

using battle_draw_test::DrawnPlayer;

using battle_content_test::ContentPicture;

class BattleFrame : public dxlib::testing::GameFrameTest {
protected:
    void SetUp() override {
        GameFrameTest::SetUp();
        CreateGameDevice(640, 480);
        fieldtest::StandardSource source;
        ASSERT_EQ(0, standard->Load(source, nullptr));
        sheet = gmlib::smart_ptr<dxlib::Texture>(ContentPicture("battle/parts_dev.png").release());
        ASSERT_FALSE(sheet.IsEmpty()) << "run content.Build first";
        layout.Name(sheet.get(), "battle/parts_dev.png");
    }
    void TearDown() override {
        battle.reset();
        game::SetRunningBattle(nullptr);
        sheet = {};
        standard->ReleaseEffect();
        GameFrameTest::TearDown();
    }

    // A strip of four soft discs (red, green, blue, white).
    IDirect3DTexture9* StripTexture() {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(D3D_OK,
                  device->CreateTexture(64, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr));
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, 0));
        const DWORD colours[4] = {0xFF4040, 0x40FF40, 0x4040FF, 0xFFFFFF};
        for (UINT y = 0; y < 16; ++y) {
            auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
            for (UINT x = 0; x < 64; ++x) {
                const float dx = static_cast<float>(x % 16) - 7.5f, dy = static_cast<float>(y) - 7.5f;
                const float d = std::sqrt(dx * dx + dy * dy) / 8.0f;
                const DWORD alpha = d >= 1 ? 0 : static_cast<DWORD>(255 * (1 - d));
                row[x] = (alpha << 24) | colours[x / 16];
            }
        }
        texture->UnlockRect(0);
        return texture;
    }

    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
    fieldtest::ContentResources resources;
    fieldtest::ScopedResources scopedResources{&resources};
    gmlib::smart_ptr<dxlib::Texture> sheet;
    std::unique_ptr<game::CBattle> battle;
    scenetest::LayoutRecorder layout;
};

TEST_F(BattleFrame, MidFight) {
    EXPECT_EQ(D3D_OK, dxlib::SetGameDeviceStates(device));
    game::BattleInfo info = game::testing::HeadlessMatch::Description();
    battle.reset(game::CreateBattle(info));
    game::SetRunningBattle(battle.get());
    gmlib::smart_ptr<game::IField> field = game::CreateField(0);
    fieldtest::DiskLoader files(fieldtest::ContentResource());
    ASSERT_EQ(0, field->Load(&files));
    battle->SetField(field);

    const std::string body = "bone root - 0 0 0\nmaterial 0.9 0.5 0.3 1\nbox root 0.8 1.8 0.6 0 0.9 0\n";
    const std::string otherBody = "bone root - 0 0 0\nmaterial 0.3 0.6 0.9 1\nbox root 0.8 1.8 0.6 0 0.9 0\n";
    std::shared_ptr<dxlib::Mesh> boxes[2] = {
        std::shared_ptr<dxlib::Mesh>(fieldtest::MeshFromDescription(body, "effects/standard.fx")),
        std::shared_ptr<dxlib::Mesh>(fieldtest::MeshFromDescription(otherBody, "effects/standard.fx"))};
    ASSERT_TRUE(boxes[0] && boxes[1]);
    for (int side = 0; side < 2; ++side) {
        auto* player = new DrawnPlayer(side, nullptr);
        player->draw = [this, box = boxes[side]](DrawnPlayer& p) {
            dxlib::Matrix world;
            dxlib::MatrixRotationY(&world, p.facingAngles.y);
            world._41 = p.position.x;
            world._42 = p.position.y;
            world._43 = p.position.z;
            standard->SetTransform(&world);
            standard->drawType = 0;
            standard->DrawMesh(
                *box, dxlib::StandardEffect::kSetDrawType | dxlib::StandardEffect::kSetMaterialDiffuse);
        };
        battle->SetCharacter(side, gmlib::smart_ptr<game::IPlayer>(player));
    }
    gmlib::smart_ptr<dxlib::Mesh> shadow(fieldtest::MeshFromDescription(
        fieldtest::ReadText(std::string(CONTENT_DIR) + "/models/battle_shadow.txt"), "effects/standard.fx"));
    ASSERT_FALSE(shadow.IsEmpty());
    battle->SetBattleAssets(shadow, sheet);
    battle->BeginMatch();
    while (battle->GetState() == game::CBattle::kIntro) battle->Step(0, 0);
    for (int i = 0; i < 30; ++i) battle->Step(0, 0);

    // Effects: an afterimage beside side 0 and a billboard above the middle of the stage.
    const dxlib::Vector3 p0 = battle->GetPlayer(0)->position, p1 = battle->GetPlayer(1)->position;
    auto image =
        game::CAfterimage::Create(0, 0xC0FF8040, {p0.x + 0.8f, 0.2f, p0.z}, {p0.x + 1.8f, 0.2f, p0.z},
                                  {p0.x + 0.8f, 1.6f, p0.z + 0.3f}, {p0.x + 1.8f, 1.6f, p0.z + 0.3f});
    image->age = 8;
    IDirect3DTexture9* strip = StripTexture();
    auto board = game::CBillboard::Create(1, {(p0.x + p1.x) * 0.5f, 2.8f, (p0.z + p1.z) * 0.5f}, strip, 1.0f,
                                          1.0f, 0.3f);
    strip->Release();
    board->age = 2;
    battle->AddExtra(image);
    battle->AddExtra(board);
    battle->Step(0, 0);  // the effects join their lists (and age by one)
    battle->GetPlayer(1)->life = 640;
    // No hit since the round began: a character counts this up every frame, the drawn one does not.
    for (int side = 0; side < 2; ++side) battle->GetPlayer(side)->hitFreeCounter = 150;
    game::IPlayer* own = battle->GetPlayer(0);
    own->gauge[0] = 10000;
    own->gauge[1] = 4550;
    own->gauge[2] = 1210;

    layout.StartFrame();
    ASSERT_EQ(D3D_OK, device->BeginScene());
    ASSERT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0));
    battle->Draw(true);
    ASSERT_EQ(D3D_OK, device->EndScene());
    EXPECT_TRUE(MatchesReference(ReadBack(), "battle_frame", {4, false, 64}));
    EXPECT_TRUE(scenetest::ReadableLayout(layout.Layout(), battle_content_test::HudLayoutAllowances()));
}

}  // namespace
