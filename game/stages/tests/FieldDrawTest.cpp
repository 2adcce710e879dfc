// Stage drawing on the null device, judged by the draws and clears that reach it: the layers and
// prop lists, the flat shadows against the shadow-map setting, the switches, the geometry pass,
// and the height-map build, which leaves the device alone.
#include <gtest/gtest.h>

#include <memory>

#include "game/stages/Field00.h"
#include "game/stages/Field01.h"
#include "game/stages/Field04.h"
#include "game/stages/tests/FieldDrawFixture.h"

namespace {

TEST_F(FieldDraw, LoadAsksForEachStagesModels) {
    const struct {
        int number;
        std::vector<std::string> meshes;
    } cases[] = {
        {0, {"00/sky", "00/far", "00/floor", "00/box_a", "00/box_b", "00/box_c"}},
        {1, {"01/sky", "01/far", "01/near", "01/floor", "01/container", "01/aircraft", "01/cars"}},
        {2, {"02/sky", "02/far", "02/near", "02/floor", "02/pole"}},
        {3, {"03/sky", "03/far", "03/near", "03/floor", "03/stone", "03/tourou", "03/torii"}},
        {4, {"04/far", "04/near", "04/floor", "04/crystal", "04/statue", "04/tape", "04/box"}},
        {5, {"05/sky", "05/far", "05/near", "05/floor", "05/box", "05/box2"}},
        {6,
         {"06/sky", "06/far", "06/near", "06/floor", "06/water", "06/box_a", "06/box_b", "06/box_c",
          "06/box_d"}},
        {7, {"07/sky", "07/far", "07/floor", "07/container", "07/light"}},
    };
    for (const auto& c : cases) {
        resources.meshes.clear();
        Loaded(c.number);
        EXPECT_EQ(c.meshes, resources.meshes) << c.number;
    }
}

TEST_F(FieldDraw, FlatShadowsOrShadowMapBySetting) {
    LookAtArena();
    gmlib::smart_ptr<game::IField> field = Loaded(0);
    // Stage 00: sky 1 subset, far 2 (drawn twice by the scroll), floor 2, five boxes of 1.
    const std::size_t layersAndProps = 1 + 2 * 2 + 2 + 5;
    {
        fieldtest::ScopedSettings flat(game::FieldSettings{1, false, true, true});
        EXPECT_EQ(layersAndProps + 5, DrawsOf(*field));  // and five flat shadows
    }
    {
        fieldtest::ScopedSettings shadowMap(game::FieldSettings{2, false, true, true});
        EXPECT_EQ(layersAndProps, DrawsOf(*field));
    }
    EXPECT_EQ(2u, DepthClears());  // after the far layer, each time
}

TEST_F(FieldDraw, SwitchesLeaveOutLayersAndTheDepthClear) {
    LookAtArena();
    gmlib::smart_ptr<game::IField> field = Loaded(1);
    fieldtest::ScopedSettings noShadows(game::FieldSettings{2, false, true, true});
    // Stage 01: sky 1, far 1, near 2, floor 2, eight containers; aircraft and cars when in view.
    const std::size_t all = DrawsOf(*field);
    EXPECT_EQ(1u, DepthClears());
    {
        fieldtest::ScopedSettings noBackground(game::FieldSettings{2, false, false, true});
        EXPECT_EQ(all - 1 - 2, DrawsOf(*field));
        EXPECT_EQ(1u, DepthClears());  // no clear without the far layer
    }
    {
        fieldtest::ScopedSettings noFloor(game::FieldSettings{2, false, true, false});
        EXPECT_EQ(all - 2, DrawsOf(*field));
    }
}

TEST_F(FieldDraw, PropsBehindTheCameraAreCulled) {
    gmlib::smart_ptr<game::IField> field = Loaded(1);
    fieldtest::ScopedSettings noShadows(game::FieldSettings{2, false, false, false});
    // Looking along +z from the -z edge sees the aircraft at z 26 and 32 and the car at z 10;
    // the aircraft at z -28 and the car at -10 lie behind.
    auto look = [&](float z, float towardZ) {
        const dxlib::Vector3 eye(0, 3, z), at(0, 3, towardZ), up(0, 1, 0);
        dxlib::Matrix view;
        dxlib::MatrixLookAtLH(&view, &eye, &at, &up);
        device->SetTransform(D3DTS_VIEW, &view);
    };
    look(0.0f, 10.0f);
    const std::size_t forward = DrawsOf(*field);
    look(-39.0f, -49.0f);  // facing away from everything on the deck
    const std::size_t away = DrawsOf(*field);
    EXPECT_EQ(1u + 8u, away);  // the sky, and the containers of list A, which are never culled
    EXPECT_GT(forward, away);
}

TEST_F(FieldDraw, PropsPassDrawsListABackFacesAtHalfOpacity) {
    LookAtArena();
    gmlib::smart_ptr<game::IField> field = Loaded(2);
    const std::size_t before = driver->draws.size();
    device->BeginScene();
    field->DrawProps();
    device->EndScene();
    ASSERT_EQ(4u, driver->draws.size() - before);  // the four poles
    auto* base = dynamic_cast<game::CFieldBase*>(field.get());
    dxlib::Vector4 diffuse{};
    base->GetPropsA()[0].mesh->effect.effect->GetVector("MaterialDiffuse", &diffuse);
    EXPECT_FLOAT_EQ(0.5f, diffuse.w);
    DWORD cull = 0;
    device->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(static_cast<DWORD>(D3DCULL_CCW), cull);
}

TEST_F(FieldDraw, Stage04ClearsToBlueAndDrawsItsOwnParts) {
    LookAtArena();
    gmlib::smart_ptr<game::IField> field = Loaded(4);
    fieldtest::ScopedSettings flat(game::FieldSettings{1, false, true, true});
    const std::size_t draws = DrawsOf(*field);
    ASSERT_FALSE(driver->clears.empty());
    EXPECT_EQ(static_cast<DWORD>(D3DCLEAR_TARGET), driver->clears.front().flags);
    EXPECT_EQ(0xFF0000FFu, driver->clears.front().color);
    // far 1 + statue 1, near 1, floor 2, four block shadows, four blocks, crystal 1, ribbon 4 times.
    EXPECT_EQ(1u + 1 + 1 + 2 + 4 + 4 + 1 + 4, draws);
    DWORD zWrite = 0;
    device->GetRenderState(D3DRS_ZWRITEENABLE, &zWrite);
    EXPECT_EQ(static_cast<DWORD>(TRUE), zWrite);
}

TEST_F(FieldDraw, GeometryPassDrawsLayersAndListBOnly) {
    gmlib::smart_ptr<game::IField> field = Loaded(1);
    auto* base = dynamic_cast<game::CFieldBase*>(field.get());
    fieldtest::ScopedSettings off(game::FieldSettings{1, false, false, false});  // switches do not apply
    dxlib::Effect effect = fieldtest::EffectFromFile(std::string(CONTENT_DIR) + "/effects/field/height.fx");
    ASSERT_NE(nullptr, effect.effect);
    const ULONG references = Count(effect.effect);
    const dxlib::Matrix identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    const std::size_t before = driver->draws.size();
    effect.effect->AddRef();
    device->BeginScene();
    base->DrawGeometry(&identity, effect.effect);
    device->EndScene();
    // far 1, near 2, floor 2, three aircraft and two cars of 1 subset; no sky, no containers.
    EXPECT_EQ(1u + 2 + 2 + 3 + 2, driver->draws.size() - before);
    EXPECT_EQ(references, Count(effect.effect));  // the passed reference was released
}

TEST_F(FieldDraw, HeightMapBuildLeavesTheDeviceAloneAndKeepsAFullGrid) {
    gmlib::smart_ptr<game::IField> field = Loaded(2);
    auto* base = dynamic_cast<game::CFieldBase*>(field.get());
    IDirect3DSurface9* target = nullptr;
    device->GetRenderTarget(0, &target);
    D3DVIEWPORT9 viewport{};
    device->GetViewport(&viewport);
    const std::size_t draws = driver->draws.size();
    const std::size_t clears = driver->clears.size();
    ASSERT_EQ(0, field->BuildHeightMap());
    EXPECT_EQ(draws, driver->draws.size());
    EXPECT_EQ(clears, driver->clears.size());
    IDirect3DSurface9* after = nullptr;
    device->GetRenderTarget(0, &after);
    EXPECT_EQ(target, after);
    D3DVIEWPORT9 viewportAfter{};
    device->GetViewport(&viewportAfter);
    EXPECT_EQ(viewport.Width, viewportAfter.Width);
    EXPECT_EQ(viewport.Height, viewportAfter.Height);
    target->Release();
    after->Release();
    const auto& map = base->GetHeightMap();
    ASSERT_NE(nullptr, map.get());
    EXPECT_EQ(1024u, map->width);
    EXPECT_EQ(1024u, map->height);
    EXPECT_EQ(1024u * 1024u, map->heights.size());
    EXPECT_FLOAT_EQ(1024.0f / 70.0f, map->scaleX);
    // The clone made afterwards shares it.
    gmlib::smart_ptr<game::IField> clone = field->Clone();
    EXPECT_EQ(map.get(), dynamic_cast<game::CFieldBase*>(clone.get())->GetHeightMap().get());
}

}  // namespace
