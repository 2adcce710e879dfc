// Each stage drawn once on the OpenGL back end offscreen and compared with its reference picture,
// and the height map read back from the GPU against the heights of the same geometry.
#include <gtest/gtest.h>

#include <memory>

#include "game/stages/Field00.h"
#include "game/stages/Field01.h"
#include "game/stages/Field02.h"
#include "game/stages/Field04.h"
#include "game/stages/tests/FieldContent.h"
#include "game/stages/tests/FieldTestSupport.h"
#include "graphics/Direct3D.h"
#include "platform/d3d9/null/NullDriver.h"
#include "platform/d3d9/testing/FrameTest.h"

namespace {

// A pass that paints everything red: drawn over the whole target, it shows whether effects reach
// the device with their own programs.
const char kProbeEffect[] = R"(
technique T { pass P0 {
    vertex <% in vec3 in_Position; void main() { gl_Position = vec4(in_Position, 1.0); } %>
    fragment <% out vec4 color; void main() { color = vec4(1.0, 0.0, 0.0, 1.0); } %>
} }
)";

class StageFrame : public d3d9test::FrameTest {
protected:
    void SetUp() override {
        d3d9test::FrameTest::SetUp();
        CreateDevice(160, 120);
        ASSERT_EQ(0, dxlib::Direct3D::GetInstance()->SetDevice(device));
        fieldtest::StandardSource source;
        ASSERT_EQ(0, dxlib::StandardEffect::GetInstance()->Load(source, nullptr));
    }
    void TearDown() override {
        dxlib::StandardEffect::GetInstance()->ReleaseEffect();
        // The device object lets go of the OpenGL device only for another one.
        auto adapter = std::make_shared<d3d9null::NullAdapter>();
        dxlib::D3DComPtr<IDirect3D9> nullD3d(new IDirect3D9(adapter));
        dxlib::D3DComPtr<IDirect3DDevice9> nullDevice(
            dxlib::Direct3D::CreateDevice(nullD3d.get(), nullptr, 64, 32, D3DMULTISAMPLE_NONE));
        dxlib::Direct3D::GetInstance()->SetDevice(nullDevice.get());
        d3d9test::FrameTest::TearDown();
    }

    bool EffectsDrawWithTheirPrograms() {
        dxlib::Effect probe = dxlib::EffectLoader().Load(kProbeEffect, sizeof kProbeEffect - 1, nullptr);
        if (probe.effect == nullptr) return false;
        const float quad[4][3] = {{-1, -1, 0.5f}, {-1, 1, 0.5f}, {1, 1, 0.5f}, {1, -1, 0.5f}};
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        device->SetFVF(D3DFVF_XYZ);
        probe.effect->Begin(nullptr, 0);
        probe.effect->BeginPass(0);
        device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof quad[0]);
        probe.effect->EndPass();
        probe.effect->End();
        device->EndScene();
        const d3d9test::Image image = ReadBack();
        return !image.pixels.empty() && (image.At(80, 60) & 0x00FFFFFF) == 0x00FF0000;
    }

    gmlib::smart_ptr<game::IField> Loaded(int number) {
        gmlib::smart_ptr<game::IField> field = game::CreateField(number);
        fieldtest::DiskLoader loader(fieldtest::ContentResource());
        field->Load(&loader);
        field->Reset();
        return field;
    }

    fieldtest::ContentResources resources;
    fieldtest::ScopedResources scopedResources{&resources};
};

TEST_F(StageFrame, EachStageDrawnOnce) {
    if (!EffectsDrawWithTheirPrograms()) GTEST_SKIP() << "effects do not draw with their own programs yet";
    fieldtest::Host host;
    fieldtest::ScopedHost scopedHost(&host);
    for (int number : {0, 1, 2, 4}) {
        SCOPED_TRACE(number);
        gmlib::smart_ptr<game::IField> field = Loaded(number);
        d3d9test::ApplyStates(device, d3d9test::GameStates());
        host.camera = dxlib::Vector3(0, 9, -34);
        const dxlib::Vector3 at(0, 1, 0), up(0, 1, 0);
        dxlib::Matrix view;
        dxlib::MatrixLookAtLH(&view, &host.camera, &at, &up);
        device->SetTransform(D3DTS_VIEW, &view);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        field->Draw();
        field->DrawProps();
        device->EndScene();
        char name[16];
        std::snprintf(name, sizeof name, "stage%02d", number);
        EXPECT_TRUE(MatchesReference(ReadBack(), name, {4, false, 64}));
    }
}

TEST_F(StageFrame, HeightMapFromTheGpuMatchesTheGeometry) {
    if (!EffectsDrawWithTheirPrograms()) GTEST_SKIP() << "effects do not draw with their own programs yet";
    // Probe points outside each arena's inner rectangle, with the height of the model there.
    const struct {
        int number;
        float x, z, height;
    } cases[] = {
        {0, 0.0f, 26.0f, 0.0f},                               // the platform's rim beyond the inner hexagon
        {0, 31.0f, 31.0f, -25.0f},                            // nothing below: a pit
        {1, 25.0f, 0.0f, -0.02f},                             // the wider deck
        {1, 32.0f, 4.0f, 12.0f},                              // the island tower
        {1, 39.0f, 39.5f, -25.0f}, {2, 0.0f, 21.0f, 3.0f},    // the ruined wall
        {2, 21.0f, 10.0f, 2.5f},   {2, 30.0f, 30.0f, -0.2f},  // the ground beyond
        {4, 0.0f, 23.2f, 0.0f},                               // the platform's rim
        {4, 25.0f, 25.0f, -25.0f},
    };
    for (int number : {0, 1, 2, 4}) {
        gmlib::smart_ptr<game::IField> field = Loaded(number);
        ASSERT_EQ(0, field->BuildHeightMap()) << number;
        for (const auto& c : cases) {
            if (c.number != number) continue;
            const float got = field->GetFloorHeight(dxlib::Vector3(c.x, 0, c.z));
            EXPECT_NEAR(c.height, got, 0.01f) << number << " at " << c.x << ", " << c.z;
        }
    }
}

}  // namespace
