// A frame test whose offscreen OpenGL device is also the game's (dxlib::Direct3D), as the game's
// drawing code reaches it. Header-only: FrameTest finds each test program's references through its
// TEST_FIXTURES_DIR.
//
//     class WeaponFrame : public dxlib::testing::GameFrameTest {
//         void SetUp() override { GameFrameTest::SetUp(); CreateGameDevice(64, 64); }
//     };
#pragma once

#include <memory>

#include "graphics/D3DComPtr.h"
#include "graphics/Direct3D.h"
#include "graphics/testing/UnbindDevice.h"
#include "platform/d3d9/null/NullDriver.h"
#include "platform/d3d9/testing/FrameTest.h"

namespace dxlib::testing {

class GameFrameTest : public d3d9test::FrameTest {
protected:
    // The offscreen device of width × height, installed as the game's (in place of one it made
    // before, when a test wants another size than its fixture's).
    void CreateGameDevice(UINT width, UINT height, D3DMULTISAMPLE_TYPE multiSample = D3DMULTISAMPLE_NONE) {
        if (device != nullptr && Direct3D::GetInstance()->GetDevice().get() == device) ReleaseGameDevice();
        CreateDevice(width, height, multiSample);
        ASSERT_EQ(0, Direct3D::GetInstance()->SetDevice(device));
    }
    void TearDown() override {
        ReleaseGameDevice();
        FrameTest::TearDown();
    }

private:
    // Unbinds what draws leave bound and hands the game a null placeholder (the Direct3D object
    // lets go of the OpenGL device only for another one) before the device goes.
    void ReleaseGameDevice() {
        if (device != nullptr) UnbindEverything(device);
        nullD3d = D3DComPtr<IDirect3D9>(new IDirect3D9(std::make_shared<d3d9null::NullAdapter>()));
        D3DComPtr<IDirect3DDevice9> placeholder(
            Direct3D::CreateDevice(nullD3d.get(), nullptr, 8, 8, D3DMULTISAMPLE_NONE));
        Direct3D::GetInstance()->SetDevice(placeholder.get());
    }

    D3DComPtr<IDirect3D9> nullD3d;
};

}  // namespace dxlib::testing
