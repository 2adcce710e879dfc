// Effect loading: shader targets from the capabilities, the error box, includes through the file
// loader, and an effect's textures across a device reset.
#include <memory>

#include "graphics/EffectLoader.h"
#include "graphics/ErrorBox.h"
#include "graphics/TextureLoader.h"
#include "graphics/tests/NullDevice.h"

namespace {

using dxlib::Effect;
using dxlib::EffectLoader;

const std::string kPass = "pass { vertex <% void main() {} %> fragment <% void main() {} %> }";

struct CapsCase {
    DWORD vertexShader, pixelShader;
    const char* vs;
    const char* ps;
    DWORD flags;
};

class EffectLoaderCaps : public GraphicsDeviceTest, public ::testing::WithParamInterface<CapsCase> {
    void ConfigureAdapter() override {
        adapter->caps.VertexShaderVersion = GetParam().vertexShader;
        adapter->caps.PixelShaderVersion = GetParam().pixelShader;
    }
};

TEST_P(EffectLoaderCaps, TargetsFollowTheShaderVersions) {
    EffectLoader loader;
    EXPECT_STREQ("VS_VERSION", loader.macros[0].Name);
    EXPECT_STREQ(GetParam().vs, loader.macros[0].Definition);
    EXPECT_STREQ("PS_VERSION", loader.macros[1].Name);
    EXPECT_STREQ(GetParam().ps, loader.macros[1].Definition);
    EXPECT_EQ(nullptr, loader.macros[2].Name);
    EXPECT_EQ(GetParam().flags, loader.compileFlags);
}

INSTANTIATE_TEST_SUITE_P(
    Caps, EffectLoaderCaps,
    ::testing::Values(CapsCase{D3DVS_VERSION(3, 0), D3DPS_VERSION(3, 0), "vs_2_0", "ps_2_0", 0},
                      CapsCase{D3DVS_VERSION(2, 0), D3DPS_VERSION(2, 0), "vs_2_0", "ps_2_0", 0},
                      CapsCase{D3DVS_VERSION(1, 1), D3DPS_VERSION(1, 4), "vs_1_1", "ps_1_1",
                               D3DXSHADER_USE_LEGACY_D3DX9_31_DLL},
                      CapsCase{D3DVS_VERSION(2, 0), D3DPS_VERSION(1, 1), "vs_2_0", "ps_1_1",
                               D3DXSHADER_USE_LEGACY_D3DX9_31_DLL}));

class EffectLoaderTest : public GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        dxlib::SetErrorBoxHook([this](const std::string& text, const std::string& caption) {
            boxes.push_back({text, caption});
        });
    }
    void TearDown() override { dxlib::SetErrorBoxHook(nullptr); }
    std::vector<std::pair<std::string, std::string>> boxes;
};

TEST_F(EffectLoaderTest, FormatError_IsShownAndGivesAnEmptyEffect) {
    EffectLoader loader;
    const std::string text = "float4 a;\nfloat4 a;\ntechnique T { " + kPass + " }";
    Effect effect = loader.Load(text.data(), static_cast<UINT>(text.size()), nullptr);
    EXPECT_EQ(nullptr, effect.effect);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("memory(2): \"a\" is declared twice\n", boxes[0].first);
    EXPECT_EQ("Error", boxes[0].second);
}

TEST_F(EffectLoaderTest, Includes_AreReadThroughTheFileLoaderAndMacrosReachTheEffect) {
    EffectLoader loader;
    MapFileLoader files;
    const std::string included = "int DrawType = 3;\n";
    files.files[L"common.fxh"] = {included.begin(), included.end()};
    const std::string text = "#include \"common.fxh\"\ntechnique T { " + kPass + " }";
    Effect effect = loader.Load(text.data(), static_cast<UINT>(text.size()), &files);
    ASSERT_NE(nullptr, effect.effect);
    INT value = 0;
    effect.effect->GetInt("DrawType", &value);
    EXPECT_EQ(3, value);
    EXPECT_TRUE(boxes.empty());
    const std::string missing = "#include \"nope.fxh\"\ntechnique T { " + kPass + " }";
    EXPECT_EQ(nullptr, loader.Load(missing.data(), static_cast<UINT>(missing.size()), &files).effect);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].first.find("nope.fxh"));
}

TEST_F(EffectLoaderTest, Pool_SharesBetweenEffectsOfOneLoader) {
    EffectLoader loader;
    ID3DXEffectPool* pool = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateEffectPool(&pool));
    const std::string text = "shared float fTime;\ntechnique T { " + kPass + " }";
    Effect a = loader.Create(text.data(), static_cast<UINT>(text.size()), pool, nullptr);
    Effect b = loader.Create(text.data(), static_cast<UINT>(text.size()), pool, nullptr);
    ASSERT_NE(nullptr, a.effect);
    a.effect->SetFloat("fTime", 2.5f);
    float value = 0;
    b.effect->GetFloat("fTime", &value);
    EXPECT_EQ(2.5f, value);
    pool->Release();
}

TEST_F(EffectLoaderTest, Reset_SucceedsOnceTheRegisteredEffectDroppedItsRenderTarget) {
    EffectLoader loader;
    const std::string text =
        "texture Target;\nsampler S { texture = Target; }\ntechnique T { " + kPass + " }";
    Effect kept;  // registered, as a long-lived effect is
    kept = loader.Load(text.data(), static_cast<UINT>(text.size()), nullptr);
    ASSERT_NE(nullptr, kept.effect);
    EXPECT_EQ(1u, Count(kept.effect)) << "the loader's copy is gone: only ours";
    {
        dxlib::TextureLoader textures;
        std::unique_ptr<dxlib::Texture> target(textures.CreateRenderTarget(16, 16, false));
        kept.effect->SetTexture("Target", target->texture);
    }
    driver->presentFailures = 1;
    dxlib::Direct3D::GetInstance()->GetSwapChain()->Present(nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(D3D_OK, dxlib::Direct3D::GetInstance()->ResetDevice());
    IDirect3DBaseTexture9* texture = nullptr;
    kept.effect->GetTexture("Target", &texture);
    EXPECT_EQ(nullptr, texture);
}

}  // namespace
