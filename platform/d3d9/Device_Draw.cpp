// Scenes, clearing, drawing, presenting, device loss and reset, and read-back.
#include <algorithm>
#include <cstring>

#include "platform/d3d9/Device.h"
#include "platform/d3d9/Driver.h"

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
    // The automatic depth surface is replaced below: a caller must not hold it.
    if (autoDepthStencil != nullptr && autoDepthStencil->HeldByCallers() > 0) return D3DERR_INVALIDCALL;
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
    const HRESULT result = driver->Clear(state, count, rects, flags, color, z, stencil);
    if (SUCCEEDED(result) && (flags & D3DCLEAR_TARGET) != 0) state.renderTarget->MarkChanged();
    return result;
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

// The streams a layout reads, as a bit set.
unsigned UsedStreams(const std::vector<D3DVERTEXELEMENT9>& layout) {
    unsigned used = 0;
    for (const D3DVERTEXELEMENT9& e : layout) used |= 1u << e.Stream;
    return used;
}
}  // namespace

HRESULT IDirect3DDevice9::DrawResolved(D3DPRIMITIVETYPE type, UINT primitiveCount,
                                       const std::array<d3d9::DrawStream, d3d9::kMaxStreams>& streams,
                                       const void* indices, D3DFORMAT indexFormat,
                                       const IDirect3DIndexBuffer9* indexBuffer) {
    const std::vector<D3DVERTEXELEMENT9>* layout = CurrentLayout();
    if (layout == nullptr) return D3DERR_INVALIDCALL;
    const unsigned used = UsedStreams(*layout);
    UINT vertexRange = ~0u;
    for (UINT i = 0; i < d3d9::kMaxStreams; ++i) {
        if ((used & (1u << i)) == 0) continue;
        if (streams[i].vertices == nullptr || streams[i].stride == 0) return D3DERR_INVALIDCALL;
        vertexRange = std::min(vertexRange, streams[i].vertexRange);
    }
    const UINT count = VertexCountOf(type, primitiveCount);
    if (indices != nullptr && !IndicesInRange(indices, indexFormat, count, vertexRange))
        return D3DERR_INVALIDCALL;
    if (cooperation != Cooperation::Ok || primitiveCount == 0) return D3D_OK;
    d3d9::DrawCall call{type, primitiveCount, count, layout, {}, indices, indexFormat, indexBuffer};
    for (UINT i = 0; i < d3d9::kMaxStreams; ++i)
        if ((used & (1u << i)) != 0) call.streams[i] = streams[i];
    const HRESULT result = driver->Draw(state, call);
    if (SUCCEEDED(result)) state.renderTarget->MarkChanged();
    return result;
}

bool IDirect3DDevice9::ResolveStream(UINT index, long long firstVertex, UINT vertexCount,
                                     d3d9::DrawStream* out) const {
    const d3d9::StreamSource& source = state.streams[index];
    if (source.buffer == nullptr || source.stride == 0) return false;
    const long long first = static_cast<long long>(source.offset) + firstVertex * source.stride;
    const long long size = source.buffer->Size();
    if (first < 0 || first > size) return false;
    const auto available = static_cast<unsigned long long>((size - first) / source.stride);
    *out = {source.buffer->Data() + first, source.stride,
            static_cast<UINT>(std::min<unsigned long long>(available, vertexCount)), source.buffer};
    return true;
}

HRESULT IDirect3DDevice9::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    Guard guard(lock);
    const UINT count = VertexCountOf(type, primitiveCount);
    const std::vector<D3DVERTEXELEMENT9>* layout = CurrentLayout();
    if (!inScene || count == 0 || layout == nullptr) return D3DERR_INVALIDCALL;
    const unsigned used = UsedStreams(*layout);
    std::array<d3d9::DrawStream, d3d9::kMaxStreams> streams{};
    for (UINT i = 0; i < d3d9::kMaxStreams; ++i) {
        if ((used & (1u << i)) == 0) continue;
        // Every vertex of the draw must lie inside every stream it reads.
        if (!ResolveStream(i, startVertex, count, &streams[i]) || streams[i].vertexRange < count)
            return D3DERR_INVALIDCALL;
    }
    return DrawResolved(type, primitiveCount, streams, nullptr, D3DFMT_UNKNOWN, nullptr);
}

HRESULT IDirect3DDevice9::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex,
                                               UINT numVertices, UINT startIndex, UINT primitiveCount) {
    Guard guard(lock);
    const UINT count = VertexCountOf(type, primitiveCount);
    const std::vector<D3DVERTEXELEMENT9>* layout = CurrentLayout();
    if (!inScene || count == 0 || layout == nullptr || state.indices == nullptr) return D3DERR_INVALIDCALL;
    const IDirect3DIndexBuffer9& indexData = *state.indices;
    const UINT indexSize = state.indices->Format() == D3DFMT_INDEX16 ? 2 : 4;
    if ((static_cast<unsigned long long>(startIndex) + count) * indexSize > indexData.Size())
        return D3DERR_INVALIDCALL;
    const unsigned used = UsedStreams(*layout);
    const UINT wanted = static_cast<UINT>(
        std::min<unsigned long long>(~0u, static_cast<unsigned long long>(minIndex) + numVertices));
    std::array<d3d9::DrawStream, d3d9::kMaxStreams> streams{};
    for (UINT i = 0; i < d3d9::kMaxStreams; ++i)
        if ((used & (1u << i)) != 0 && !ResolveStream(i, baseVertex, wanted, &streams[i]))
            return D3DERR_INVALIDCALL;
    return DrawResolved(type, primitiveCount, streams, indexData.Data() + startIndex * indexSize,
                        state.indices->Format(), state.indices);
}

HRESULT IDirect3DDevice9::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                                          UINT stride) {
    Guard guard(lock);
    const UINT count = VertexCountOf(type, primitiveCount);
    if (!inScene || count == 0 || vertices == nullptr) return D3DERR_INVALIDCALL;
    // As on the platform, a draw from user memory unbinds stream 0.
    Rebind<IDirect3DVertexBuffer9>(state.streams[0].buffer, nullptr);
    state.streams[0].offset = state.streams[0].stride = 0;
    std::array<d3d9::DrawStream, d3d9::kMaxStreams> streams{};
    streams[0] = {static_cast<const BYTE*>(vertices), stride, count, nullptr};
    return DrawResolved(type, primitiveCount, streams, nullptr, D3DFMT_UNKNOWN, nullptr);
}

HRESULT IDirect3DDevice9::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices,
                                                 UINT primitiveCount, const void* indices,
                                                 D3DFORMAT indexFormat, const void* vertices, UINT stride) {
    Guard guard(lock);
    const UINT count = VertexCountOf(type, primitiveCount);
    if (!inScene || count == 0 || vertices == nullptr || indices == nullptr ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    Rebind<IDirect3DVertexBuffer9>(state.streams[0].buffer, nullptr);
    Rebind<IDirect3DIndexBuffer9>(state.indices, nullptr);
    state.streams[0].offset = state.streams[0].stride = 0;
    std::array<d3d9::DrawStream, d3d9::kMaxStreams> streams{};
    streams[0] = {static_cast<const BYTE*>(vertices), stride, minIndex + numVertices, nullptr};
    return DrawResolved(type, primitiveCount, streams, indices, indexFormat, nullptr);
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

UINT IDirect3DDevice9::UploadPendingResources(UINT byteBudget) {
    Guard guard(lock);
    return driver->UploadPending(byteBudget);
}
