// A null-back-end device for the 2D drawing tests: stored as the game's device, set up with the
// game's device state, and recording the vertices of every draw.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "graphics/DeviceStates.h"
#include "graphics/Direct3D.h"
#include "graphics/Graphics2D.h"
#include "platform/d3d9/null/NullDriver.h"
#include "platform/d3d9/testing/FrameTest.h"

namespace test2d {

// The null driver, keeping a copy of each draw's vertices as well.
class VertexRecordingDriver : public d3d9null::NullDriver {
public:
    std::vector<std::vector<dxlib::Vertex2D>> vertices;  // one list per draw, in step with `draws`

    HRESULT Draw(const d3d9::DeviceState& state, const d3d9::DrawCall& call) override {
        const HRESULT result = NullDriver::Draw(state, call);
        std::vector<dxlib::Vertex2D> copy;
        const d3d9::DrawStream& stream = call.streams[0];
        if (call.indices == nullptr && stream.stride == sizeof(dxlib::Vertex2D)) {
            copy.resize(call.vertexCount);
            std::memcpy(copy.data(), stream.vertices, call.vertexCount * sizeof(dxlib::Vertex2D));
        }
        vertices.push_back(std::move(copy));
        return result;
    }
};

using VertexRecordingAdapter = d3d9null::NullAdapterOf<VertexRecordingDriver>;

// The device state the game sets after creating or resetting its device (the frame tests' table);
// the device's own defaults differ (alpha taken from the texture alone, no blending).
inline void ApplyGameDeviceState(IDirect3DDevice9* device) {
    EXPECT_EQ(D3D_OK, dxlib::SetGameDeviceStates(device));
}

// A device of width x height stored as the game's device, with the game's state, in a scene.
class Device2DTest : public ::testing::Test {
protected:
    void MakeDevice(UINT width, UINT height) {
        Unbind();
        adapter = std::make_shared<VertexRecordingAdapter>();
        d3d = dxlib::D3DComPtr<IDirect3D9>(new IDirect3D9(adapter));
        dxlib::D3DComPtr<IDirect3DDevice9> made(
            dxlib::Direct3D::CreateDevice(d3d.get(), nullptr, width, height, D3DMULTISAMPLE_NONE));
        ASSERT_TRUE(made);
        ASSERT_EQ(0, dxlib::Direct3D::GetInstance()->SetDevice(made.get()));
        device = made.get();
        driver = dynamic_cast<VertexRecordingDriver*>(d3d9null::Of(device));
        ASSERT_NE(nullptr, driver);
        ApplyGameDeviceState(device);
        ASSERT_EQ(D3D_OK, device->BeginScene());
    }
    void SetUp() override { MakeDevice(640, 480); }
    // The device holds what is bound to it and every resource holds the device: unbind, so that
    // the device can go when the next test replaces it.
    void TearDown() override { Unbind(); }
    void Unbind() {
        if (device == nullptr) return;
        device->SetTexture(0, nullptr);
        dxlib::D3DComPtr<IDirect3DSurface9> back;
        if (SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, back.Fill())))
            device->SetRenderTarget(0, back.get());
    }

    std::shared_ptr<VertexRecordingAdapter> adapter;
    dxlib::D3DComPtr<IDirect3D9> d3d;
    IDirect3DDevice9* device = nullptr;  // held by the device object
    VertexRecordingDriver* driver = nullptr;
};

}  // namespace test2d
