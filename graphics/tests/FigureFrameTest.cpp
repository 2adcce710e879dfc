// The bent bar drawn with the OpenGL back end in two poses, on the skinning effect and on the
// processor: each against its reference picture, and the two paths' silhouettes against each other.
#include <gtest/gtest.h>

#include "graphics/Math.h"
#include "graphics/tests/FigureTestSupport.h"
#include "platform/d3d9/testing/FrameTest.h"

namespace {

class FigureFrame : public d3d9test::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        CreateDevice(64, 64);
        ASSERT_EQ(0, dxlib::Direct3D::GetInstance()->SetDevice(device));
        AddFigureFiles(files);
    }
    void TearDown() override {
        // The figure is released and the stream, index, texture and declaration bindings are
        // cleared before the device is replaced, so the device no longer refers to the figure's
        // buffers.
        figure.reset();
        if (device != nullptr) {
            device->SetStreamSource(0, nullptr, 0, 0);
            device->SetIndices(nullptr);
            device->SetTexture(0, nullptr);
            device->SetVertexDeclaration(nullptr);
        }
        // The device object lets go of this test's device for one of the null back end.
        IDirect3D9* null = new IDirect3D9(std::make_shared<d3d9null::NullAdapter>());
        IDirect3DDevice9* stand = dxlib::Direct3D::CreateDevice(null, nullptr, 16, 16, D3DMULTISAMPLE_NONE);
        dxlib::Direct3D::GetInstance()->SetDevice(stand);
        stand->Release();
        null->Release();
        FrameTest::TearDown();
    }
    // The bar in `set`'s pose, drawn from the side; `effect` picks the skinning path.
    d3d9test::Image Draw(std::uint32_t set, bool effect) {
        // Each call loads a fresh figure that replaces the previous one, so the two paths share no
        // posing or effect state between draws.
        figure = std::make_unique<TestFigure>();
        const auto bytes = FigureFixture("bent_bar.x");
        EXPECT_EQ(0, figure->CreateFromMemory(bytes.data(), bytes.size(), &files));
        if (effect) {
            EXPECT_EQ(0, figure->Load(L"figure.fx", &files));
        }
        // Pose the chosen set at time 0, then compose the combined matrices from frame 0, the
        // root. Drawing relies on both steps having run.
        figure->GetAnimation().SetAnimation(set, 0, 0);
        figure->UpdateCombinedMatrices(&figure->GetFrames()[0], nullptr);
        d3d9test::ApplyUnlitStates(device);
        D3DXMATRIX world, view, projection;
        // The world turns 0.3 radians about y. The eye sits 7 units in front at height 2.5 and
        // looks straight along +z, so the bar is seen from the side.
        dxlib::MatrixRotationY(&world, 0.3f);
        const D3DXVECTOR3 eye(1, 2.5f, -7), at(1, 2.5f, 0), up(0, 1, 0);
        dxlib::MatrixLookAtLH(&view, &eye, &at, &up);
        dxlib::MatrixPerspectiveFovLH(&projection, 0.9f, 1.0f, 0.5f, 50.0f);
        device->SetTransform(D3DTS_WORLD, &world);
        device->SetTransform(D3DTS_VIEW, &view);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        EXPECT_EQ(D3D_OK, device->BeginScene());
        // This clear colour is the background that Silhouette masks out, so a change here must be
        // made there too.
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030, 1.0f, 0);
        figure->Draw();
        device->EndScene();
        return ReadBack();
    }

    // Pixels that are not the background.
    static std::vector<bool> Silhouette(const d3d9test::Image& image) {
        std::vector<bool> mask;
        // Alpha is masked off, so a pixel counts as background only when its RGB value is exactly
        // 0x102030.
        for (DWORD p : image.pixels) mask.push_back((p & 0xFFFFFF) != 0x102030);
        return mask;
    }

    MapFileLoader files;
    std::unique_ptr<TestFigure> figure;
};

TEST_F(FigureFrame, BentBar_TwoPosesSkinnedOnTheProcessor) {
    const char* poses[] = {"straight", "bent"};
    for (std::uint32_t set : {0u, 1u}) {
        SCOPED_TRACE(poses[set]);
        EXPECT_TRUE(MatchesReference(Draw(set, false), std::string("figure_processor_") + poses[set]));
    }
}

TEST_F(FigureFrame, BentBar_TwoPosesOnTheSkinningEffectCoverWhatTheProcessorCovers) {
    const char* poses[] = {"straight", "bent"};
    for (std::uint32_t set : {0u, 1u}) {
        SCOPED_TRACE(poses[set]);
        // The effect image is drawn first and kept. The processor draw on the next line replaces
        // the figure with a freshly loaded one.
        const d3d9test::Image effect = Draw(set, true);
        EXPECT_TRUE(MatchesReference(effect, std::string("figure_effect_") + poses[set]));
        const std::vector<bool> a = Silhouette(Draw(set, false)), b = Silhouette(effect);
        int differing = 0, covered = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            differing += a[i] != b[i] ? 1 : 0;
            covered += a[i] ? 1 : 0;
        }
        // Requiring more than 100 covered pixels keeps two empty pictures from passing. Up to 6
        // pixels out of the 64x64 may differ between the two paths.
        EXPECT_GT(covered, 100);
        EXPECT_LE(differing, 6) << "both paths cover the same pixels";
    }
}

}  // namespace
