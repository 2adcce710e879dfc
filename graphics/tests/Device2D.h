// A null-back-end device for the 2D drawing tests: stored as the game's device, set up with the
// game's device state, and recording the vertices of every draw.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/Direct3D.h"
#include "graphics/Graphics2D.h"
#include "graphics/Math.h"
#include "platform/d3d9/null/NullDriver.h"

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

class VertexRecordingAdapter : public d3d9null::NullAdapter {
public:
    std::unique_ptr<d3d9::Driver> CreateDriver(HWND, DWORD, const D3DPRESENT_PARAMETERS&,
                                               HRESULT* result) override {
        *result = D3D_OK;
        return std::make_unique<VertexRecordingDriver>();
    }
};

// The device state the game sets after creating or resetting its device; the device's own defaults
// differ (alpha taken from the texture alone, no blending).
inline void ApplyGameDeviceState(IDirect3DDevice9* device) {
    device->SetVertexShader(nullptr);
    const std::pair<D3DRENDERSTATETYPE, DWORD> renderStates[] = {
        {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
        {D3DRS_COLORVERTEX, TRUE},
        {D3DRS_ZENABLE, TRUE},
        {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_ALPHABLENDENABLE, TRUE},
        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
        {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
        {D3DRS_LIGHTING, FALSE},
        {D3DRS_ZWRITEENABLE, TRUE},
        {D3DRS_SPECULARENABLE, FALSE},
        {D3DRS_NORMALIZENORMALS, TRUE},
        {D3DRS_MULTISAMPLEANTIALIAS, TRUE},
        {D3DRS_ALPHATESTENABLE, TRUE},
        {D3DRS_ALPHAREF, 8},
        {D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL},
        {D3DRS_POINTSPRITEENABLE, FALSE},
        {D3DRS_POINTSCALEENABLE, TRUE},
    };
    for (const auto& [state, value] : renderStates) device->SetRenderState(state, value);
    // States the layer has no names for: the diffuse, specular, ambient and emissive material
    // sources (145-148) to the material (0), and POINTSCALE_A, _B, _C (158-160).
    for (DWORD source = 145; source <= 148; ++source)
        device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(source), 0);
    device->SetRenderState(D3DRS_POINTSIZE_MIN, std::bit_cast<DWORD>(0.0f));
    device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(158), std::bit_cast<DWORD>(0.0f));
    device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(159), std::bit_cast<DWORD>(0.0f));
    device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(160), std::bit_cast<DWORD>(1.0f));
    for (DWORD stage = 0; stage < 2; ++stage) {
        device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
        device->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    }
    for (DWORD stage = 0; stage < 3; ++stage) {
        device->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_CURRENT);
        device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_MODULATE);
    }
    for (DWORD sampler = 0; sampler < 2; ++sampler) {
        for (D3DSAMPLERSTATETYPE filter : {D3DSAMP_MIPFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MINFILTER})
            device->SetSamplerState(sampler, filter, D3DTEXF_LINEAR);
        for (D3DSAMPLERSTATETYPE address : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_ADDRESSW})
            device->SetSamplerState(sampler, address, D3DTADDRESS_WRAP);
        device->SetSamplerState(sampler, D3DSAMP_BORDERCOLOR, 0xFFFFFFFF);
    }
    dxlib::Matrix projection;
    dxlib::MatrixPerspectiveFovLH(&projection, 0.5235988f, 4.0f / 3.0f, 0.1f, 150.0f);
    device->SetTransform(D3DTS_PROJECTION, &projection);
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
