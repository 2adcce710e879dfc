// The effects' test bench: the null device with a driver that also keeps each draw's vertex bytes,
// the standard effect loaded from the project's source, the constants of every pass that binds, and
// a fake running battle with two test characters.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/battle/testing/FakeBattle.h"
#include "game/characters/testing/TestPlayer.h"
#include "graphics/Direct3D.h"
#include "graphics/EffectLoader.h"
#include "graphics/MeshLoader.h"
#include "graphics/StandardEffect.h"
#include "platform/d3d9/null/NullDriver.h"

namespace effects_test {

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Textures named by meshes, from the graphics library's test pictures.
class TextureFiles : public common::IFileLoader {
public:
    common::LoadResult Load(std::vector<std::uint8_t>& out, const std::wstring& name, std::uint32_t,
                            std::uint32_t) override {
        const std::string path = std::string(TEST_FIXTURES_DIR) + "/../../../../graphics/tests/fixtures/" +
                                 std::string(name.begin(), name.end());
        const std::string text = ReadText(path);
        out.assign(text.begin(), text.end());
        return out.empty() ? 2 : 0;
    }
};

// Two passes that tell themselves apart by name; the standard parameters.
inline const char* kTwoPassEffect = R"(
float4x4 mWVP;
float4 MaterialDiffuse = {1.0, 1.0, 1.0, 1.0};
texture DecaleTex;
sampler DecaleSampler { texture = DecaleTex; }
technique T {
    pass P0 {
        vertex <% void VertexMain() { gl_Position = mWVP * vec4(inPosition.xyz, 1.0); } %>
        fragment <% vec4 PixelMain() { return MaterialDiffuse; } %>
    }
    pass P1 {
        vertex <% void VertexMain() { gl_Position = mWVP * vec4(inPosition.xyz, 1.0); } %>
        fragment <% vec4 PixelMain() { return MaterialDiffuse * texture(DecaleSampler, vec2(0.5)); } %>
    }
}
)";

// Particles: the quad's colour names its entry of "vPosArray"; w scales the quad.
inline const char* kParticleEffect = R"(
float4x4 mW;
float4x4 mVP;
float4 vPosArray[30];
texture DecaleTex;
sampler DecaleSampler { texture = DecaleTex; }
technique T {
    pass P0 {
        vertex <%
            out vec2 uv;
            out float alpha;
            void VertexMain() {
                vec4 p = vPosArray[int(inColor0.r * 255.0 + 0.5)];
                vec4 corner = mW * vec4(inPosition.xyz * p.w, 0.0);
                gl_Position = mVP * vec4(p.xyz + corner.xyz, 1.0);
                uv = inTexCoord0.xy;
                alpha = inColor0.a;
            }
        %>
        fragment <%
            in vec2 uv;
            in float alpha;
            vec4 PixelMain() { return texture(DecaleSampler, uv) * vec4(1.0, 1.0, 1.0, 2.0 * alpha); }
        %>
    }
}
)";

// Three-vertex triangles, one subset each; subset 1 without texture; diffuse (0.1 (i + 1), 0.5, 0.5, 0.8).
inline std::string TriangleMeshText(int subsets) {
    std::string text = "xof 0302txt 0032\nMesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; " + std::to_string(subsets) + ";";
    for (int i = 0; i < subsets; ++i) text += std::string(i ? "," : "") + " 3;0,1,2;";
    text += "; MeshMaterialList { " + std::to_string(subsets) + "; " + std::to_string(subsets) + ";";
    for (int i = 0; i < subsets; ++i) text += std::string(i ? "," : " ") + std::to_string(i);
    text += ";;\n";
    for (int i = 0; i < subsets; ++i) {
        text += "Material { 0." + std::to_string(i + 1) + ";0.5;0.5;0.8;; 1.0; 0;0;0;; 0;0;0;; ";
        if (i != 1) text += "TextureFilename { \"rgb3x2.png\"; } ";
        text += "}\n";
    }
    return text + "} }";
}

inline gmlib::smart_ptr<dxlib::Mesh> MeshFromText(const std::string& text) {
    TextureFiles files;
    return gmlib::smart_ptr<dxlib::Mesh>(
        dxlib::MeshLoader().LoadFromMemory(text.data(), static_cast<UINT>(text.size()), &files));
}

// Vertex bytes of streams 0 and 1 of a draw (the readable range).
struct DrawBytes {
    std::vector<BYTE> stream[2];
    std::vector<WORD> indices;  // 16-bit indices of an indexed draw
    template <class T>
    std::vector<T> As(int s) const {
        std::vector<T> out(stream[s].size() / sizeof(T));
        if (!out.empty()) std::memcpy(out.data(), stream[s].data(), out.size() * sizeof(T));
        return out;
    }
};

// What the effect's program read in one draw: its fragment source and its constants (integers as
// floats).
struct Bound {
    std::string fragment;
    std::map<std::string, std::vector<float>> constants;
};

class BytesDriver : public d3d9null::NullDriver {
public:
    std::vector<DrawBytes> bytes;
    std::vector<Bound>* bound = nullptr;  // filled for draws with a program
    HRESULT Draw(const d3d9::DeviceState& state, const d3d9::DrawCall& call) override {
        DrawBytes b;
        for (int s = 0; s < 2; ++s) {
            const d3d9::DrawStream& stream = call.streams[s];
            if (stream.vertices != nullptr)
                b.stream[s].assign(stream.vertices, stream.vertices + stream.stride * stream.vertexRange);
        }
        if (call.indices != nullptr && call.indexFormat == D3DFMT_INDEX16) {
            const auto* first = static_cast<const WORD*>(call.indices);
            b.indices.assign(first, first + call.vertexCount);
        }
        bytes.push_back(std::move(b));
        if (bound != nullptr && state.program != d3d9::kNoProgram && state.constants != nullptr) {
            Bound seen{programs[state.program].fragment, {}};
            for (const d3d9::ProgramConstant& c : state.constants->Values()) {
                if (c.type == d3d9::ConstantType::Int)
                    seen.constants[c.name].assign(c.ints.begin(), c.ints.end());
                else if (c.type != d3d9::ConstantType::Sampler)
                    seen.constants[c.name] = c.floats;
            }
            bound->push_back(std::move(seen));
        }
        return NullDriver::Draw(state, call);
    }
};

class BytesAdapter : public d3d9null::NullAdapter {
public:
    std::unique_ptr<d3d9::Driver> CreateDriver(HWND window, DWORD behaviorFlags,
                                               const D3DPRESENT_PARAMETERS& parameters,
                                               HRESULT* result) override {
        d3d9null::NullAdapter::CreateDriver(window, behaviorFlags, parameters, result);
        return std::make_unique<BytesDriver>();
    }
};

inline dxlib::Effect EffectFromText(const std::string& text) {
    return dxlib::EffectLoader().Load(text.data(), static_cast<UINT>(text.size()), nullptr);
}

// "standard.fx" from the graphics library's sources.
class SourceEffectLoader : public dxlib::INamedEffectLoader {
public:
    dxlib::Effect LoadByName(const std::wstring&, common::IFileLoader*) override {
        return EffectFromText(
            ReadText(std::string(TEST_FIXTURES_DIR) + "/../../../../content/effects/standard.fx"));
    }
};

inline std::vector<float> Floats(const D3DXMATRIX& m) {
    const float* f = &m._11;
    return {f, f + 16};
}

// The running battle for the effects: the fake battle with two test characters.
struct FakeHost {
    FakeHost() {
        battle.players[0] = &characters[0];
        battle.players[1] = &characters[1];
    }
    game::testing::FakeBattle battle;  // the running battle while it lives
    game::testing::TestPlayer characters[2]{game::testing::TestPlayer(0), game::testing::TestPlayer(1)};
};

// A null device behind the Direct3D object, the standard effect loaded, the fake battle running.
class EffectDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        d3d = dxlib::D3DComPtr<IDirect3D9>(new IDirect3D9(std::make_shared<BytesAdapter>()));
        dxlib::D3DComPtr<IDirect3DDevice9> made(
            dxlib::Direct3D::CreateDevice(d3d.get(), nullptr, 64, 32, D3DMULTISAMPLE_NONE));
        ASSERT_TRUE(made);
        ASSERT_EQ(0, dxlib::Direct3D::GetInstance()->SetDevice(made.get()));
        device = made.get();
        driver = static_cast<BytesDriver*>(d3d9null::Of(device));
        SourceEffectLoader loader;
        ASSERT_EQ(0, standard->Load(loader, nullptr));
        driver->bound = &bound;
    }
    void TearDown() override {
        standard->ReleaseEffect();
        device->SetStreamSource(0, nullptr, 0, 0);
        device->SetStreamSource(1, nullptr, 0, 0);
        device->SetIndices(nullptr);
        device->SetVertexDeclaration(nullptr);
        device->SetTexture(0, nullptr);
    }
    static ULONG Count(IUnknown* object) {
        object->AddRef();
        return object->Release();
    }
    IDirect3DTexture9* MakeTexture(UINT width, UINT height) {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(D3D_OK, device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                                &texture, nullptr));
        return texture;
    }

    dxlib::D3DComPtr<IDirect3D9> d3d;
    IDirect3DDevice9* device = nullptr;
    BytesDriver* driver = nullptr;
    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
    std::vector<Bound> bound;
    FakeHost host;
};

}  // namespace effects_test
