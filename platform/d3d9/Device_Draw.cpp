// Scenes, clearing, drawing, presenting, device loss and reset, and read-back.
#include <algorithm>
#include <cstring>

#include "platform/d3d9/Device.h"

namespace {
using Guard = std::lock_guard<std::recursive_mutex>;
}  // namespace

UINT VertexCountOf(D3DPRIMITIVETYPE type, UINT count) {
    switch (type) {
        case D3DPT_POINTLIST:
            return count;
        case D3DPT_LINELIST:
            return count * 2;
        case D3DPT_LINESTRIP:
            return count + 1;
        case D3DPT_TRIANGLELIST:
            return count * 3;
        case D3DPT_TRIANGLESTRIP:
        case D3DPT_TRIANGLEFAN:
            return count + 2;
        default:
            return 0;
    }
}

HRESULT IDirect3DDevice9::TestCooperativeLevel() {
    Guard guard(lock);
    if (cooperation == Cooperation::Lost && driver->CanReset()) cooperation = Cooperation::NotReset;
    switch (cooperation) {
        case Cooperation::Ok:
            return D3D_OK;
        case Cooperation::Lost:
            return D3DERR_DEVICELOST;
        default:
            return D3DERR_DEVICENOTRESET;
    }
}

HRESULT IDirect3DDevice9::Reset(D3DPRESENT_PARAMETERS* newParameters) {
    Guard guard(lock);
    if (newParameters == nullptr) return D3DERR_INVALIDCALL;
    if (cooperation == Cooperation::Lost) return D3DERR_DEVICELOST;
    // The device's own bindings go first; what is left in the default pool belongs to the caller,
    // who must have released it (OnLostDevice) before resetting.
    ReleaseBindings();
    if (defaultPoolResources > 0) return D3DERR_INVALIDCALL;
    D3DPRESENT_PARAMETERS next = *newParameters;
    if (next.BackBufferWidth == 0) next.BackBufferWidth = parameters.BackBufferWidth;
    if (next.BackBufferHeight == 0) next.BackBufferHeight = parameters.BackBufferHeight;
    if (next.BackBufferCount == 0) next.BackBufferCount = 1;
    const HRESULT result = driver->Reset(next);
    if (FAILED(result)) {
        cooperation = result == D3DERR_DEVICELOST ? Cooperation::Lost : Cooperation::NotReset;
        return result;
    }
    parameters = next;
    *newParameters = next;
    backBuffer->Resize(next.BackBufferWidth, next.BackBufferHeight, next.BackBufferFormat,
                       next.MultiSampleType);
    state.depthStencil = nullptr;  // was the old automatic surface, after ReleaseBindings
    delete autoDepthStencil;
    autoDepthStencil = nullptr;
    if (next.EnableAutoDepthStencil) {
        D3DSURFACE_DESC depth = backBuffer->Desc();
        depth.Format = next.AutoDepthStencilFormat;
        depth.Usage = D3DUSAGE_DEPTHSTENCIL;
        autoDepthStencil =
            new IDirect3DSurface9(this, IDirect3DSurface9::Kind::DepthStencil, depth, false, nullptr, 0);
    }
    SetDefaultState();
    cooperation = Cooperation::Ok;
    inScene = false;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::Present(const RECT* source, const RECT* destination, HWND window,
                                  const RGNDATA* dirty) {
    Guard guard(lock);
    if (source != nullptr || destination != nullptr || dirty != nullptr) return D3DERR_INVALIDCALL;
    if (cooperation != Cooperation::Ok) return D3DERR_DEVICELOST;
    if (inScene) return D3DERR_INVALIDCALL;
    const HRESULT result = driver->Present(window != nullptr ? window : parameters.hDeviceWindow);
    if (result == D3DERR_DEVICELOST) cooperation = Cooperation::Lost;
    return result;
}

HRESULT IDirect3DDevice9::BeginScene() {
    Guard guard(lock);
    if (inScene) return D3DERR_INVALIDCALL;
    inScene = true;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::EndScene() {
    Guard guard(lock);
    if (!inScene) return D3DERR_INVALIDCALL;
    inScene = false;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                                DWORD stencil) {
    Guard guard(lock);
    if ((count != 0 && rects == nullptr) || flags == 0 ||
        (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0)
        return D3DERR_INVALIDCALL;
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0 && state.depthStencil == nullptr)
        return D3DERR_INVALIDCALL;
    if ((flags & D3DCLEAR_STENCIL) != 0 && state.depthStencil->Desc().Format != D3DFMT_D24S8)
        return D3DERR_INVALIDCALL;
    if (cooperation != Cooperation::Ok) return D3D_OK;  // drawing on a lost device does nothing
    driver->Clear(state, count, rects, flags, color, z, stencil);
    if ((flags & D3DCLEAR_TARGET) != 0) state.renderTarget->MarkChanged();
    return D3D_OK;
}

const std::vector<D3DVERTEXELEMENT9>* IDirect3DDevice9::CurrentLayout() {
    if (state.declaration != nullptr) return &state.declaration->Elements();
    if (state.fvf != layoutFvf || fvfLayout.empty()) {
        fvfLayout = DeclarationFromFvf(state.fvf);
        layoutFvf = state.fvf;
    }
    return fvfLayout.empty() ? nullptr : &fvfLayout;
}

namespace {
// Every index must address a vertex that the call made readable.
bool IndicesInRange(const void* indices, D3DFORMAT format, UINT count, UINT vertexRange) {
    if (format == D3DFMT_INDEX16) {
        const auto* list = static_cast<const WORD*>(indices);
        return std::all_of(list, list + count, [vertexRange](WORD i) { return i < vertexRange; });
    }
    const auto* list = static_cast<const DWORD*>(indices);
    return std::all_of(list, list + count, [vertexRange](DWORD i) { return i < vertexRange; });
}
}  // namespace

HRESULT IDirect3DDevice9::DrawResolved(D3DPRIMITIVETYPE type, UINT primitiveCount, const BYTE* vertices,
                                       UINT stride, UINT vertexRange, const void* indices,
                                       D3DFORMAT indexFormat, const IDirect3DVertexBuffer9* vertexBuffer,
                                       const IDirect3DIndexBuffer9* indexBuffer) {
    const std::vector<D3DVERTEXELEMENT9>* layout = CurrentLayout();
    if (layout == nullptr || stride == 0) return D3DERR_INVALIDCALL;
    const UINT count = VertexCountOf(type, primitiveCount);
    if (indices != nullptr && !IndicesInRange(indices, indexFormat, count, vertexRange))
        return D3DERR_INVALIDCALL;
    if (cooperation != Cooperation::Ok || primitiveCount == 0) return D3D_OK;
    d3d9::DrawCall call{type,        primitiveCount, count,       layout,       vertices,   stride,
                        vertexRange, indices,        indexFormat, vertexBuffer, indexBuffer};
    driver->Draw(state, call);
    state.renderTarget->MarkChanged();
    return D3D_OK;
}

HRESULT IDirect3DDevice9::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    Guard guard(lock);
    const UINT count = VertexCountOf(type, primitiveCount);
    if (!inScene || count == 0 || state.stream == nullptr) return D3DERR_INVALIDCALL;
    const IDirect3DVertexBuffer9& data = *state.stream;
    const UINT stride = state.streamStride;
    const unsigned long long end =
        state.streamOffset + (static_cast<unsigned long long>(startVertex) + count) * stride;
    if (end > data.Size()) return D3DERR_INVALIDCALL;
    return DrawResolved(type, primitiveCount, data.Data() + state.streamOffset + startVertex * stride, stride,
                        count, nullptr, D3DFMT_UNKNOWN, state.stream, nullptr);
}

HRESULT IDirect3DDevice9::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex,
                                               UINT numVertices, UINT startIndex, UINT primitiveCount) {
    Guard guard(lock);
    const UINT count = VertexCountOf(type, primitiveCount);
    if (!inScene || count == 0 || state.stream == nullptr || state.indices == nullptr ||
        state.streamStride == 0)
        return D3DERR_INVALIDCALL;
    const IDirect3DIndexBuffer9& indexData = *state.indices;
    const UINT indexSize = state.indices->Format() == D3DFMT_INDEX16 ? 2 : 4;
    if ((static_cast<unsigned long long>(startIndex) + count) * indexSize > indexData.Size())
        return D3DERR_INVALIDCALL;
    const IDirect3DVertexBuffer9& vertexData = *state.stream;
    const long long first =
        static_cast<long long>(state.streamOffset) + static_cast<long long>(baseVertex) * state.streamStride;
    if (first < 0 || first > vertexData.Size()) return D3DERR_INVALIDCALL;
    const UINT available = static_cast<UINT>((vertexData.Size() - first) / state.streamStride);
    const UINT range =
        std::min<unsigned long long>(available, static_cast<unsigned long long>(minIndex) + numVertices);
    return DrawResolved(type, primitiveCount, vertexData.Data() + first, state.streamStride, range,
                        indexData.Data() + startIndex * indexSize, state.indices->Format(), state.stream,
                        state.indices);
}

HRESULT IDirect3DDevice9::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                                          UINT stride) {
    Guard guard(lock);
    const UINT count = VertexCountOf(type, primitiveCount);
    if (!inScene || count == 0 || vertices == nullptr) return D3DERR_INVALIDCALL;
    // As on the platform, a draw from user memory unbinds stream 0.
    Rebind<IDirect3DVertexBuffer9>(state.stream, nullptr);
    state.streamOffset = state.streamStride = 0;
    return DrawResolved(type, primitiveCount, static_cast<const BYTE*>(vertices), stride, count, nullptr,
                        D3DFMT_UNKNOWN, nullptr, nullptr);
}

HRESULT IDirect3DDevice9::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices,
                                                 UINT primitiveCount, const void* indices,
                                                 D3DFORMAT indexFormat, const void* vertices, UINT stride) {
    Guard guard(lock);
    const UINT count = VertexCountOf(type, primitiveCount);
    if (!inScene || count == 0 || vertices == nullptr || indices == nullptr ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    Rebind<IDirect3DVertexBuffer9>(state.stream, nullptr);
    Rebind<IDirect3DIndexBuffer9>(state.indices, nullptr);
    state.streamOffset = state.streamStride = 0;
    return DrawResolved(type, primitiveCount, static_cast<const BYTE*>(vertices), stride,
                        minIndex + numVertices, indices, indexFormat, nullptr, nullptr);
}

HRESULT IDirect3DDevice9::GetRenderTargetData(IDirect3DSurface9* renderTarget,
                                              IDirect3DSurface9* destination) {
    Guard guard(lock);
    if (renderTarget == nullptr || destination == nullptr || !renderTarget->IsRenderTarget() ||
        destination->GetKind() != IDirect3DSurface9::Kind::OffscreenPlain ||
        destination->GetPool() != D3DPOOL_SYSTEMMEM)
        return D3DERR_INVALIDCALL;
    const D3DSURFACE_DESC& from = renderTarget->Desc();
    const D3DSURFACE_DESC& to = destination->Desc();
    if (from.Width != to.Width || from.Height != to.Height || from.Format != to.Format)
        return D3DERR_INVALIDCALL;
    if (cooperation != Cooperation::Ok) return D3DERR_DEVICELOST;
    const HRESULT result = driver->ReadRenderTarget(renderTarget, destination->Bits(), destination->Pitch());
    destination->MarkChanged();
    return result;
}
