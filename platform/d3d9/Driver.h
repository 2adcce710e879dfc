// The seam between the Direct3D 9 stand-in and its back ends (gl, null). The device checks every
// argument and keeps all state; a back end only draws, clears, presents and reads back. Code above
// the layer never sees this header.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/d3d9/D3D9Types.h"

class IDirect3DBaseTexture9;
class IDirect3DDevice9;
class IDirect3DIndexBuffer9;
class IDirect3DResource9;
class IDirect3DSurface9;
class IDirect3DVertexBuffer9;
class IDirect3DVertexDeclaration9;

namespace d3d9 {

constexpr DWORD kMaxTextureStages = 8;

// Everything a draw depends on. Pointers are borrowed: the device holds a reference to each.
struct DeviceState {
    std::array<DWORD, kRenderStateCount> renderStates{};
    std::array<std::array<DWORD, kTextureStageStateCount>, kMaxTextureStages> stageStates{};
    std::array<std::array<DWORD, kSamplerStateCount>, kMaxTextureStages> samplerStates{};
    std::array<IDirect3DBaseTexture9*, kMaxTextureStages> textures{};
    D3DMATRIX world{}, view{}, projection{};
    D3DMATERIAL9 material{};
    D3DVIEWPORT9 viewport{};
    DWORD fvf = 0;
    IDirect3DVertexDeclaration9* declaration = nullptr;
    IDirect3DVertexBuffer9* stream = nullptr;
    UINT streamOffset = 0;
    UINT streamStride = 0;
    IDirect3DIndexBuffer9* indices = nullptr;
    IDirect3DSurface9* renderTarget = nullptr;
    IDirect3DSurface9* depthStencil = nullptr;
};

// One draw, with its vertices and indices already resolved to memory.
struct DrawCall {
    D3DPRIMITIVETYPE type;
    UINT primitiveCount;
    UINT vertexCount;  // vertices in the primitives (non-indexed) or indices (indexed)
    const std::vector<D3DVERTEXELEMENT9>* layout;
    const BYTE* vertices;  // vertex 0 of the draw: indices are relative to it
    UINT stride;
    UINT vertexRange;     // number of vertices readable at `vertices`
    const void* indices;  // null for a non-indexed draw
    D3DFORMAT indexFormat;
    const IDirect3DVertexBuffer9* vertexBuffer;  // the source buffers, or null for user memory;
    const IDirect3DIndexBuffer9* indexBuffer;    // `vertices` and `indices` point into them
};

// The per-device back end. Called with the device's lock held.
class Driver {
public:
    virtual ~Driver() = default;
    // D3D_OK, or D3DERR_DEVICELOST when the device was lost.
    virtual HRESULT Present(HWND window) = 0;
    // After a loss: whether the device can be reset now.
    virtual bool CanReset() = 0;
    // Resizes the back buffer and depth surface (the device has already resized their CPU copies).
    virtual HRESULT Reset(const D3DPRESENT_PARAMETERS& parameters) = 0;
    virtual void Clear(const DeviceState& state, DWORD count, const D3DRECT* rects, DWORD flags,
                       D3DCOLOR color, float z, DWORD stencil) = 0;
    virtual void Draw(const DeviceState& state, const DrawCall& call) = 0;
    // Copies the render target's pixels into `destination`, rows top first, `pitch` bytes apart.
    virtual HRESULT ReadRenderTarget(IDirect3DSurface9* source, BYTE* destination, INT pitch) = 0;
    // The resource is being destroyed (any thread): drop what the back end holds for it.
    virtual void Forget(const IDirect3DResource9* resource) = 0;
};

// Capabilities of a shader model 3.0 adapter, which both back ends report unless told otherwise.
D3DCAPS9 ShaderModel3Caps();

// The back end's view of adapter 0.
class Adapter {
public:
    virtual ~Adapter() = default;
    virtual D3DDISPLAYMODE DisplayMode() = 0;
    // Whether a surface of `format` can use `type` (0 and 1 meaning none).
    virtual bool SupportsMultiSample(D3DFORMAT format, D3DMULTISAMPLE_TYPE type) = 0;
    virtual D3DCAPS9 Caps() = 0;
    // A driver for a new device, or null with the failure code in `result`.
    virtual std::unique_ptr<Driver> CreateDriver(HWND window, DWORD behaviorFlags,
                                                 const D3DPRESENT_PARAMETERS& parameters,
                                                 HRESULT* result) = 0;
};

}  // namespace d3d9
