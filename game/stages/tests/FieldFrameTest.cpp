// Each stage drawn once on the OpenGL back end offscreen and compared with its reference picture,
// and the height picture drawn by the device against the one drawn on the CPU. The stages' pictures
// come from the content build (content.Build runs first).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "game/stages/Field00.h"
#include "game/stages/Field01.h"
#include "game/stages/Field02.h"
#include "game/stages/Field03.h"
#include "game/stages/Field04.h"
#include "game/stages/Field05.h"
#include "game/stages/Field06.h"
#include "game/stages/Field07.h"
#include "game/stages/tests/FieldContent.h"
#include "game/stages/tests/FieldTestSupport.h"
#include "game/stages/tests/HeightMapDevicePass.h"
#include "graphics/DeviceStates.h"
#include "graphics/Direct3D.h"
#include "platform/d3d9/null/NullDriver.h"
#include "platform/d3d9/testing/FrameTest.h"

namespace {

class StageFrame : public d3d9test::FrameTest {
protected:
    void SetUp() override {
        d3d9test::FrameTest::SetUp();
        // CreateDevice calls the virtual MultiSample, so a subclass that overrides it gets an
        // anti-aliased device with no other change to SetUp.
        CreateDevice(320, 240, MultiSample());
        ASSERT_EQ(0, dxlib::Direct3D::GetInstance()->SetDevice(device));
        fieldtest::StandardSource source;
        // The device is handed to the Direct3D singleton before the standard effect loads; a
        // failed ASSERT here stops the test before its body runs.
        ASSERT_EQ(0, dxlib::StandardEffect::GetInstance()->Load(source, nullptr));
    }
    void TearDown() override {
        dxlib::StandardEffect::GetInstance()->ReleaseEffect();
        // Buffers and textures still bound would hold the device that holds them.
        device->SetStreamSource(0, nullptr, 0, 0);
        device->SetIndices(nullptr);
        device->SetVertexDeclaration(nullptr);
        // Clears all eight texture stages, 0 to 7.
        for (DWORD stage = 0; stage < 8; ++stage) device->SetTexture(stage, nullptr);
        // The device object lets go of the OpenGL device only for another one.
        auto adapter = std::make_shared<d3d9null::NullAdapter>();
        dxlib::D3DComPtr<IDirect3D9> nullD3d(new IDirect3D9(adapter));
        dxlib::D3DComPtr<IDirect3DDevice9> nullDevice(
            dxlib::Direct3D::CreateDevice(nullD3d.get(), nullptr, 64, 32, D3DMULTISAMPLE_NONE));
        dxlib::Direct3D::GetInstance()->SetDevice(nullDevice.get());
        // Runs last, after every binding above has been cleared and the device swapped out.
        d3d9test::FrameTest::TearDown();
    }

    // Off by default; StagePassAntiAliasedFrame overrides this to get four samples.
    virtual D3DMULTISAMPLE_TYPE MultiSample() const { return D3DMULTISAMPLE_NONE; }

    // The stage's files as the content build stages them for the archives, its pictures included.
    gmlib::smart_ptr<game::IField> Loaded(int number) {
        // Creates stage number, loads its files from CONTENT_STAGE_DIR through a DiskLoader and
        // resets it; the value Load returns is not checked here.
        gmlib::smart_ptr<game::IField> field = game::CreateField(number);
        fieldtest::DiskLoader loader(CONTENT_STAGE_DIR);
        field->Load(&loader);
        field->Reset();
        return field;
    }

    // Members are built in declaration order, so scopedResources is built after resources and
    // takes its address, and it is destroyed before resources.
    fieldtest::ContentResources resources;
    fieldtest::ScopedResources scopedResources{&resources};
};

TEST_F(StageFrame, EachStageDrawnOnce) {
    // The host outlives the whole loop, and scopedHost holds its address for that long.
    fieldtest::Host host;
    fieldtest::ScopedHost scopedHost(&host);
    for (int number = 0; number < 8; ++number) {
        SCOPED_TRACE(number);
        gmlib::smart_ptr<game::IField> field = Loaded(number);
        // The game's device states are set again for every stage, so each draw starts from the
        // same states whatever the previous stage left behind.
        EXPECT_EQ(D3D_OK, dxlib::SetGameDeviceStates(device));
        // The camera is 34 units behind and 9 above the origin, looking at (0, 1, 0) with y up in
        // a left-handed view.
        host.camera = dxlib::Vector3(0, 9, -34);
        const dxlib::Vector3 at(0, 1, 0), up(0, 1, 0);
        dxlib::Matrix view;
        dxlib::MatrixLookAtLH(&view, &host.camera, &at, &up);
        device->SetTransform(D3DTS_VIEW, &view);
        // Colour is cleared to opaque black and depth to 1, the far plane, before each stage.
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        field->Draw();
        field->DrawProps();
        device->EndScene();
        char name[16];
        // Names run from stage00 to stage07; 16 bytes hold the 7 characters and the terminator.
        std::snprintf(name, sizeof name, "stage%02d", number);
        EXPECT_TRUE(MatchesReference(ReadBack(), name, {4, false, 64}));
    }
}

// Compares, cell by cell, the height codes from the CPU's DrawHeightPicture with those read back
// from the device's render target for the same stage.
TEST_F(StageFrame, HeightPictureOnTheCpuMatchesTheDevicesOnEveryStage) {
    const std::uint32_t size = game::CFieldBase::kHeightMapSize;
    for (int number = 0; number < 8; ++number) {
        SCOPED_TRACE(number);
        gmlib::smart_ptr<game::IField> field = Loaded(number);
        // A reference dynamic_cast throws std::bad_cast if a stage is not a CFieldBase.
        auto& base = dynamic_cast<game::CFieldBase&>(*field);
        const std::unique_ptr<dxlib::Texture> target = fieldtest::DrawHeightPictureOnDevice(base);
        ASSERT_NE(nullptr, target);
        const d3d9test::Image drawn = ReadBack(target->surface);
        // The cast comes before the multiplication, so the product is formed in size_t rather than
        // std::uint32_t.
        ASSERT_EQ(static_cast<std::size_t>(size) * size, drawn.pixels.size());
        const fieldtest::HeightPictureComparison c = fieldtest::CompareHeightPictures(
            fieldtest::HeightCodes(base.DrawHeightPicture()), fieldtest::HeightCodes(drawn), size);
        std::printf(
            "stage %02d: %zu cells equal, %zu within 2 steps, %zu further apart at edges, %zu elsewhere\n",
            number, c.equal, c.nearlyEqual, c.atEdges, c.elsewhere);
        // At least 99.9 percent of cells must match exactly, checked in integers: with 1,000,000
        // cells, equal must reach 999,000.
        EXPECT_GE(c.equal * 1000, c.Cells() * 999);
        // Cells may differ by more than two steps only at edges; a single such cell anywhere else
        // fails the stage.
        EXPECT_EQ(0u, c.elsewhere);
    }
}

// The shadow-map and glare passes on stage 07 with two standing figures, without and with
// anti-aliasing.
class StagePassFrame : public StageFrame {
protected:
    // The pass host is made after the base SetUp, once the device and the standard effect exist.
    void SetUp() override {
        StageFrame::SetUp();
        host.Make();
    }
    // One frame as the battle draws it: the stage, then the figures.
    d3d9test::Image DrawFrame(game::IField& field, const dxlib::Vector3& at = dxlib::Vector3(0, 1, 0)) {
        EXPECT_EQ(D3D_OK, dxlib::SetGameDeviceStates(device));
        const dxlib::Vector3 up(0, 1, 0);
        dxlib::Matrix view;
        dxlib::MatrixLookAtLH(&view, &host.camera, &at, &up);
        device->SetTransform(D3DTS_VIEW, &view);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        field.Draw();
        dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
        // One standing figure is drawn per entry in host.position, each with the same grey diffuse
        // and a world matrix that carries the translation in its fourth row.
        for (const dxlib::Vector3& p : host.position) {
            const dxlib::Matrix world(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, p.x, p.y, p.z, 1);
            const dxlib::Vector4 grey(0.8f, 0.8f, 0.85f, 1.0f);
            standard->effect.effect->SetVector(standard->materialDiffuse, &grey);
            standard->SetTransform(&world);
            standard->DrawMesh(*host.figure, 0);
        }
        device->EndScene();
        return ReadBack();
    }
    // Draws stage 06 with the shadow settings, then stage 07 with the glare settings from a low
    // camera, and compares each frame with the reference whose name ends in the given suffix.
    void DrawBothPasses(const std::string& suffix) {
        {
            // The braces end shadow's scope before the glare settings are created.
            fieldtest::ScopedSettings shadow(game::FieldSettings{2, false, true, true, true, false});
            EXPECT_TRUE(MatchesReference(DrawFrame(*Loaded(6)), "shadow_pass" + suffix, {4, false, 64}));
        }
        fieldtest::ScopedSettings glare(game::FieldSettings{1, false, true, true, true, true});
        // The camera is saved here and restored at the end, because DrawFrame reads host.camera
        // and failed EXPECTs do not return early.
        const dxlib::Vector3 camera = host.camera;
        host.camera = dxlib::Vector3(0, 3, -18);
        // From (0, 3, -18) towards (0, 14, 40), the view tilts upward.
        const d3d9test::Image glareFrame = DrawFrame(*Loaded(7), dxlib::Vector3(0, 14, 40));
        EXPECT_TRUE(MatchesReference(glareFrame, "glare_pass" + suffix, {4, false, 64}));
        // Lamps 1 and 2 stand in this view, a few pixels wide against the dark towers: the
        // comparison's outlier budget alone would not notice them gone.
        for (const auto& [x, y] : {std::pair{81u, 142u}, std::pair{215u, 181u}})
            EXPECT_GT((glareFrame.At(x, y) >> 16) & 0xFFu, 0x80u) << "lamp at " << x << ", " << y;
        host.camera = camera;
    }
    void TearDown() override {
        // The host's resources and the figure are released while the fixture's device is still
        // current, before the base TearDown swaps it for the null device.
        host.OnLostDevice();
        host.figure.reset();
        StageFrame::TearDown();
    }

    fieldtest::PassHost host;
    // Declared after host, so scopedHost is destroyed before host.
    fieldtest::ScopedHost scopedHost{&host};
};

class StagePassAntiAliasedFrame : public StagePassFrame {
protected:
    // The same tests run with four samples per pixel and are compared with the _aa references.
    D3DMULTISAMPLE_TYPE MultiSample() const override { return D3DMULTISAMPLE_4_SAMPLES; }
};

// Stage 06's low light throws long shadows; stage 07 is seen looking up at its lit towers.
TEST_F(StagePassFrame, ShadowPassAndGlarePass) {
    DrawBothPasses("");
}

TEST_F(StagePassAntiAliasedFrame, ShadowPassAndGlarePass) {
    DrawBothPasses("_aa");
}

// Draws stage 07 twice, resets the device and draws once more. The frames on either side of the
// reset must both match the reference and agree pixel for pixel; the first frame is only checked
// for having pixels.
TEST_F(StagePassFrame, DeviceResetBetweenTwoFramesGivesTheSameSecondFrame) {
    fieldtest::ScopedSettings settings(game::FieldSettings{2, false, true, true, true, true});
    gmlib::smart_ptr<game::IField> field = Loaded(7);
    const d3d9test::Image first = DrawFrame(*field);
    const d3d9test::Image second = DrawFrame(*field);
    ASSERT_EQ(D3D_OK, dxlib::Direct3D::GetInstance()->ResetDevice());
    const d3d9test::Image afterReset = DrawFrame(*field);
    EXPECT_TRUE(MatchesReference(second, "shadow_and_glare", {4, false, 64}));
    EXPECT_TRUE(MatchesReference(afterReset, "shadow_and_glare", {4, false, 64}));
    ASSERT_EQ(second.pixels.size(), afterReset.pixels.size());
    std::size_t differing = 0;
    // An exact count with no tolerance, unlike MatchesReference.
    for (std::size_t i = 0; i < second.pixels.size(); ++i)
        differing += second.pixels[i] != afterReset.pixels[i];
    EXPECT_EQ(0u, differing);
    EXPECT_FALSE(first.pixels.empty());
}

}  // namespace
