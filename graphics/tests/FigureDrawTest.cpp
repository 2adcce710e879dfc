// Figure drawing on the null device: the effect path's palette as the device receives it against
// processor skinning, palette entries of unused bones, passes and techniques, and the device state
// a draw leaves behind.
#include <cstring>
#include <map>
#include <tuple>

#include "graphics/Math.h"
#include "graphics/tests/FigureTestSupport.h"

namespace {

// What one recorded draw was given: its program's pass (by what its pixel stage reads) and the
// constants the effect committed.
struct Bound {
    std::string pass;  // "Textured" or "Untextured" for "Skin", "P0" for "NonSkin"
    std::vector<float> palette;
    std::vector<INT> curNumBones;
    std::vector<INT> textureEnable;
};

std::vector<Bound> Committed(const d3d9null::NullDriver& driver, std::size_t from) {
    std::vector<Bound> bound;
    for (std::size_t i = from; i < driver.draws.size(); ++i) {
        const d3d9null::DrawRecord& draw = driver.draws[i];
        if (draw.program == d3d9::kNoProgram || draw.constants == nullptr) continue;
        const std::string& pixel = driver.programs.at(draw.program).fragment;
        const std::string& vertex = driver.programs.at(draw.program).vertex;
        Bound b;
        b.pass = vertex.find("inBlendIndices") == std::string::npos
                     ? "P0"
                     : (pixel.find("DecaleSampler, uv") != std::string::npos ? "Textured" : "Untextured");
        if (const auto* c = draw.constants->Find("mWorldMatrixArray")) b.palette = c->floats;
        if (const auto* c = draw.constants->Find("CurNumBones")) b.curNumBones = c->ints;
        if (const auto* c = draw.constants->Find("TextureEnable")) b.textureEnable = c->ints;
        bound.push_back(std::move(b));
    }
    return bound;
}

constexpr D3DXMATRIX kIdentity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);

class FigureDrawTest : public GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        AddFigureFiles(files);
    }
    void TearDown() override {
        device->SetStreamSource(0, nullptr, 0, 0);
        device->SetIndices(nullptr);
        device->SetTexture(0, nullptr);
        device->SetVertexDeclaration(nullptr);
    }
    // The figure in set `set`'s pose, with the effect when `effect`.
    std::unique_ptr<TestFigure> Posed(const std::string& fixture, std::uint32_t set, bool effect) {
        auto figure = std::make_unique<TestFigure>();
        const auto bytes = FigureFixture(fixture);
        EXPECT_EQ(0, figure->CreateFromMemory(bytes.data(), bytes.size(), &files));
        if (effect) {
            EXPECT_EQ(0, figure->Load(L"figure.fx", &files));
        }
        if (figure->GetAnimation().GetController()) figure->GetAnimation().SetAnimation(set, 0, 0);
        figure->UpdateCombinedMatrices(&figure->GetFrames()[0], nullptr);
        return figure;
    }
    // Draws the figure; `bound` gets what its effect draws committed.
    void DrawOnce(dxlib::CFigure& figure) {
        const std::size_t from = driver->draws.size();
        ASSERT_EQ(D3D_OK, device->BeginScene());
        figure.Draw();
        device->EndScene();
        bound = Committed(*driver, from);
    }
    using Key = std::tuple<float, float, float>;
    // Source position -> skinned position, from processor skinning of record 0.
    static std::map<Key, D3DXVECTOR3> ProcessorSkinned(dxlib::CFigure& figure) {
        dxlib::FigureMesh& record = figure.GetMeshes()[0];
        const UINT stride = record.sourceMesh->GetNumBytesPerVertex();
        void* source = nullptr;
        void* skinned = nullptr;
        EXPECT_EQ(D3D_OK, record.sourceMesh->LockVertexBuffer(D3DLOCK_READONLY, &source));
        EXPECT_EQ(D3D_OK, record.drawMesh->LockVertexBuffer(D3DLOCK_READONLY, &skinned));
        std::map<Key, D3DXVECTOR3> out;
        for (DWORD v = 0; v < record.sourceMesh->GetNumVertices(); ++v) {
            const auto* p = reinterpret_cast<const float*>(static_cast<const BYTE*>(source) + v * stride);
            const auto* q = reinterpret_cast<const float*>(static_cast<const BYTE*>(skinned) + v * stride);
            out[{p[0], p[1], p[2]}] = D3DXVECTOR3(q[0], q[1], q[2]);
        }
        record.drawMesh->UnlockVertexBuffer();
        record.sourceMesh->UnlockVertexBuffer();
        return out;
    }

    MapFileLoader files;
    std::vector<Bound> bound;
};

TEST_F(FigureDrawTest, EffectPath_PaletteSkinsLikeTheProcessor) {
    for (std::uint32_t set : {0u, 1u}) {
        SCOPED_TRACE(set);
        auto processor = Posed("bent_bar.x", set, false);
        DrawOnce(*processor);
        const auto expected = ProcessorSkinned(*processor);

        auto effect = Posed("bent_bar.x", set, true);
        DrawOnce(*effect);
        ASSERT_EQ(2u, bound.size()) << "one bone combination, one rigid material";
        EXPECT_EQ("Untextured", bound[0].pass);
        EXPECT_EQ(std::vector<INT>{1}, bound[0].curNumBones);
        const std::vector<float>& palette = bound[0].palette;
        ASSERT_GE(palette.size(), 2u * 16u);

        // Decode the blended vertices as the program reads them.
        const dxlib::FigureMesh& record = effect->GetMeshes()[0];
        const auto* combination =
            static_cast<const D3DXBONECOMBINATION*>(record.boneCombinations->GetBufferPointer());
        void* data = nullptr;
        ASSERT_EQ(D3D_OK, record.drawMesh->LockVertexBuffer(D3DLOCK_READONLY, &data));
        const UINT stride = record.drawMesh->GetNumBytesPerVertex();
        for (DWORD v = 0; v < record.drawMesh->GetNumVertices(); ++v) {
            const BYTE* vertex = static_cast<const BYTE*>(data) + v * stride;
            float p[3], w;
            std::memcpy(p, vertex, 12);
            std::memcpy(&w, vertex + 12, 4);
            const BYTE* slots = vertex + 16;
            float out[3] = {0, 0, 0};
            const float weights[2] = {w, 1.0f - w};
            for (int i = 0; i < 2; ++i) {
                ASSERT_NE(0xFFFFFFFFu, combination[0].BoneId[slots[i]]);
                const float* m = &palette[slots[i] * 16u];
                for (int j = 0; j < 3; ++j)
                    out[j] += weights[i] * (p[0] * m[j] + p[1] * m[4 + j] + p[2] * m[8 + j] + m[12 + j]);
            }
            const D3DXVECTOR3 want = expected.at({p[0], p[1], p[2]});
            EXPECT_NEAR(want.x, out[0], 1e-5f) << v;
            EXPECT_NEAR(want.y, out[1], 1e-5f) << v;
            EXPECT_NEAR(want.z, out[2], 1e-5f) << v;
        }
        record.drawMesh->UnlockVertexBuffer();
    }
}

TEST_F(FigureDrawTest, ManyBones_DrawOneCombinationAfterAnotherKeepingUnusedPaletteEntries) {
    auto figure = Posed("many_bones.x", 0, true);
    const dxlib::FigureMesh& record = figure->GetMeshes()[0];
    const auto* combinations =
        static_cast<const D3DXBONECOMBINATION*>(record.boneCombinations->GetBufferPointer());
    DrawOnce(*figure);
    ASSERT_EQ(record.boneCombinationCount, bound.size());
    ASSERT_GE(bound.size(), 2u);
    for (std::size_t c = 0; c < bound.size(); ++c) {
        for (std::uint32_t k = 0; k < record.paletteSize; ++k) {
            const std::uint32_t bone = combinations[c].BoneId[k];
            const float* entry = &bound[c].palette[k * 16u];
            if (bone == 0xFFFFFFFFu) {
                ASSERT_GT(c, 0u) << "the first combination fills the palette";
                EXPECT_EQ(0, std::memcmp(&bound[c - 1].palette[k * 16u], entry, 64)) << c << ":" << k;
                continue;
            }
            // offset × combined: bone b sits at y = b in the rest pose, and its offset moves it back.
            EXPECT_NEAR(0.0f, entry[13], 1e-5f) << c << ":" << k;
        }
    }
    EXPECT_EQ(2u, figure->GetMeshes()[0].maxVertexInfluences);
}

TEST_F(FigureDrawTest, Draw_RestoresTheWorldTransformAndTheStageStates) {
    D3DXMATRIX world = kIdentity;
    world._41 = 3.0f;
    for (bool effect : {false, true}) {
        SCOPED_TRACE(effect);
        auto figure = Posed("bent_bar.x", 1, effect);
        ASSERT_EQ(D3D_OK, device->SetTransform(D3DTS_WORLD, &world));
        const std::size_t before = driver->draws.size();
        DrawOnce(*figure);
        D3DXMATRIX after;
        ASSERT_EQ(D3D_OK, device->GetTransform(D3DTS_WORLD, &after));
        EXPECT_EQ(0, std::memcmp(&world, &after, sizeof(world)));
        DWORD op = 0, arg = 0;
        device->GetTextureStageState(0, D3DTSS_COLOROP, &op);
        device->GetTextureStageState(0, D3DTSS_COLORARG1, &arg);
        EXPECT_EQ(static_cast<DWORD>(D3DTOP_MODULATE), op);
        EXPECT_EQ(static_cast<DWORD>(D3DTA_TEXTURE), arg);
        ASSERT_EQ(before + 2, driver->draws.size());
        // The rigid tip is drawn with its carrying frame's combined matrix times the world.
        const D3DMATRIX& tipWorld = driver->draws.back().state.world;
        EXPECT_NEAR(5.5f, tipWorld._41, 1e-5f);
        if (effect) {
            ASSERT_EQ(2u, bound.size());
            EXPECT_EQ("P0", bound[1].pass);
            EXPECT_EQ(std::vector<INT>{1}, bound[1].textureEnable) << "the tip has a texture";
            EXPECT_NEAR(5.5f, bound[1].palette[12], 1e-5f) << "NonSkin's matrix";
        }
    }
}

TEST_F(FigureDrawTest, LostDevice_TellsTheEffects) {
    auto figure = Posed("bent_bar.x", 0, true);
    figure->OnLostDevice();
    figure->OnLostDevice();
    figure->OnResetDevice();
    bound.clear();
    DrawOnce(*figure);
    EXPECT_EQ(2u, bound.size());
}

}  // namespace
