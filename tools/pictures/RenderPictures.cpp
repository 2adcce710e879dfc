// render_pictures: the pictures of the menus that show the game's own models, rendered on the OpenGL
// back end from the archives that the content build made: each character standing in each side's
// colours, and a view of each stage. `make pictures` runs it and writes them to content/pictures/,
// where the manifest's "image" commands draw them into the menu pictures; they are checked in, so
// the content build needs no renderer. Run it again after a character's model or colours change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/app/GameEffectLoader.h"
#include "game/app/testing/BuiltArchives.h"
#include "game/battle/PlayerFactory.h"
#include "game/battle/testing/FakeBattle.h"
#include "game/characters/CharacterMesh.h"
#include "game/characters/table/CharacterTable.h"
#include "game/stages/FieldServices.h"
#include "game/stages/tests/FieldTestSupport.h"
#include "graphics/DeviceStates.h"
#include "graphics/ErrorBox.h"
#include "graphics/StandardEffect.h"
#include "graphics/testing/GameFrameTest.h"
#include "graphics/tests/SoundDevice.h"

namespace {

// Drawn at twice the written size and averaged down, so edges come out smooth.
constexpr UINT kFigureWidth = 128, kFigureHeight = 256, kStageWidth = 256, kStageHeight = 148;
constexpr DWORD kKey = 0xFFFF00FF;  // the clear colour, written as transparent

std::string OutFolder() {
    const char* folder = std::getenv("TORNELIX_PICTURES_OUT");
    return folder != nullptr ? folder : CONTENT_DIR "/pictures";
}

// Halves `image`: each pixel the mean of four, key pixels transparent and left out of the colour.
d3d9test::Image Halved(const d3d9test::Image& image) {
    d3d9test::Image out;
    out.width = image.width / 2;
    out.height = image.height / 2;
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    for (UINT y = 0; y < out.height; ++y) {
        for (UINT x = 0; x < out.width; ++x) {
            UINT sum[3] = {0, 0, 0}, opaque = 0;
            for (UINT k = 0; k < 4; ++k) {
                const DWORD p = image.At(2 * x + k % 2, 2 * y + k / 2);
                if (p == kKey) continue;
                ++opaque;
                for (int c = 0; c < 3; ++c) sum[c] += (p >> (16 - 8 * c)) & 0xFF;
            }
            DWORD pixel = 0;
            if (opaque > 0) {
                pixel = (opaque * 255 / 4) << 24;
                for (int c = 0; c < 3; ++c) pixel |= (sum[c] / opaque) << (16 - 8 * c);
            }
            out.pixels[static_cast<std::size_t>(y) * out.width + x] = pixel;
        }
    }
    return out;
}

class RenderPictures : public dxlib::testing::GameFrameTest {
protected:
    void SetUp() override {
        GameFrameTest::SetUp();
        soundtest::NullSound();
        dxlib::SetErrorBoxHook([](const std::string& text, const std::string& caption) {
            ADD_FAILURE() << caption << ": " << text;
        });
        ASSERT_TRUE(archives.Found())
            << "no archives in " << CONTENT_GAME_DIR << " (make pictures builds them)";
        game::InstallCharacterTable();
    }
    // The game's device of width x height, with the standard effect loaded on it.
    void Open(UINT width, UINT height) {
        CreateGameDevice(width, height);
        game::GameEffectLoader effects;
        ASSERT_EQ(0, standard->Load(effects, &archives.Loader()));
    }
    void TearDown() override {
        game::GetCharacterMeshCache().clear();
        standard->ReleaseEffect();
        dxlib::SetErrorBoxHook(nullptr);
        GameFrameTest::TearDown();
    }
    void Look(const D3DXVECTOR3& eye, const D3DXVECTOR3& at, float fov, float aspect) {
        dxlib::Matrix view, projection;
        const D3DXVECTOR3 up(0, 1, 0);
        dxlib::MatrixLookAtLH(&view, &eye, &at, &up);
        dxlib::MatrixPerspectiveFovLH(&projection, fov, aspect, 0.1f, 400.0f);
        device->SetTransform(D3DTS_VIEW, &view);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        dxlib::MatrixMultiplyOutOfPlace(&standard->viewProjection, &view, &projection);
    }
    void Write(const d3d9test::Image& image, const char* name) {
        const std::string path = OutFolder() + "/" + name;
        ASSERT_TRUE(d3d9test::WritePng(path, image)) << path;
        std::printf("written: %s\n", path.c_str());
    }

    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
    game::testing::BuiltArchives archives{CONTENT_GAME_DIR};
};

// figure_CC_SS.png: character CC in side SS's colours, standing, seen from the front a little to
// its left, on a transparent ground.
TEST_F(RenderPictures, Figures) {
    Open(2 * kFigureWidth, 2 * kFigureHeight);
    for (int number = 0; number < 8; ++number) {
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(number * 10 + side);
            game::testing::FakeBattle battle;
            gmlib::smart_ptr<game::IPlayer> player = game::LoadPlayer(number, side, archives.Loader());
            ASSERT_FALSE(player.IsEmpty());
            battle.players[side] = player.get();
            player->ResetRound(100, 100);
            player->hitFreeCounter = 100;  // no hit ring
            dxlib::Matrix scale;
            dxlib::MatrixScaling(&scale, player->modelScale, player->modelScale, player->modelScale);
            player->GetFigure()->UpdateCombinedMatrices(&scale);

            const float light[4] = {-0.5f, -0.6f, -0.62f, 0.0f};
            std::copy(light, light + 4, standard->lightDirection);
            ASSERT_EQ(D3D_OK, dxlib::SetGameDeviceStates(device));
            const D3DXVECTOR3 eye(-1.3f, 1.5f, 4.4f), at(0.0f, 1.02f, 0.0f);
            Look(eye, at, 0.5f, 0.5f);
            battle.cameraPos = eye;
            ASSERT_EQ(D3D_OK, device->BeginScene());
            device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kKey, 1.0f, 0);
            player->BindFrames();
            player->DrawAlpha();
            device->EndScene();
            char name[32];
            std::snprintf(name, sizeof name, "figure_%02d_%02d.png", number, side);
            Write(Halved(ReadBack()), name);
            battle.players[side] = nullptr;
        }
    }
}

// stage_NN.png: stage NN from above its front edge, as the arena is seen at the start of a round.
TEST_F(RenderPictures, Stages) {
    Open(2 * kStageWidth, 2 * kStageHeight);
    fieldtest::Host host;
    fieldtest::ScopedHost scopedHost(&host);
    for (int number = 0; number < 8; ++number) {
        SCOPED_TRACE(number);
        gmlib::smart_ptr<game::IField> field = game::CreateField(number);
        ASSERT_EQ(0, field->Load(&archives.Loader()));
        field->Reset();
        ASSERT_EQ(D3D_OK, dxlib::SetGameDeviceStates(device));
        host.camera = dxlib::Vector3(0, 9, -34);
        Look(host.camera, D3DXVECTOR3(0, 1, 0), 0.75f, static_cast<float>(kStageWidth) / kStageHeight);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        field->Draw();
        field->DrawProps();
        device->EndScene();
        char name[32];
        std::snprintf(name, sizeof name, "stage_%02d.png", number);
        Write(Halved(ReadBack()), name);
    }
}

}  // namespace
