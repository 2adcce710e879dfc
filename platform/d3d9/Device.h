// IDirect3DDevice9 and IDirect3DSwapChain9.
//
// Every call takes the device's one recursive lock (the platform's multithreaded device), so
// resources may be created and released on a loading thread while another thread draws. The calls
// that reach the back end (Clear, Draw*, Present, Reset, GetRenderTargetData, and the Release that
// destroys the device) must come from the thread that created the device.
//
// Device loss: when Present reports D3DERR_DEVICELOST, TestCooperativeLevel answers
// D3DERR_DEVICELOST until the device can be reset, then D3DERR_DEVICENOTRESET; Reset then succeeds
// only when no default-pool resource is left and no caller holds the automatic depth surface
// (D3DERR_INVALIDCALL otherwise).
//
// A draw or clear into a target the back end cannot draw into, or with an effect program that
// failed to build, answers D3DERR_INVALIDCALL and draws nothing. A depth surface smaller than the
// render target or of another sample count is left out of the draw (the target is drawn without
// depth), as the multisampled automatic depth surface with a plain render-target texture.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_set>

#include "platform/d3d9/Buffer.h"
#include "platform/d3d9/DeviceState.h"
#include "platform/d3d9/Resource.h"
#include "platform/d3d9/VertexDeclaration.h"
#include "platform/win32/Unknown.h"

class IDirect3D9;
class IDirect3DDevice9;

namespace d3d9 {
class Driver;
struct DeviceAccess;
struct DrawStream;
}  // namespace d3d9

// Only a null shader is accepted: programs come from the effect layer.
struct IDirect3DVertexShader9;
struct IDirect3DPixelShader9;

class IDirect3DSwapChain9 : public IUnknown {
public:
    explicit IDirect3DSwapChain9(IDirect3DDevice9* device) : device(device) {}
    // Counted on the device, as the implicit swap chain is.
    ULONG AddRef() override;
    ULONG Release() override;
    // Rectangles, region and flags must be null / 0 (the only use); `window` may be null.
    HRESULT Present(const RECT* source, const RECT* destination, HWND window, const RGNDATA* dirty,
                    DWORD flags);
    HRESULT GetPresentParameters(D3DPRESENT_PARAMETERS* parameters);
    HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface);
    HRESULT GetDevice(IDirect3DDevice9** out);

private:
    IDirect3DDevice9* device;
};

class IDirect3DDevice9 : public IUnknown {
public:
    HRESULT TestCooperativeLevel();
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters);
    HRESULT Present(const RECT* source, const RECT* destination, HWND window, const RGNDATA* dirty);
    HRESULT GetDirect3D(IDirect3D9** d3d);
    HRESULT GetDeviceCaps(D3DCAPS9* caps);
    HRESULT GetSwapChain(UINT index, IDirect3DSwapChain9** swapChain);
    HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface);

    HRESULT BeginScene();
    HRESULT EndScene();
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil);

    HRESULT SetViewport(const D3DVIEWPORT9* viewport);
    HRESULT GetViewport(D3DVIEWPORT9* viewport);
    // The rectangle within render target 0 that draws and clears keep to while
    // D3DRS_SCISSORTESTENABLE is set; it must lie within the target (an empty one keeps nothing).
    HRESULT SetScissorRect(const RECT* rect);
    HRESULT GetScissorRect(RECT* rect);
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix);
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix);
    HRESULT SetMaterial(const D3DMATERIAL9* material);
    HRESULT GetMaterial(D3DMATERIAL9* material);
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value);
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value);
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value);
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture);
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture);

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* shared);
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer9** buffer, HANDLE* shared);
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** buffer, HANDLE* shared);
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                      D3DMULTISAMPLE_TYPE multiSample, DWORD quality, BOOL discard,
                                      IDirect3DSurface9** surface, HANDLE* shared);
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, HANDLE* shared);
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                    IDirect3DVertexDeclaration9** declaration);

    // Setting render target 0 also sets the viewport and the scissor rectangle to its whole size, as
    // the platform does.
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface);
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface);
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface);
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface);
    // Copies a render target into a system-memory surface of the same size and format.
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination);

    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration);
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration);
    HRESULT SetFVF(DWORD fvf);
    HRESULT GetFVF(DWORD* fvf);
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader);
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader);
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride);
    HRESULT SetIndices(IDirect3DIndexBuffer9* indices);

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount);
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT numVertices,
                                 UINT startIndex, UINT primitiveCount);
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride);
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices,
                                   UINT primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                   const void* vertices, UINT stride);

    // Not a platform call: uploads textures and buffers made or changed since they were last
    // drawn, and builds waiting effect programs, up to about `byteBudget` bytes (at least one
    // item), so that a loading scene can spread the work over its frames instead of the first
    // frame that draws them. Drawing thread. A texture or buffer that is locked (another thread may
    // be filling it) waits for a step after its unlock. Returns how many items still wait, locked ones
    // not counted (0: a step with an unlimited budget would upload nothing).
    UINT UploadPendingResources(UINT byteBudget);

    // Layer-internal.
    static IDirect3DDevice9* Create(IDirect3D9* d3d, std::unique_ptr<d3d9::Driver> driver,
                                    const D3DPRESENT_PARAMETERS& parameters, DWORD behaviorFlags);
    std::recursive_mutex& Lock() { return lock; }
    DWORD BehaviorFlags() const { return behaviorFlags; }
    IDirect3DSurface9* BackBuffer() const { return backBuffer; }
    void CountDefaultPool(int change) { defaultPoolResources += change; }
    int DefaultPoolResources() const { return defaultPoolResources; }

private:
    friend class IDirect3DSwapChain9;
    friend struct d3d9::DeviceAccess;
    enum class Cooperation { Ok, Lost, NotReset };

    IDirect3DDevice9(IDirect3D9* d3d, std::unique_ptr<d3d9::Driver> driver,
                     const D3DPRESENT_PARAMETERS& parameters, DWORD behaviorFlags);
    ~IDirect3DDevice9() override;
    void SetDefaultState();
    void ReleaseBindings();
    // Points `slot` at `value`, holding a reference to it instead of the old one.
    template <class T>
    static void Rebind(T*& slot, T* value) {
        if (value != nullptr) value->AddRef();
        T* old = slot;
        slot = value;
        if (old != nullptr) old->Release();
    }
    HRESULT DrawResolved(D3DPRIMITIVETYPE type, UINT primitiveCount,
                         const std::array<d3d9::DrawStream, d3d9::kMaxStreams>& streams, const void* indices,
                         D3DFORMAT indexFormat, const IDirect3DIndexBuffer9* indexBuffer);
    const std::vector<D3DVERTEXELEMENT9>* CurrentLayout();
    // Stream `index` of a buffer draw from `firstVertex` on; false when the layout reads past the
    // buffer's end or the stream is missing.
    bool ResolveStream(UINT index, long long firstVertex, UINT vertexCount, d3d9::DrawStream* out) const;

    std::recursive_mutex lock;
    IDirect3D9* d3d;
    std::unique_ptr<d3d9::Driver> driver;
    D3DPRESENT_PARAMETERS parameters;
    DWORD behaviorFlags;
    d3d9::DeviceState state;
    IDirect3DSurface9* backBuffer = nullptr;        // owned
    IDirect3DSurface9* autoDepthStencil = nullptr;  // owned, null without one
    IDirect3DSwapChain9 swapChain;
    Cooperation cooperation = Cooperation::Ok;
    bool inScene = false;
    int defaultPoolResources = 0;
    DWORD layoutFvf = 0;
    std::vector<D3DVERTEXELEMENT9> fvfLayout;
    d3d9::ProgramHandle nextProgram = 1;
    std::unordered_set<d3d9::ProgramHandle> programs;
};

// Number of vertices (or indices) that `primitiveCount` primitives of `type` use.
UINT VertexCountOf(D3DPRIMITIVETYPE type, UINT primitiveCount);
