// The device-state tables that frame tests draw with.
#include <bit>
#include <cmath>

#include "platform/d3d9/testing/FrameTest.h"

namespace d3d9test {

namespace {

// Render entries carry index 0 and an empty matrix. Only Transform entries read the matrix, in
// ApplyStates.
StateEntry RenderState(D3DRENDERSTATETYPE state, DWORD value) {
    return {StateEntry::Render, 0, static_cast<DWORD>(state), value, {}};
}
// Float render states pass the float's bit pattern unchanged, as SetRenderState takes them. For
// example, 1.0f becomes 0x3F800000.
StateEntry FloatState(D3DRENDERSTATETYPE state, float value) {
    return RenderState(state, std::bit_cast<DWORD>(value));
}
// Here the index is the texture stage that ApplyStates passes to SetTextureStageState.
StateEntry StageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    return {StateEntry::Stage, stage, static_cast<DWORD>(type), value, {}};
}
// Here the index is the sampler number that ApplyStates passes to SetSamplerState.
StateEntry SamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    return {StateEntry::Sampler, sampler, static_cast<DWORD>(type), value, {}};
}

// Left-handed perspective with a vertical field of view, as D3DXMatrixPerspectiveFovLH makes it.
D3DMATRIX PerspectiveFovLH(float fovY, float aspect, float zn, float zf) {
    // fovY is in radians. With 0.5235988 (30 degrees), yScale = 1/tan(15°) ≈ 3.732; with aspect
    // 4/3, xScale ≈ 2.799.
    const float yScale = 1.0f / std::tan(fovY / 2.0f);
    const float xScale = yScale / aspect;
    // q maps view z = zn to depth 0 and z = zf to depth 1. With zn 0.1 and zf 150, q ≈ 1.000667
    // and -zn*q ≈ -0.1000667.
    const float q = zf / (zf - zn);
    // Row-major D3DMATRIX: the 1 in the third row's last column copies view z into w for the
    // perspective divide.
    return {{{xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, -zn * q, 0}}};
}

// Entries are applied in the order they are listed here, so a later entry for the same state would
// override an earlier one.
StateTable MakeGameStates() {
    StateTable table{"game", {}};
    auto& e = table.entries;
    e = {RenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD),
         RenderState(D3DRS_COLORVERTEX, TRUE),
         RenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL),
         RenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL),
         RenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL),
         RenderState(D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL),
         RenderState(D3DRS_ZENABLE, D3DZB_TRUE),
         RenderState(D3DRS_CULLMODE, D3DCULL_CCW),
         RenderState(D3DRS_ALPHABLENDENABLE, TRUE),
         RenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA),
         RenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA),
         RenderState(D3DRS_LIGHTING, FALSE),
         RenderState(D3DRS_ZWRITEENABLE, TRUE),
         RenderState(D3DRS_SPECULARENABLE, FALSE),
         RenderState(D3DRS_NORMALIZENORMALS, TRUE),
         RenderState(D3DRS_MULTISAMPLEANTIALIAS, TRUE),
         RenderState(D3DRS_ALPHATESTENABLE, TRUE),
         RenderState(D3DRS_ALPHAREF, 8),
         RenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL)};
    // Alpha operations are set for stages 0 and 1 only, colour operations for stages 0 to 2; stage
    // 2's alpha keeps the device's value.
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
    // Both samplers get linear filtering, including between mip levels, wrap addressing on all
    // three axes, and an opaque white border.
    for (DWORD sampler = 0; sampler < 2; ++sampler) {
        for (auto type : {D3DSAMP_MIPFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MINFILTER})
            e.push_back(SamplerState(sampler, type, D3DTEXF_LINEAR));
        for (auto type : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_ADDRESSW})
            e.push_back(SamplerState(sampler, type, D3DTADDRESS_WRAP));
        e.push_back(SamplerState(sampler, D3DSAMP_BORDERCOLOR, 0xFFFFFFFF));
    }
    e.push_back(RenderState(D3DRS_POINTSPRITEENABLE, FALSE));
    e.push_back(RenderState(D3DRS_POINTSCALEENABLE, TRUE));
    e.push_back(FloatState(D3DRS_POINTSIZE_MIN, 0.0f));
    e.push_back(FloatState(D3DRS_POINTSCALE_A, 0.0f));
    e.push_back(FloatState(D3DRS_POINTSCALE_B, 0.0f));
    e.push_back(FloatState(D3DRS_POINTSCALE_C, 1.0f));
    // The type field holds the transform to set, and the matrix is a 30-degree, 4:3 projection
    // from 0.1 to 150.
    e.push_back({StateEntry::Transform, 0, D3DTS_PROJECTION, 0,
                 PerspectiveFovLH(0.5235988f, 4.0f / 3.0f, 0.1f, 150.0f)});
    return table;
}

}  // namespace

// Built on first use and shared afterwards. Function-local static initialisation runs only once
// even with several threads, and every call answers the same table.
const StateTable& GameStates() {
    static const StateTable table = MakeGameStates();
    return table;
}

// The same two states that ApplyUnlitStates sets, in table form and under the name "unlit" for
// messages.
const StateTable& UnlitStates() {
    static const StateTable table{
        "unlit", {RenderState(D3DRS_LIGHTING, FALSE), RenderState(D3DRS_CULLMODE, D3DCULL_NONE)}};
    return table;
}

// The vertex shader is cleared before any entry is applied. Each failing entry is a non-fatal
// failure naming the table and the numeric state type, and the loop goes on so that every bad
// entry is reported.
void ApplyStates(IDirect3DDevice9* device, const StateTable& table) {
    device->SetVertexShader(nullptr);
    for (const StateEntry& e : table.entries) {
        HRESULT result = D3D_OK;
        switch (e.kind) {
            case StateEntry::Render:
                result = device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(e.type), e.value);
                break;
            case StateEntry::Stage:
                result = device->SetTextureStageState(e.index, static_cast<D3DTEXTURESTAGESTATETYPE>(e.type),
                                                      e.value);
                break;
            case StateEntry::Sampler:
                result = device->SetSamplerState(e.index, static_cast<D3DSAMPLERSTATETYPE>(e.type), e.value);
                break;
            case StateEntry::Transform:
                result = device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(e.type), &e.matrix);
                break;
        }
        EXPECT_EQ(D3D_OK, result) << "state table " << table.name << ", state " << e.type;
    }
}

}  // namespace d3d9test
