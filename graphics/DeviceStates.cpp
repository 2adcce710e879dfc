#include "graphics/DeviceStates.h"

#include <bit>

#include "graphics/Math.h"

namespace dxlib {

namespace {

DeviceStateEntry RenderState(D3DRENDERSTATETYPE state, DWORD value) {
    return {DeviceStateEntry::Render, 0, static_cast<DWORD>(state), value, {}};
}
DeviceStateEntry FloatState(D3DRENDERSTATETYPE state, float value) {
    return RenderState(state, std::bit_cast<DWORD>(value));
}
DeviceStateEntry StageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    return {DeviceStateEntry::Stage, stage, static_cast<DWORD>(type), value, {}};
}
DeviceStateEntry SamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    return {DeviceStateEntry::Sampler, sampler, static_cast<DWORD>(type), value, {}};
}

std::vector<DeviceStateEntry> MakeGameDeviceStates() {
    std::vector<DeviceStateEntry> e = {RenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD),
                                       RenderState(D3DRS_COLORVERTEX, TRUE)};
    for (D3DRENDERSTATETYPE source : {D3DRS_DIFFUSEMATERIALSOURCE, D3DRS_SPECULARMATERIALSOURCE,
                                      D3DRS_AMBIENTMATERIALSOURCE, D3DRS_EMISSIVEMATERIALSOURCE})
        e.push_back(RenderState(source, D3DMCS_MATERIAL));
    for (const DeviceStateEntry& state :
         {RenderState(D3DRS_ZENABLE, D3DZB_TRUE), RenderState(D3DRS_CULLMODE, D3DCULL_CCW),
          RenderState(D3DRS_ALPHABLENDENABLE, TRUE), RenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA),
          RenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), RenderState(D3DRS_LIGHTING, FALSE),
          RenderState(D3DRS_ZWRITEENABLE, TRUE), RenderState(D3DRS_SPECULARENABLE, FALSE),
          RenderState(D3DRS_NORMALIZENORMALS, TRUE), RenderState(D3DRS_MULTISAMPLEANTIALIAS, TRUE),
          RenderState(D3DRS_ALPHATESTENABLE, TRUE), RenderState(D3DRS_ALPHAREF, 8),
          RenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL)})
        e.push_back(state);
    for (DWORD stage = 0; stage < 2; ++stage) {
        e.push_back(StageState(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE));
        e.push_back(StageState(stage, D3DTSS_ALPHAARG2, D3DTA_CURRENT));
        e.push_back(StageState(stage, D3DTSS_ALPHAOP, D3DTOP_MODULATE));
    }
    for (DWORD stage = 0; stage < 3; ++stage) {
        e.push_back(StageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE));
        e.push_back(StageState(stage, D3DTSS_COLORARG2, D3DTA_CURRENT));
        e.push_back(StageState(stage, D3DTSS_COLOROP, D3DTOP_MODULATE));
    }
    for (DWORD sampler = 0; sampler < 2; ++sampler) {
        for (D3DSAMPLERSTATETYPE type : {D3DSAMP_MIPFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MINFILTER})
            e.push_back(SamplerState(sampler, type, D3DTEXF_LINEAR));
        for (D3DSAMPLERSTATETYPE type : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_ADDRESSW})
            e.push_back(SamplerState(sampler, type, D3DTADDRESS_WRAP));
        e.push_back(SamplerState(sampler, D3DSAMP_BORDERCOLOR, 0xFFFFFFFF));
    }
    e.push_back(RenderState(D3DRS_POINTSPRITEENABLE, FALSE));
    e.push_back(RenderState(D3DRS_POINTSCALEENABLE, TRUE));
    e.push_back(FloatState(D3DRS_POINTSIZE_MIN, 0.0f));
    e.push_back(FloatState(D3DRS_POINTSCALE_A, 0.0f));
    e.push_back(FloatState(D3DRS_POINTSCALE_B, 0.0f));
    e.push_back(FloatState(D3DRS_POINTSCALE_C, 1.0f));
    Matrix projection;
    MatrixPerspectiveFovLH(&projection, 0.5235988f, 4.0f / 3.0f, 0.1f, 150.0f);
    e.push_back({DeviceStateEntry::Transform, 0, D3DTS_PROJECTION, 0, projection});
    return e;
}

}  // namespace

const std::vector<DeviceStateEntry>& GameDeviceStates() {
    static const std::vector<DeviceStateEntry> table = MakeGameDeviceStates();
    return table;
}

HRESULT SetGameDeviceStates(IDirect3DDevice9* device) {
    HRESULT first = device->SetVertexShader(nullptr);
    for (const DeviceStateEntry& e : GameDeviceStates()) {
        HRESULT result = D3D_OK;
        switch (e.kind) {
            case DeviceStateEntry::Render:
                result = device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(e.type), e.value);
                break;
            case DeviceStateEntry::Stage:
                result = device->SetTextureStageState(e.index, static_cast<D3DTEXTURESTAGESTATETYPE>(e.type),
                                                      e.value);
                break;
            case DeviceStateEntry::Sampler:
                result = device->SetSamplerState(e.index, static_cast<D3DSAMPLERSTATETYPE>(e.type), e.value);
                break;
            case DeviceStateEntry::Transform:
                result = device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(e.type), &e.matrix);
                break;
        }
        if (first == D3D_OK) first = result;
    }
    return first;
}

}  // namespace dxlib
