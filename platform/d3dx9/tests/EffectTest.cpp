// Effects on the null device: parsing, parameters, pools, passes, state saved around Begin/End,
// includes, format errors and device loss.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/d3d9/tests/TestDevices.h"
#include "platform/d3dx9/D3DXEffect.h"
#include "platform/d3dx9/EffectData.h"

namespace {

const char kEffect[] = R"(// test effect
shared float4x4 mViewProjection;
float4x4 mW = {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1};
float4 vLightDir = {0.0, 0.0, 1.0, 0.0};
float4 Colors[3];
float fAlpha = 0.5;
int DrawType = 4;
texture DecaleTex;
sampler DecaleSampler { texture = DecaleTex; stage = 1; MinFilter = Linear; AddressU = Clamp; }
sampler ToonSampler { stage = 2; }

technique First {
    pass P0 {
        CullMode = None;
        ZWriteEnable = false;
        vertex <% void VertexMain() { gl_Position = mViewProjection * inPosition; } %>
        fragment <% vec4 PixelMain() { return texture(DecaleSampler, vec2(0.0)); } %>
    }
    pass P1 {
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        vertex <% void VertexMain() { gl_Position = inPosition; } %>
        fragment <% vec4 PixelMain() { return vec4(1.0); } %>
    }
}
technique Second {
    pass { vertex <% void VertexMain() { gl_Position = inPosition; } %> fragment <% vec4 PixelMain() { return vec4(0.5); } %> }
}
)";

class EffectTest : public NullDeviceTest {
protected:
    void TearDown() override {
        for (int stage = 0; stage < 3; ++stage) device->SetTexture(stage, nullptr);
        NullDeviceTest::TearDown();
    }
    ID3DXEffect* Create(const std::string& text, ID3DXEffectPool* pool = nullptr,
                        std::string* errorText = nullptr, ID3DXInclude* include = nullptr) {
        const D3DXMACRO macros[] = {{"VS_VERSION", "vs_2_0"}, {"PS_VERSION", "ps_2_0"}, {nullptr, nullptr}};
        ID3DXEffect* effect = nullptr;
        ID3DXBuffer* errors = nullptr;
        const HRESULT result = D3DXCreateEffect(device, text.data(), static_cast<UINT>(text.size()), macros,
                                                include, 0, pool, &effect, &errors);
        if (errors != nullptr) {
            if (errorText != nullptr) *errorText = static_cast<const char*>(errors->GetBufferPointer());
            errors->Release();
        }
        EXPECT_EQ(FAILED(result), effect == nullptr);
        return effect;
    }
    IDirect3DTexture9* Texture(D3DPOOL pool = D3DPOOL_MANAGED) {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(D3D_OK, device->CreateTexture(4, 4, 1, pool == D3DPOOL_DEFAULT ? D3DUSAGE_RENDERTARGET : 0,
                                                D3DFMT_A8R8G8B8, pool, &texture, nullptr));
        return texture;
    }
    // One triangle of untransformed positions; the result of the draw.
    HRESULT Draw() {
        const float triangle[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        device->SetFVF(D3DFVF_XYZ);
        device->BeginScene();
        const HRESULT result = device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, 12);
        device->EndScene();
        return result;
    }
};

TEST_F(EffectTest, Parse_ParametersDefaultsTechniquesAndGlsl) {
    ID3DXEffect* effect = Create(kEffect);
    ASSERT_NE(nullptr, effect);
    D3DXHANDLE light = effect->GetParameterByName(nullptr, "vLightDir");
    ASSERT_NE(nullptr, light);
    EXPECT_EQ(nullptr, effect->GetParameterByName(nullptr, "missing"));
    D3DXVECTOR4 v{};
    ASSERT_EQ(D3D_OK, effect->GetVector(light, &v));
    EXPECT_EQ(1.0f, v.z);
    float alpha = 0;
    ASSERT_EQ(D3D_OK, effect->GetFloat("fAlpha", &alpha)) << "names serve as handles";
    EXPECT_EQ(0.5f, alpha);
    INT drawType = 0;
    ASSERT_EQ(D3D_OK, effect->GetInt("DrawType", &drawType));
    EXPECT_EQ(4, drawType);
    // Type checks.
    const D3DXMATRIX identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    EXPECT_EQ(D3DERR_INVALIDCALL, effect->SetMatrix(light, &identity));
    EXPECT_EQ(D3DERR_INVALIDCALL, effect->SetInt("fAlpha", 1));
    const D3DXVECTOR4 four[4] = {};
    EXPECT_EQ(D3DERR_INVALIDCALL, effect->SetVectorArray("Colors", four, 4)) << "more than the array holds";
    EXPECT_EQ(D3D_OK, effect->SetVectorArray("Colors", four, 3));

    UINT passes = 0;
    ASSERT_EQ(D3D_OK, effect->Begin(&passes, 0));
    EXPECT_EQ(2u, passes);
    EXPECT_EQ(D3DERR_INVALIDCALL, effect->SetTechnique("Second")) << "not between Begin and End";
    ASSERT_EQ(D3D_OK, effect->End());
    ASSERT_EQ(D3D_OK, effect->SetTechnique(effect->GetTechnique(1)));
    ASSERT_EQ(D3D_OK, effect->Begin(&passes, 0));
    EXPECT_EQ(1u, passes);
    effect->End();
    ASSERT_EQ(D3D_OK, effect->SetTechnique("First"));
    EXPECT_EQ(effect->GetTechniqueByName("First"), effect->GetCurrentTechnique());
    EXPECT_EQ(D3DERR_INVALIDCALL, effect->SetTechnique("Third"));

    // One program per pass; each stage is the macros, the uniforms, then the block (the device
    // adds the version, the vertex inputs and main).
    ASSERT_EQ(3u, driver->programs.size());
    for (const auto& [handle, source] : driver->programs) {
        for (const std::string* stage : {&source.vertex, &source.fragment}) {
            EXPECT_EQ(0u, stage->find("#define VS_VERSION vs_2_0\n#define PS_VERSION ps_2_0\n"));
            for (const char* uniform :
                 {"uniform mat4 mViewProjection;", "uniform vec4 Colors[3];", "uniform int DrawType;",
                  "uniform sampler2D DecaleSampler;", "uniform sampler2D ToonSampler;"})
                EXPECT_NE(std::string::npos, stage->find(uniform)) << uniform;
        }
    }
    EXPECT_NE(std::string::npos, driver->programs.begin()->second.vertex.find("void VertexMain()"));
    effect->Release();
    EXPECT_TRUE(driver->programs.empty()) << "the programs go with the effect";
}

TEST_F(EffectTest, Pool_SharesMarkedParametersBetweenEffects) {
    ID3DXEffectPool* pool = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateEffectPool(&pool));
    ID3DXEffect* first = Create(kEffect, pool);
    ID3DXEffect* second = Create(kEffect, pool);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    const D3DXMATRIX m(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1);
    ASSERT_EQ(D3D_OK, first->SetMatrix("mViewProjection", &m));
    D3DXMATRIX read{};
    ASSERT_EQ(D3D_OK, second->GetMatrix("mViewProjection", &read));
    EXPECT_EQ(3.0f, read._43) << "shared through the pool";
    ASSERT_EQ(D3D_OK, first->SetFloat("fAlpha", 0.25f));
    float alpha = 0;
    second->GetFloat("fAlpha", &alpha);
    EXPECT_EQ(0.5f, alpha) << "not shared";
    // A shared name of another type is refused, and leaves the pool as it was.
    std::string error;
    EXPECT_EQ(nullptr,
              Create("shared float4 mViewProjection;\n" + std::string(kEffect).substr(15), pool, &error));
    EXPECT_NE(std::string::npos, error.find("differs from the pool's")) << error;
    ID3DXEffect* third = Create(kEffect, pool);
    third->GetMatrix("mViewProjection", &read);
    EXPECT_EQ(3.0f, read._43) << "a new effect takes the pool's value, not its own default";
    third->Release();
    first->Release();
    second->Release();
    pool->Release();
}

TEST_F(EffectTest, Pool_TakesEffectsFromTwoThreadsAtOnce) {
    ID3DXEffectPool* pool = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateEffectPool(&pool));
    auto make = [&](const std::string& prefix, int* made) {
        for (int i = 0; i < 40; ++i) {
            const std::string text =
                "shared float " + prefix + std::to_string(i) +
                ";\nshared float4x4 common;\ntechnique T { pass { vertex <% %> fragment <% %> } }";
            ID3DXEffect* effect = nullptr;
            if (SUCCEEDED(D3DXCreateEffect(device, text.data(), static_cast<UINT>(text.size()), nullptr,
                                           nullptr, 0, pool, &effect, nullptr))) {
                ++*made;
                effect->Release();
            }
        }
    };
    int a = 0, b = 0;
    std::thread other(make, "a", &a);
    make("b", &b);
    other.join();
    EXPECT_EQ(40, a);
    EXPECT_EQ(40, b);
    EXPECT_EQ(81u, pool->Data().shared.size());
    pool->Release();
}

TEST_F(EffectTest, BeginEnd_SavesAndRestoresStateAndReferences) {
    ID3DXEffect* effect = Create(kEffect);
    ASSERT_NE(nullptr, effect);
    IDirect3DTexture9* before = Texture();
    IDirect3DTexture9* decal = Texture();
    device->SetTexture(1, before);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device->SetSamplerState(1, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
    ASSERT_EQ(D3D_OK, effect->SetTexture("DecaleTex", decal));
    EXPECT_EQ(2u, Count(decal)) << "ours and the effect's";

    ASSERT_EQ(D3D_OK, effect->Begin(nullptr, 0));
    ASSERT_EQ(D3D_OK, effect->BeginPass(0));
    DWORD value = 0;
    device->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(static_cast<DWORD>(D3DCULL_NONE), value);
    device->GetRenderState(D3DRS_ZWRITEENABLE, &value);
    EXPECT_EQ(static_cast<DWORD>(FALSE), value);
    device->GetSamplerState(1, D3DSAMP_ADDRESSU, &value);
    EXPECT_EQ(static_cast<DWORD>(D3DTADDRESS_CLAMP), value);
    IDirect3DBaseTexture9* bound = nullptr;
    device->GetTexture(1, &bound);
    EXPECT_EQ(decal, bound);
    bound->Release();
    ASSERT_EQ(D3D_OK, effect->EndPass());
    ASSERT_EQ(D3D_OK, effect->BeginPass(1));
    device->GetRenderState(D3DRS_SRCBLEND, &value);
    EXPECT_EQ(static_cast<DWORD>(D3DBLEND_SRCALPHA), value);
    effect->EndPass();
    ASSERT_EQ(D3D_OK, effect->End());

    device->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(static_cast<DWORD>(D3DCULL_CW), value);
    device->GetRenderState(D3DRS_ZWRITEENABLE, &value);
    EXPECT_EQ(static_cast<DWORD>(TRUE), value);
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(static_cast<DWORD>(FALSE), value);
    device->GetSamplerState(1, D3DSAMP_ADDRESSU, &value);
    EXPECT_EQ(static_cast<DWORD>(D3DTADDRESS_MIRROR), value);
    device->GetTexture(1, &bound);
    EXPECT_EQ(before, bound);
    bound->Release();
    EXPECT_EQ(2u, Count(before)) << "ours and the device's: the saved reference is gone";
    EXPECT_EQ(2u, Count(decal)) << "ours and the effect's: the device let go";

    // Without saving, the pass's states stay.
    ASSERT_EQ(D3D_OK, effect->Begin(nullptr, D3DXFX_DONOTSAVESTATE));
    effect->BeginPass(0);
    effect->EndPass();
    effect->End();
    device->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(static_cast<DWORD>(D3DCULL_NONE), value);
    effect->Release();
    EXPECT_EQ(1u, decal->Release()) << "the device still holds it at stage 1";
    device->SetTexture(1, nullptr);
    before->Release();
}

TEST_F(EffectTest, Passes_DrawWithTheirProgramAndACommittedSnapshot) {
    ID3DXEffect* effect = Create(kEffect);
    ASSERT_NE(nullptr, effect);
    EXPECT_EQ(D3DERR_INVALIDCALL, effect->BeginPass(0)) << "before Begin";
    const D3DXVECTOR4 colors[3] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    effect->SetVectorArray("Colors", colors, 3);
    effect->Begin(nullptr, 0);
    effect->SetInt("DrawType", 7);
    ASSERT_EQ(D3D_OK, effect->BeginPass(0));
    EXPECT_EQ(D3DERR_INVALIDCALL, effect->BeginPass(1)) << "inside a pass";
    ASSERT_EQ(D3D_OK, Draw());
    effect->SetInt("DrawType", 3);
    effect->SetFloat("fAlpha", 0.75f);
    ASSERT_EQ(D3D_OK, Draw()) << "changes wait for CommitChanges";
    ASSERT_EQ(D3D_OK, effect->CommitChanges());
    ASSERT_EQ(D3D_OK, Draw());
    effect->EndPass();
    EXPECT_EQ(D3DERR_INVALIDCALL, effect->BeginPass(2)) << "no such pass";
    ASSERT_EQ(D3D_OK, effect->BeginPass(1));
    ASSERT_EQ(D3D_OK, Draw());
    effect->EndPass();
    effect->End();
    ASSERT_EQ(D3D_OK, Draw());

    ASSERT_EQ(5u, driver->draws.size());
    const auto& draws = driver->draws;
    EXPECT_NE(d3d9::kNoProgram, draws[0].program);
    EXPECT_EQ(draws[0].program, draws[2].program);
    EXPECT_NE(draws[0].program, draws[3].program) << "each pass has its own program";
    EXPECT_EQ(d3d9::kNoProgram, draws[4].program) << "End goes back to the fixed pipeline";
    EXPECT_EQ(nullptr, draws[4].constants);
    EXPECT_NE(std::string::npos, driver->programs.at(draws[0].program).fragment.find("DecaleSampler, vec2"));

    const struct {
        size_t draw;
        INT drawType;
        float alpha;
    } expected[] = {{0, 7, 0.5f}, {1, 7, 0.5f}, {2, 3, 0.75f}, {3, 3, 0.75f}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.draw);
        const d3d9::ProgramConstants& c = *draws[e.draw].constants;
        ASSERT_NE(nullptr, c.Find("DrawType"));
        EXPECT_EQ(d3d9::ConstantType::Int, c.Find("DrawType")->type);
        EXPECT_EQ(std::vector<INT>{e.drawType}, c.Find("DrawType")->ints);
        EXPECT_EQ(std::vector<float>{e.alpha}, c.Find("fAlpha")->floats);
    }
    const d3d9::ProgramConstants& c = *draws[0].constants;
    const d3d9::ProgramConstant* array = c.Find("Colors");
    ASSERT_NE(nullptr, array);
    EXPECT_EQ(4u, array->components);
    EXPECT_EQ(3u, array->count);
    EXPECT_EQ(12.0f, array->floats.at(11));
    const d3d9::ProgramConstant* world = c.Find("mW");
    ASSERT_NE(nullptr, world);
    EXPECT_EQ(d3d9::ConstantType::Matrix, world->type);
    EXPECT_EQ((std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), world->floats);
    EXPECT_EQ(d3d9::ConstantType::Matrix, c.Find("mViewProjection")->type) << "shared parameters too";
    EXPECT_EQ((std::vector<float>{0.0f, 0.0f, 1.0f, 0.0f}), c.Find("vLightDir")->floats);
    const struct {
        const char* name;
        INT stage;
    } samplers[] = {{"DecaleSampler", 1}, {"ToonSampler", 2}};
    for (const auto& sampler : samplers) {
        ASSERT_NE(nullptr, c.Find(sampler.name)) << sampler.name;
        EXPECT_EQ(d3d9::ConstantType::Sampler, c.Find(sampler.name)->type);
        EXPECT_EQ(std::vector<INT>{sampler.stage}, c.Find(sampler.name)->ints);
    }
    EXPECT_EQ(nullptr, c.Find("DecaleTex")) << "textures reach the program through their sampler";
    effect->Release();
}

TEST_F(EffectTest, Passes_WhoseProgramFailsDrawNothing) {
    driver->refusedProgramText = "vec4(0.5)";
    ID3DXEffect* effect = Create(kEffect);
    ASSERT_NE(nullptr, effect);
    ASSERT_EQ(D3D_OK, effect->SetTechnique("Second")) << "its pass is refused only when it is built";
    effect->Begin(nullptr, 0);
    ASSERT_EQ(D3D_OK, effect->BeginPass(0));
    EXPECT_EQ(D3DERR_INVALIDCALL, Draw());
    effect->EndPass();
    effect->End();
    EXPECT_TRUE(driver->draws.empty());
    ASSERT_EQ(D3D_OK, Draw()) << "the fixed pipeline is back";
    effect->Release();
}

class MapInclude : public ID3DXInclude {
public:
    std::map<std::string, std::string> files;
    int open = 0;
    HRESULT Open(D3DXINCLUDE_TYPE, LPCSTR name, const void*, const void** data, UINT* bytes) override {
        const auto found = files.find(name);
        if (found == files.end()) return E_FAIL;
        ++open;
        *data = found->second.data();
        *bytes = static_cast<UINT>(found->second.size());
        return S_OK;
    }
    HRESULT Close(const void*) override {
        --open;
        return S_OK;
    }
};

TEST_F(EffectTest, Include_ReadsThroughTheHandler) {
    MapInclude include;
    include.files["params.fxh"] = "float4 vLightDir;\n#include \"more.fxh\"\n";
    include.files["more.fxh"] = "int DrawType = 2;\n";
    const std::string text =
        "#include \"params.fxh\"\ntechnique T { pass { vertex <% void main() {} %> fragment <% void main() "
        "{} %> } }";
    ID3DXEffect* effect = Create(text, nullptr, nullptr, &include);
    ASSERT_NE(nullptr, effect);
    INT drawType = 0;
    effect->GetInt("DrawType", &drawType);
    EXPECT_EQ(2, drawType);
    EXPECT_EQ(0, include.open) << "every file closed";
    effect->Release();
    std::string error;
    EXPECT_EQ(nullptr, Create("#include \"nope.fxh\"\n" + text.substr(text.find('\n') + 1), nullptr, &error,
                              &include));
    EXPECT_EQ("memory(1): cannot open include file \"nope.fxh\"\n", error);
    EXPECT_EQ(nullptr, Create(text, nullptr, &error, nullptr)) << "no handler";

    // A fault in an included file is placed in that file, as the source names it.
    include.files["more.fxh"] = "int DrawType = 2;\nint DrawType = 3;\n";
    EXPECT_EQ(nullptr, Create(text, nullptr, &error, &include));
    EXPECT_EQ("more.fxh(2): \"DrawType\" is declared twice\n", error);
    const D3DXEFFECTERROR last = D3DXGetLastEffectError();
    EXPECT_EQ("more.fxh", last.File);
    EXPECT_EQ(2u, last.Line);
    EXPECT_EQ("\"DrawType\" is declared twice", last.Reason);
    // A later effect that is made leaves no fault behind.
    include.files["more.fxh"] = "int DrawType = 2;\n";
    effect = Create(text, nullptr, nullptr, &include);
    ASSERT_NE(nullptr, effect);
    effect->Release();
    EXPECT_EQ("", D3DXGetLastEffectError().Reason);
}

TEST_F(EffectTest, FormatErrors_NameTheLine) {
    const std::string pass = "pass { vertex <% void main() {} %> fragment <% void main() {} %> }";
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"float4 a;\nfloat5 b;\n", "memory(2): expected a declaration"},
        {"float4 a = {1, 2};\ntechnique T { " + pass + " }",
         "memory(1): the initial value of \"a\" has the wrong size"},
        {"int a;\nint a;\ntechnique T { " + pass + " }", "memory(2): \"a\" is declared twice"},
        {"technique T {\n pass { CullMode = Sideways; } }", "memory(2): bad state value \"Sideways\""},
        {"technique T {\n pass { Fog = 1; } }", "memory(2): unknown render state \"Fog\""},
        {"technique T {\n pass { vertex <% void main() {} %> }\n}",
         "memory(2): a pass needs a vertex and a fragment program"},
        {"technique T {\n pass { vertex <% void main() {}\n", "memory(2): unterminated GLSL block"},
        {"float4 a;\n", "memory(2): no technique"},
        {"sampler s { texture = t; }\ntechnique T { " + pass + " }",
         "memory(1): \"t\" is no texture parameter"},
        {"float a[0];", "memory(1): bad array size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_EQ(nullptr, Create(c.text, nullptr, &error));
        EXPECT_EQ(c.error + "\n", error);
        // The same fault in parts, the source itself without a file name.
        const D3DXEFFECTERROR last = D3DXGetLastEffectError();
        EXPECT_EQ("", last.File);
        EXPECT_EQ(c.error, "memory(" + std::to_string(last.Line) + "): " + last.Reason);
    }
}

TEST_F(EffectTest, OnLostDevice_DropsRenderTargetsSoResetSucceeds) {
    ID3DXEffect* effect = Create(kEffect);
    ASSERT_NE(nullptr, effect);
    IDirect3DTexture9* target = Texture(D3DPOOL_DEFAULT);
    effect->SetTexture("DecaleTex", target);
    target->Release();  // the effect holds the only reference
    D3DPRESENT_PARAMETERS p = WindowedParameters(64, 32);
    EXPECT_EQ(D3DERR_INVALIDCALL, device->Reset(&p)) << "the effect's render target is in the default pool";
    ASSERT_EQ(D3D_OK, effect->OnLostDevice());
    EXPECT_EQ(D3D_OK, device->Reset(&p));
    ASSERT_EQ(D3D_OK, effect->OnResetDevice());
    IDirect3DBaseTexture9* texture = nullptr;
    effect->GetTexture("DecaleTex", &texture);
    EXPECT_EQ(nullptr, texture);
    // The programs outlive the reset.
    effect->Begin(nullptr, 0);
    effect->BeginPass(0);
    EXPECT_EQ(D3D_OK, Draw());
    effect->EndPass();
    effect->End();
    ASSERT_EQ(1u, driver->draws.size());
    EXPECT_NE(d3d9::kNoProgram, driver->draws[0].program);
    effect->Release();
}

}  // namespace
