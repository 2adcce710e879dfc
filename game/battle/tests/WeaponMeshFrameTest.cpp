// A weapon mesh drawn with the textured weapon effect ("weapon.fx" compiled under the mesh's name)
// on the OpenGL back end: the mesh's picture shows, times its material's colour.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/app/GameMeshLoader.h"
#include "game/battle/EffectDrawing.h"
#include "game/battle/tests/EffectTestSupport.h"
#include "graphics/DeviceStates.h"
#include "graphics/Direct3D.h"
#include "graphics/testing/GameFrameTest.h"
#include "graphics/tests/NullDevice.h"
#include "platform/d3d9/null/NullDriver.h"

namespace {

// A square blade of two triangles, its picture stretched over it, tinted by its material.
const char kBlade[] =
    "xof 0302txt 0032\nMesh { 4; -1;-1;0;, -1;1;0;, 1;1;0;, 1;-1;0;; 2; 3;0,1,2;, 3;0,2,3;;\n"
    " MeshTextureCoords { 4; 0;1;, 0;0;, 1;0;, 1;1;; }\n"
    " MeshMaterialList { 1; 2; 0,0;; Material { 1;0.8;0.6;1;; 5; 0;0;0;; 0;0;0;; "
    "TextureFilename { \"blade.png\"; } } } }\n";

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

class WeaponMeshFrame : public dxlib::testing::GameFrameTest {
protected:
    void SetUp() override {
        GameFrameTest::SetUp();
        CreateGameDevice(64, 64);
    }
    void TearDown() override {
        mesh = gmlib::smart_ptr<dxlib::Mesh>();
        GameFrameTest::TearDown();
    }

    gmlib::smart_ptr<dxlib::Mesh> mesh;
};

TEST_F(WeaponMeshFrame, TexturedWeaponMesh) {
    MapFileLoader files;
    files.files[L"blade.x"] = Bytes(kBlade);
    files.files[L"blade.png"] =
        Bytes(effects_test::ReadText(CONTENT_DIR "/../graphics/tests/fixtures/rgb3x2.png"));
    files.files[L"blade.fxc"] = Bytes(effects_test::ReadText(CONTENT_DIR "/effects/weapon.fx"));
    game::GameMeshLoader loader;
    mesh = gmlib::smart_ptr<dxlib::Mesh>(loader.Load(L"blade.x", &files));
    ASSERT_FALSE(mesh.IsEmpty());
    ASSERT_NE(nullptr, mesh->effect.effect) << "the effect named like the mesh";
    ASSERT_EQ(1u, mesh->textures.size());
    ASSERT_NE(nullptr, mesh->textures[0]);

    // Turned a little about y, as a flying shot is.
    D3DXMATRIX world, view, projection;
    dxlib::MatrixRotationY(&world, 0.5f);
    const D3DXVECTOR3 eye(0, 0, -3.0f), at(0, 0, 0), up(0, 1, 0);
    dxlib::MatrixLookAtLH(&view, &eye, &at, &up);
    dxlib::MatrixPerspectiveFovLH(&projection, 0.9f, 1.0f, 0.1f, 10.0f);
    dxlib::MatrixMultiplyInPlace(&world, &view);
    dxlib::MatrixMultiplyInPlace(&world, &projection);
    mesh->effect.effect->SetMatrix("mWVP", &world);

    EXPECT_EQ(D3D_OK, dxlib::SetGameDeviceStates(device));
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    ASSERT_EQ(D3D_OK, device->BeginScene());
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
    game::DrawMeshTextured(mesh);
    device->EndScene();
    EXPECT_TRUE(MatchesReference(ReadBack(), "weapon_mesh"));
}

}  // namespace
