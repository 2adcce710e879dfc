// The device state that the layer's own frame tests draw with.
#include "platform/d3d9/testing/FrameTest.h"

namespace d3d9test {

void ApplyUnlitStates(IDirect3DDevice9* device) {
    EXPECT_EQ(D3D_OK, device->SetVertexShader(nullptr));
    EXPECT_EQ(D3D_OK, device->SetRenderState(D3DRS_LIGHTING, FALSE));
    EXPECT_EQ(D3D_OK, device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE));
}

}  // namespace d3d9test
