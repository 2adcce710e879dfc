// The state a draw depends on, as the device keeps it and hands it to its back end.
// Layer-internal: code above the layer never sees it.
#pragma once

#include <array>
#include <memory>

#include "platform/d3d9/D3D9Types.h"
#include "platform/d3d9/Program.h"

class IDirect3DBaseTexture9;
class IDirect3DIndexBuffer9;
class IDirect3DSurface9;
class IDirect3DVertexBuffer9;
class IDirect3DVertexDeclaration9;

namespace d3d9 {

constexpr DWORD kMaxTextureStages = 8;
constexpr UINT kMaxStreams = 2;

struct StreamSource {
    IDirect3DVertexBuffer9* buffer = nullptr;
    UINT offset = 0;
    UINT stride = 0;
};

// Everything a draw depends on. Pointers are borrowed: the device holds a reference to each.
struct DeviceState {
    std::array<DWORD, kRenderStateCount> renderStates{};
    std::array<std::array<DWORD, kTextureStageStateCount>, kMaxTextureStages> stageStates{};
    std::array<std::array<DWORD, kSamplerStateCount>, kMaxTextureStages> samplerStates{};
    std::array<IDirect3DBaseTexture9*, kMaxTextureStages> textures{};
    D3DMATRIX world{}, view{}, projection{};
    D3DMATERIAL9 material{};
    D3DVIEWPORT9 viewport{};
    RECT scissor{};  // used while D3DRS_SCISSORTESTENABLE is set
    DWORD fvf = 0;
    IDirect3DVertexDeclaration9* declaration = nullptr;
    std::array<StreamSource, kMaxStreams> streams{};
    IDirect3DIndexBuffer9* indices = nullptr;
    IDirect3DSurface9* renderTarget = nullptr;
    IDirect3DSurface9* depthStencil = nullptr;
    // The effect program of the pass being drawn (kNoProgram: the fixed pipeline) and the
    // constants its effect committed last.
    ProgramHandle program = kNoProgram;
    std::shared_ptr<const ProgramConstants> constants;
};

}  // namespace d3d9
