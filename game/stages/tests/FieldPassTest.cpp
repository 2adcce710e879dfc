// The shadow-map and glare passes on the null device, judged by the clears and draws that reach
// each target and by the device state they leave; stage 05's and 06's far-layer drawing; stage
// 07's glare targets across a device reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "game/stages/Field07.h"
#include "game/stages/tests/FieldDrawFixture.h"
#include "graphics/DeviceStates.h"
#include "platform/d3d9/testing/FrameTest.h"

namespace {

class FieldPass : public FieldDraw {
protected:
    void SetUp() override {
        FieldDraw::SetUp();
        host.Make();
    }
    void LookFrom(const dxlib::Vector3& eye, const dxlib::Vector3& at) {
        const dxlib::Vector3 up(0, 1, 0);
        dxlib::Matrix view;
        dxlib::MatrixLookAtLH(&view, &eye, &at, &up);
        device->SetTransform(D3DTS_VIEW, &view);
    }
    std::size_t DrawsInto(const void* target, std::size_t from = 0) const {
        std::size_t count = 0;
        for (std::size_t i = from; i < driver->draws.size(); ++i)
            count += driver->draws[i].renderTarget == target ? 1 : 0;
        return count;
    }
    std::vector<d3d9null::ClearRecord> ClearsOf(const void* target) const {
        std::vector<d3d9null::ClearRecord> found;
        for (const auto& clear : driver->clears)
            if (clear.renderTarget == target) found.push_back(clear);
        return found;
    }
    DWORD State(D3DRENDERSTATETYPE state) const {
        DWORD value = 0;
        device->GetRenderState(state, &value);
        return value;
    }
    IDirect3DSurface9* BackBuffer() const {
        IDirect3DSurface9* target = nullptr;
        device->GetRenderTarget(0, &target);
        target->Release();  // the device keeps it
        return target;
    }
    // The state every pass hands back.
    void ExpectStateRestored(IDirect3DSurface9* target, const D3DVIEWPORT9& viewport) const {
        EXPECT_EQ(target, BackBuffer());
        D3DVIEWPORT9 now{};
        device->GetViewport(&now);
        EXPECT_EQ(viewport.Width, now.Width);
        EXPECT_EQ(viewport.Height, now.Height);
        EXPECT_EQ(static_cast<DWORD>(TRUE), State(D3DRS_ZWRITEENABLE));
        EXPECT_EQ(static_cast<DWORD>(D3DBLEND_SRCALPHA), State(D3DRS_SRCBLEND));
        EXPECT_EQ(static_cast<DWORD>(D3DBLEND_INVSRCALPHA), State(D3DRS_DESTBLEND));
        DWORD fvf = 0;
        device->GetFVF(&fvf);
        EXPECT_EQ(static_cast<DWORD>(D3DFVF_XYZRHW | D3DFVF_TEX1), fvf);
    }

    fieldtest::PassHost host;
    fieldtest::ScopedHost scopedHost{&host};
};

TEST_F(FieldPass, ShadowMapPassFillsTheMaskAndMultipliesTheBackBuffer) {
    LookAtArena();
    gmlib::smart_ptr<game::IField> field = Loaded(7);
    IDirect3DSurface9* backBuffer = BackBuffer();
    D3DVIEWPORT9 viewport{};
    device->GetViewport(&viewport);
    const void* mask = host.shared[1]->surface;
    const void* light = host.shared[0]->surface;
    for (bool characters : {true, false}) {
        SCOPED_TRACE(characters);
        fieldtest::ScopedSettings shadowMap(game::FieldSettings{2, false, true, true, characters, false});
        driver->clears.clear();
        host.casters.clear();
        const std::size_t before = driver->draws.size();
        DrawsOf(*field);
        // The mask: cleared white with its depth, then the floor (2 subsets) and eight containers
        // (2 subsets) as the camera's depth; per side the same again receiving that side's shadow;
        // then the containers' planar shadows.
        const std::size_t depthPrepass = 2 + 8 * 2;
        const std::size_t receivers = characters ? 2 * (2 + 8 * 2) : 0;
        EXPECT_EQ(depthPrepass + receivers + 8 * 2, DrawsInto(mask, before));
        ASSERT_EQ(1u, ClearsOf(mask).size());
        EXPECT_EQ(static_cast<DWORD>(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER), ClearsOf(mask)[0].flags);
        EXPECT_EQ(0xFFFFFFFFu, ClearsOf(mask)[0].color);
        // The light depth map: cleared and drawn once per side, side 0 first.
        EXPECT_EQ(characters ? std::vector<int>({0, 1}) : std::vector<int>(), host.casters);
        EXPECT_EQ(characters ? 2u : 0u, ClearsOf(light).size());
        EXPECT_EQ(characters ? 2u : 0u, DrawsInto(light, before));
        // After the stage's layers, each target is drawn into in as few unbroken runs as the passes
        // allow: the first side's light depth map before the mask's prepass, the mask from its
        // prepass to the first side's receivers, then the second side's map and the rest of the mask.
        std::vector<const void*> runs;
        for (std::size_t i = before; i < driver->draws.size(); ++i)
            if (runs.empty() || runs.back() != driver->draws[i].renderTarget)
                runs.push_back(driver->draws[i].renderTarget);
        const std::vector<const void*> expectedRuns =
            characters ? std::vector<const void*>({backBuffer, light, mask, light, mask, backBuffer})
                       : std::vector<const void*>({backBuffer, mask, backBuffer});
        EXPECT_EQ(expectedRuns, runs);
        // The last draw multiplies the back buffer by the softened mask (where it can darken it).
        const d3d9null::DrawRecord& last = driver->draws.back();
        EXPECT_EQ(static_cast<const void*>(backBuffer), last.renderTarget);
        EXPECT_EQ(D3DPT_TRIANGLEFAN, last.type);
        EXPECT_EQ(2u, last.primitiveCount);
        EXPECT_EQ(24u, last.stride);
        EXPECT_EQ(static_cast<DWORD>(D3DBLEND_DESTCOLOR), last.state.renderStates[D3DRS_SRCBLEND]);
        EXPECT_EQ(static_cast<DWORD>(D3DBLEND_ZERO), last.state.renderStates[D3DRS_DESTBLEND]);
        EXPECT_EQ(static_cast<DWORD>(FALSE), last.state.renderStates[D3DRS_ZWRITEENABLE]);
        ExpectStateRestored(backBuffer, viewport);
        EXPECT_EQ(static_cast<DWORD>(TRUE), State(D3DRS_ALPHABLENDENABLE));
        EXPECT_EQ(static_cast<DWORD>(TRUE), State(D3DRS_ALPHATESTENABLE));
    }
}

TEST_F(FieldPass, ShadowMapPassCullsListBOnlyByItsView) {
    gmlib::smart_ptr<game::IField> field = Loaded(3);
    fieldtest::ScopedSettings shadowMap(game::FieldSettings{2, false, false, false, false, false});
    const void* mask = host.shared[1]->surface;
    // Facing +z: the lanterns ahead and the gate straight behind, whose cull flag is clear.
    LookFrom({0, 3, 0}, {0, 3, 10});
    std::size_t before = driver->draws.size();
    DrawsOf(*field);
    const std::size_t forward = DrawsInto(mask, before);
    // Facing -z: the lanterns are behind with their cull flag set.
    LookFrom({0, 3, 0}, {0, 3, -10});
    before = driver->draws.size();
    DrawsOf(*field);
    const std::size_t backward = DrawsInto(mask, before);
    // Each lantern (one subset) is left out of the depth prepass and the planar shadows.
    EXPECT_EQ(6u * 2u, forward - backward);
    // The stones of list A are never culled: four in the prepass and four planar shadows.
    EXPECT_GE(backward, 8u);
}

TEST_F(FieldPass, ShadowMapPassWithoutTheSharedTargetsDrawsNothing) {
    LookAtArena();
    gmlib::smart_ptr<game::IField> field = Loaded(7);
    fieldtest::ScopedSettings shadowMap(game::FieldSettings{2, false, true, true, true, false});
    const std::size_t before = driver->draws.size();
    const std::size_t withTargets = DrawsOf(*field);
    // The softened mask is laid in as many pieces as the darkened parts of the mask need.
    const std::size_t softPieces = static_cast<std::size_t>(
        std::count_if(driver->draws.begin() + static_cast<std::ptrdiff_t>(before), driver->draws.end(),
                      [](const d3d9null::DrawRecord& draw) {
                          return draw.state.renderStates[D3DRS_SRCBLEND] == D3DBLEND_DESTCOLOR;
                      }));
    EXPECT_GE(softPieces, 1u);
    host.OnLostDevice();
    EXPECT_EQ(withTargets - (2 + 8 * 2) * 3 - 8 * 2 - softPieces - 2, DrawsOf(*field));
    EXPECT_TRUE(host.casters.size() == 2u);  // only the first frame drew casters
}

TEST(FieldLightProjection, CropsTheCasterBoxToTheWholeMap) {
    const dxlib::Vector3 target(2, 1, 3);
    const dxlib::Vector3 eye(2 - 8 * 0.4082f, 1 + 8 * 0.8165f, 3 - 8 * 0.4082f);
    const dxlib::Vector3 up(0, 1, 0);
    dxlib::Matrix view;
    dxlib::MatrixLookAtLH(&view, &eye, &target, &up);
    dxlib::Vector3 points[8];
    int n = 0;
    for (float dy : {0.0f, 2.0f})
        for (float dx : {-1.2f, 1.2f})
            for (float dz : {-1.2f, 1.2f}) points[n++] = dxlib::Vector3(2 + dx, dy, 3 + dz);
    dxlib::Matrix projection(0.0005f, 0, 0, 0, 0, 0.0005f, 0, 0, 0, 0, 0.125f, 0, 0, 0, -0.25f, 1);
    game::CFieldBase::FitLightProjection(view, &projection, points);
    dxlib::Matrix lvp;
    dxlib::MatrixMultiply(&lvp, &view, &projection);
    float minX = 10, maxX = -10, minY = 10, maxY = -10, minZ = 10, maxZ = -10;
    for (const dxlib::Vector3& p : points) {
        dxlib::Vector3 q;
        dxlib::Vec3TransformCoord(&q, &p, &lvp);
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
        minZ = std::min(minZ, q.z);
        maxZ = std::max(maxZ, q.z);
    }
    // The box fills the map edge to edge and lies within the depth range.
    EXPECT_NEAR(-1.0f, minX, 1e-3f);
    EXPECT_NEAR(1.0f, maxX, 1e-3f);
    EXPECT_NEAR(-1.0f, minY, 1e-3f);
    EXPECT_NEAR(1.0f, maxY, 1e-3f);
    EXPECT_GT(minZ, 0.0f);
    EXPECT_LT(maxZ, 1.0f);
}

TEST(FieldLightProjection, FarPlaneNeverBelowFiveAndAHalfAndPointsOutsideAreClamped) {
    const dxlib::Matrix identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    // Points behind the light (negative z) and far outside the 4000-unit window.
    dxlib::Vector3 points[8];
    for (int i = 0; i < 8; ++i)
        points[i] = dxlib::Vector3(i % 2 == 0 ? -5000.0f : 5000.0f, i < 4 ? -5000.0f : 5000.0f, -100.0f);
    dxlib::Matrix projection(0.0005f, 0, 0, 0, 0, 0.0005f, 0, 0, 0, 0, 0.125f, 0, 0, 0, -0.25f, 1);
    game::CFieldBase::FitLightProjection(identity, &projection, points);
    // f = 5.5: 1 / (f - 4) and 4 / (4 - f); the crop keeps the window's own [-1, 1].
    EXPECT_FLOAT_EQ(1.0f / 1.5f, projection._33);
    EXPECT_FLOAT_EQ(4.0f / -1.5f, projection._43);
    EXPECT_FLOAT_EQ(0.0005f, projection._11);
    EXPECT_FLOAT_EQ(0.0005f, projection._22);
    EXPECT_FLOAT_EQ(0.0f, projection._41);
    EXPECT_FLOAT_EQ(0.0f, projection._42);
}

TEST_F(FieldPass, GlarePassStreaksTheBrightPartsAndAddsEveryLevel) {
    LookAtArena();
    gmlib::smart_ptr<game::IField> field = Loaded(7);
    auto* stage = dynamic_cast<game::field07::CField*>(field.get());
    ASSERT_NE(nullptr, stage->GetGlareTarget().get());
    ASSERT_EQ(2u, stage->GetGlareChain().size());
    EXPECT_EQ(256u, stage->GetGlareTarget()->levelDesc.Width);
    EXPECT_EQ(256u, stage->GetGlareChain()[0]->levelDesc.Width);
    EXPECT_EQ(32u, stage->GetGlareChain()[0]->levelDesc.Height);
    EXPECT_EQ(128u, stage->GetGlareChain()[1]->levelDesc.Width);
    EXPECT_EQ(16u, stage->GetGlareChain()[1]->levelDesc.Height);
    IDirect3DSurface9* backBuffer = BackBuffer();
    D3DVIEWPORT9 viewport{};
    device->GetViewport(&viewport);
    const void* target = stage->GetGlareTarget()->surface;
    const void* level0 = stage->GetGlareChain()[0]->surface;
    const void* level1 = stage->GetGlareChain()[1]->surface;

    for (bool background : {true, false}) {
        SCOPED_TRACE(background);
        fieldtest::ScopedSettings glare(game::FieldSettings{1, false, background, true, true, true});
        driver->clears.clear();
        const std::size_t before = driver->draws.size();
        DrawsOf(*field);
        // The scene: far 2 subsets (with the background), floor 2, eight containers of 2.
        EXPECT_EQ((background ? 2u : 0u) + 2 + 8 * 2, DrawsInto(target, before));
        const auto targetClears = ClearsOf(target);
        ASSERT_EQ(background ? 2u : 1u, targetClears.size());
        EXPECT_EQ(static_cast<DWORD>(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER), targetClears[0].flags);
        EXPECT_EQ(0xFF000000u, targetClears[0].color);
        if (background) {
            EXPECT_EQ(static_cast<DWORD>(D3DCLEAR_ZBUFFER), targetClears[1].flags);
        }
        // One strip per level, each cleared black first; level 1 at 128 x 16.
        EXPECT_EQ(1u, DrawsInto(level0, before));
        EXPECT_EQ(1u, DrawsInto(level1, before));
        EXPECT_EQ(1u, ClearsOf(level1).size());
        for (std::size_t i = before; i < driver->draws.size(); ++i)
            if (driver->draws[i].renderTarget == level1) {
                EXPECT_EQ(128u, driver->draws[i].state.viewport.Width);
                EXPECT_EQ(16u, driver->draws[i].state.viewport.Height);
                EXPECT_EQ(static_cast<DWORD>(FALSE), driver->draws[i].state.renderStates[D3DRS_ZENABLE]);
            }
        // The composite: one fixed-pipeline quad per level onto the back buffer, added.
        const std::size_t end = driver->draws.size();
        for (std::size_t k = 0; k < 2; ++k) {
            const d3d9null::DrawRecord& quad = driver->draws[end - 2 + k];
            EXPECT_EQ(static_cast<const void*>(backBuffer), quad.renderTarget);
            EXPECT_EQ(d3d9::kNoProgram, quad.program);
            EXPECT_EQ(static_cast<const void*>(stage->GetGlareChain()[k]->texture), quad.texture0);
            EXPECT_EQ(static_cast<DWORD>(D3DBLEND_DESTALPHA), quad.state.renderStates[D3DRS_DESTBLEND]);
        }
        ExpectStateRestored(backBuffer, viewport);
        EXPECT_EQ(static_cast<DWORD>(TRUE), State(D3DRS_ZENABLE));
    }
}

TEST_F(FieldPass, GlareOffOrWithoutTargetsLeavesTheStageAsDrawn) {
    LookAtArena();
    gmlib::smart_ptr<game::IField> field = Loaded(7);
    auto* stage = dynamic_cast<game::field07::CField*>(field.get());
    fieldtest::ScopedSettings plain(game::FieldSettings{1, false, true, true, true, false});
    const std::size_t withoutGlare = DrawsOf(*field);
    fieldtest::ScopedSettings glare(game::FieldSettings{1, false, true, true, true, true});
    stage->OnLostDevice();
    EXPECT_EQ(nullptr, stage->GetGlareTarget().get());
    EXPECT_TRUE(stage->GetGlareChain().empty());
    EXPECT_EQ(withoutGlare, DrawsOf(*field));
    stage->OnResetDevice();
    // The scene (far 2, floor 2, containers 16), two strips, two composite quads.
    EXPECT_EQ(withoutGlare + 2 + 2 + 16 + 2 + 2, DrawsOf(*field));
}

TEST_F(FieldPass, TargetsSurviveADeviceReset) {
    LookAtArena();
    gmlib::smart_ptr<game::IField> field = Loaded(7);
    gmlib::smart_ptr<game::IField> mirror = field->Clone();  // registers for resets as well
    fieldtest::ScopedSettings full(game::FieldSettings{2, false, true, true, true, true});
    const std::size_t first = DrawsOf(*field);
    // Every default-pool target (the stage's, the clone's, the host's, and those effects hold)
    // is let go, so that the reset succeeds, and made again after it.
    ASSERT_EQ(D3D_OK, dxlib::Direct3D::GetInstance()->ResetDevice());
    ASSERT_EQ(1u, driver->resets.size());
    auto* stage = dynamic_cast<game::field07::CField*>(field.get());
    ASSERT_NE(nullptr, stage->GetGlareTarget().get());
    ASSERT_EQ(2u, stage->GetGlareChain().size());
    EXPECT_NE(nullptr, stage->GetGlareChain()[1].get());
    EXPECT_EQ(D3D_OK, dxlib::SetGameDeviceStates(device));
    LookAtArena();
    EXPECT_EQ(first, DrawsOf(*field));
    EXPECT_EQ(first, DrawsOf(*mirror));
}

TEST_F(FieldPass, ScrollingAndWaterLayersDrawTheirCopies) {
    LookAtArena();
    fieldtest::ScopedSettings flat(game::FieldSettings{1, false, true, false, true, false});
    // Stage 05: the far layer three times (2 subsets each); stage 06: the water twice before the
    // far layer.
    gmlib::smart_ptr<game::IField> train = Loaded(5);
    gmlib::smart_ptr<game::IField> beach = Loaded(6);
    auto drawsOfFar = [&](game::IField& field) {
        const std::size_t before = driver->draws.size();
        device->BeginScene();
        dynamic_cast<game::CFieldBase&>(field).DrawMesh2(1);
        device->EndScene();
        return driver->draws.size() - before;
    };
    EXPECT_EQ(3u * 2u, drawsOfFar(*train));
    EXPECT_EQ(2u * 1u + 1u, drawsOfFar(*beach));
}

TEST_F(FieldPass, Stage07LampsAreOneSpriteListOverTheFarLayer) {
    LookAtArena();
    gmlib::smart_ptr<game::IField> field = Loaded(7);
    auto& stage = dynamic_cast<game::field07::CField&>(*field);
    auto drawFar = [&] {
        const std::size_t before = driver->draws.size();
        device->BeginScene();
        stage.DrawMesh2(1);
        device->EndScene();
        return before;
    };
    std::size_t before = drawFar();
    // The far layer's two subsets, then the five lamps as ten triangles without depth, added.
    ASSERT_EQ(before + 3, driver->draws.size());
    const d3d9null::DrawRecord& sprites = driver->draws.back();
    EXPECT_EQ(D3DPT_TRIANGLELIST, sprites.type);
    EXPECT_EQ(10u, sprites.primitiveCount);
    EXPECT_EQ(24u, sprites.stride);
    EXPECT_EQ(static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1), sprites.fvf);
    EXPECT_EQ(static_cast<DWORD>(FALSE), sprites.state.renderStates[D3DRS_ZENABLE]);
    EXPECT_EQ(static_cast<DWORD>(FALSE), sprites.state.renderStates[D3DRS_ZWRITEENABLE]);
    EXPECT_EQ(static_cast<DWORD>(D3DBLEND_DESTALPHA), sprites.state.renderStates[D3DRS_DESTBLEND]);
    EXPECT_EQ(static_cast<DWORD>(D3DBLEND_INVSRCALPHA), State(D3DRS_DESTBLEND));
    EXPECT_EQ(static_cast<DWORD>(TRUE), State(D3DRS_ZENABLE));
    EXPECT_EQ(static_cast<DWORD>(TRUE), State(D3DRS_ZWRITEENABLE));

    // Without lamps only the far layer is drawn.
    fieldtest::MemoryLoader loader;
    loader.files["param.txt"] = "far_offset_fegiaze 0.0f, -10.0f, 0.0f\n";
    ASSERT_EQ(0, stage.LoadParam(&loader));
    before = drawFar();
    EXPECT_EQ(before + 2, driver->draws.size());
}

}  // namespace
