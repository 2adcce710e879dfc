#include "platform/d3d9/Driver.h"

namespace d3d9 {

namespace {
// 0 and 1 both mean a single sample.
DWORD Samples(D3DMULTISAMPLE_TYPE type) {
    return type >= D3DMULTISAMPLE_2_SAMPLES ? static_cast<DWORD>(type) : 1;
}
}  // namespace

bool DepthFitsTarget(const D3DSURFACE_DESC& color, const D3DSURFACE_DESC& depth) {
    return depth.Width >= color.Width && depth.Height >= color.Height &&
           Samples(depth.MultiSampleType) == Samples(color.MultiSampleType);
}

D3DCAPS9 ShaderModel3Caps() {
    D3DCAPS9 caps{};
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.MaxTextureWidth = caps.MaxTextureHeight = 4096;
    caps.MaxPointSize = 256.0f;
    caps.MaxPrimitiveCount = 0xFFFFF;
    caps.MaxStreams = kMaxStreams;
    caps.VertexShaderVersion = D3DVS_VERSION(3, 0);
    caps.MaxVertexShaderConst = 256;
    caps.PixelShaderVersion = D3DPS_VERSION(3, 0);
    caps.NumSimultaneousRTs = 1;
    return caps;
}

}  // namespace d3d9
