// The seam between the Direct3D 9 stand-in and its back ends (gl, null). The device checks every
// argument and keeps all state; a back end only draws, clears, presents and reads back. Code above
// the layer never sees this header.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/d3d9/D3D9Types.h"
#include "platform/d3d9/DeviceState.h"
#include "platform/d3d9/Program.h"

class IDirect3DDevice9;
class IDirect3DResource9;

namespace d3d9 {

// The vertices of one stream of a draw, resolved to memory.
struct DrawStream {
    const BYTE* vertices = nullptr;  // vertex 0 of the draw: indices are relative to it
    UINT stride = 0;
    UINT vertexRange = 0;                            // number of vertices readable at `vertices`
    const IDirect3DVertexBuffer9* buffer = nullptr;  // the source buffer, or null for user memory
};

// One draw, with its vertices and indices already resolved to memory.
struct DrawCall {
    D3DPRIMITIVETYPE type;
    UINT primitiveCount;
    UINT vertexCount;  // vertices in the primitives (non-indexed) or indices (indexed)
    const std::vector<D3DVERTEXELEMENT9>* layout;
    std::array<DrawStream, kMaxStreams> streams;  // those the layout does not use are empty
    const void* indices;                          // null for a non-indexed draw
    D3DFORMAT indexFormat;
    const IDirect3DIndexBuffer9* indexBuffer;  // the source buffer, or null for user memory
};

// Whether a depth surface can serve a colour target: at least its size, the same samples.
bool DepthFitsTarget(const D3DSURFACE_DESC& color, const D3DSURFACE_DESC& depth);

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
    // D3D_OK, or D3DERR_INVALIDCALL when the target cannot be drawn into (nothing is drawn) or
    // the state's program failed to build.
    virtual HRESULT Clear(const DeviceState& state, DWORD count, const D3DRECT* rects, DWORD flags,
                          D3DCOLOR color, float z, DWORD stencil) = 0;
    virtual HRESULT Draw(const DeviceState& state, const DrawCall& call) = 0;
    // Copies the render target's pixels into `destination`, rows top first, `pitch` bytes apart.
    virtual HRESULT ReadRenderTarget(IDirect3DSurface9* source, BYTE* destination, INT pitch) = 0;
    // The resource's last reference is gone (any thread). It is still whole, and destroyed as soon
    // as this returns: drop everything the back end keeps of it, and never reach it again.
    virtual void Forget(const IDirect3DResource9* resource) = 0;
    // The CPU copy of a texture or buffer changed (any thread): it waits for an upload.
    virtual void Changed(IDirect3DResource9* resource) = 0;
    // Uploads waiting textures and buffers that are not locked and builds waiting programs, up to
    // about `byteBudget` bytes (at least one item); returns how many items still wait, locked ones
    // not counted.
    virtual UINT UploadPending(UINT byteBudget) = 0;

    // Programs (see Program.h). Any thread: the back end only keeps the source until it draws.
    virtual void CreateProgram(ProgramHandle program, const ProgramSource& source) = 0;
    virtual void ForgetProgram(ProgramHandle program) = 0;
    virtual ProgramStatus QueryProgram(ProgramHandle program, std::string* log) = 0;

    // Whether loaded textures need their pixels: not on a back end that draws nothing and is never
    // read back, where a texture needs only its size and format, and its levels take memory only
    // once locked.
    virtual bool KeepsTexturePixels() const { return true; }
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

// Makes the adapter that draws on the window system (gl/), or returns null when it cannot start.
// Filled as the program starts by the display back ends it links (platform/display); empty in a
// program that draws nothing, which then fails to create one as a machine without OpenGL does.
inline std::shared_ptr<Adapter> (*displayAdapter)() = nullptr;

}  // namespace d3d9
