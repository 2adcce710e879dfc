// The standard effect on the null device: loading through an injected loader, transforms, and the
// values DrawMesh gives each subset.
#include <cstring>
#include <fstream>
#include <memory>

#include "graphics/EffectLoader.h"
#include "graphics/MeshLoader.h"
#include "graphics/StandardEffect.h"
#include "graphics/TextureLoader.h"
#include "graphics/tests/NullDevice.h"
#include "platform/d3d9/Program.h"

namespace {

using dxlib::StandardEffect;

// Reads the project's own effect file, as the game's loader reads its compiled copy.
class SourceEffectLoader : public dxlib::INamedEffectLoader {
public:
    std::vector<std::wstring> asked;
    dxlib::Effect LoadByName(const std::wstring& name, common::IFileLoader*) override {
        asked.push_back(name);
        std::ifstream in(std::string(TEST_FIXTURES_DIR) + "/../../../content/effects/standard.fx",
                         std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        return dxlib::EffectLoader().Load(text.data(), static_cast<UINT>(text.size()), nullptr);
    }
};

class NoEffectLoader : public dxlib::INamedEffectLoader {
public:
    dxlib::Effect LoadByName(const std::wstring&, common::IFileLoader*) override { return dxlib::Effect(); }
};

// The values the effect committed for one recorded draw.
struct Bound {
    std::vector<INT> drawType;
    std::vector<float> diffuse;
};

std::vector<Bound> Committed(const d3d9null::NullDriver& driver) {
    std::vector<Bound> bound;
    for (const d3d9null::DrawRecord& draw : driver.draws) {
        EXPECT_NE(d3d9::kNoProgram, draw.program);
        if (draw.constants == nullptr) continue;
        const d3d9::ProgramConstant* drawType = draw.constants->Find("DrawType");
        const d3d9::ProgramConstant* diffuse = draw.constants->Find("MaterialDiffuse");
        bound.push_back({drawType != nullptr ? drawType->ints : std::vector<INT>{},
                         diffuse != nullptr ? diffuse->floats : std::vector<float>{}});
    }
    return bound;
}

class StandardEffectTest : public GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        ASSERT_EQ(0, effect->Load(effects, nullptr));
    }
    void TearDown() override {
        effect->ReleaseEffect();
        device->SetStreamSource(0, nullptr, 0, 0);
        device->SetIndices(nullptr);
        device->SetTexture(0, nullptr);
    }
    // Three subsets, the second without a texture; diffuse red 0.1, 0.2, 0.3.
    std::unique_ptr<dxlib::Mesh> Mesh() {
        std::string text =
            "xof 0302txt 0032\nMesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 3; 3;0,1,2;, 3;0,1,2;, 3;0,1,2;;\n"
            "MeshMaterialList { 3; 3; 0,1,2;;\n";
        const char* names[] = {"a.png", nullptr, "b.png"};
        for (int i = 0; i < 3; ++i) {
            text += "Material { 0." + std::to_string(i + 1) + ";0.5;0.5;1.0;; 1.0; 0;0;0;; 0;0;0;; ";
            if (names[i] != nullptr) text += std::string("TextureFilename { \"") + names[i] + "\"; } ";
            text += "}\n";
        }
        text += "} }";
        MapFileLoader files;
        files.files[L"a.png"] = FixtureBytes("rgb3x2.png");
        files.files[L"b.png"] = FixtureBytes("plain3x2.gif");
        return std::unique_ptr<dxlib::Mesh>(
            dxlib::MeshLoader().LoadFromMemory(text.data(), static_cast<UINT>(text.size()), &files));
    }

    StandardEffect* effect = StandardEffect::GetInstance();
    SourceEffectLoader effects;
};

TEST_F(StandardEffectTest, Load_LooksUpTheHandlesOrReportsFailure) {
    EXPECT_EQ(std::vector<std::wstring>{L"standard.fx"}, effects.asked);
    for (D3DXHANDLE handle : {effect->world, effect->worldViewProjection, effect->lightDirectionHandle,
                              effect->materialDiffuse, effect->decaleTexture, effect->drawTypeHandle})
        EXPECT_NE(nullptr, handle);
    EXPECT_EQ(0, effect->drawType);
    NoEffectLoader none;
    EXPECT_EQ(1, effect->Load(none, nullptr));
    EXPECT_EQ(nullptr, effect->effect.effect);
}

TEST_F(StandardEffectTest, DrawMesh_WithFlags3_SetsDrawTypeAndDiffusePerSubset) {
    auto mesh = Mesh();
    ASSERT_TRUE(mesh);
    effect->drawType = 1 | 4 | 8;
    ASSERT_EQ(D3D_OK, device->BeginScene());
    effect->DrawMesh(*mesh, StandardEffect::kSetDrawType | StandardEffect::kSetMaterialDiffuse);
    device->EndScene();
    const std::vector<Bound> bound = Committed(*driver);
    ASSERT_EQ(3u, bound.size());
    const INT expectedDrawType[] = {13, 9, 13};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::vector<INT>{expectedDrawType[i]}, bound[i].drawType);
        EXPECT_EQ((std::vector<float>{0.1f * (i + 1), 0.5f, 0.5f, 1.0f}), bound[i].diffuse);
    }
    ASSERT_EQ(3u, driver->draws.size());
    EXPECT_EQ(mesh->textures[0], driver->draws[0].state.textures[0]);
    EXPECT_EQ(mesh->textures[0], driver->draws[1].state.textures[0])
        << "an untextured subset keeps the last one";
    EXPECT_EQ(mesh->textures[2], driver->draws[2].state.textures[0]);
    EXPECT_EQ(2u, Count(mesh->textures[2]))
        << "the mesh's and the effect's: End unbound it, SetTexture gave its own back";
}

TEST_F(StandardEffectTest, DrawMesh_WithFlags0_LeavesDrawTypeAndDiffuseButBindsTextures) {
    auto mesh = Mesh();
    ASSERT_TRUE(mesh);
    const D3DXVECTOR4 diffuse(0.9f, 0.8f, 0.7f, 0.6f);
    effect->effect.effect->SetVector(effect->materialDiffuse, &diffuse);
    effect->effect.effect->SetInt(effect->drawTypeHandle, 2);
    ASSERT_EQ(D3D_OK, device->BeginScene());
    effect->DrawMesh(*mesh, 0);
    device->EndScene();
    const std::vector<Bound> bound = Committed(*driver);
    ASSERT_EQ(3u, bound.size());
    for (const Bound& b : bound) {
        EXPECT_EQ(std::vector<INT>{2}, b.drawType);
        EXPECT_EQ((std::vector<float>{0.9f, 0.8f, 0.7f, 0.6f}), b.diffuse);
    }
    EXPECT_EQ(mesh->textures[2], driver->draws[2].state.textures[0]);
}

TEST_F(StandardEffectTest, SetTransform_MultipliesByViewProjection) {
    effect->viewProjection = D3DXMATRIX(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 1, 0, 0, 5, 0);
    effect->SetTransform(nullptr);
    D3DXMATRIX m{};
    effect->effect.effect->GetMatrix(effect->worldViewProjection, &m);
    EXPECT_EQ(0, std::memcmp(&m, &effect->viewProjection, sizeof m)) << "exactly the view-projection";
    effect->effect.effect->GetMatrix(effect->world, &m);
    EXPECT_EQ(1.0f, m._11);
    EXPECT_EQ(0.0f, m._41);
    const D3DXMATRIX world(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1);
    effect->SetTransform(&world);
    effect->effect.effect->GetMatrix(effect->worldViewProjection, &m);
    EXPECT_EQ(20.0f, m._41) << "translation applied first, then scaled";
    EXPECT_EQ(60.0f, m._42);
    EXPECT_EQ(125.0f, m._43);
    EXPECT_EQ(30.0f, m._44);
    effect->effect.effect->GetMatrix(effect->world, &m);
    EXPECT_EQ(10.0f, m._41);
}

}  // namespace
