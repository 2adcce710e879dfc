#include "platform/d3d9/Buffer.h"

#include <mutex>

#include "platform/d3d9/Device.h"

Direct3DBuffer9::Direct3DBuffer9(IDirect3DDevice9* device, D3DPOOL pool, D3DRESOURCETYPE type, UINT size,
                                 DWORD usage)
    : IDirect3DResource9(device, pool, type, true), usage(usage), bytes(size) {}

HRESULT Direct3DBuffer9::Lock(UINT offset, UINT size, void** data, DWORD) {
    std::lock_guard guard(Owner()->Lock());
    if (data == nullptr || locked) return D3DERR_INVALIDCALL;
    if (offset == 0 && size == 0) size = Size();
    if (offset > Size() || size > Size() - offset) return D3DERR_INVALIDCALL;
    locked = true;
    *data = bytes.data() + offset;
    return D3D_OK;
}

HRESULT Direct3DBuffer9::Unlock() {
    std::lock_guard guard(Owner()->Lock());
    if (!locked) return D3DERR_INVALIDCALL;
    locked = false;
    Touch();
    return D3D_OK;
}

IDirect3DVertexBuffer9::IDirect3DVertexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, DWORD fvf,
                                               D3DPOOL pool)
    : Direct3DBuffer9(device, pool, D3DRTYPE_VERTEXBUFFER, length, usage), fvf(fvf) {}

IDirect3DVertexBuffer9* IDirect3DVertexBuffer9::Create(IDirect3DDevice9* device, UINT length, DWORD usage,
                                                       DWORD fvf, D3DPOOL pool) {
    return new IDirect3DVertexBuffer9(device, length, usage, fvf, pool);
}

HRESULT IDirect3DVertexBuffer9::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    *desc = {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage, GetPool(), Size(), fvf};
    return D3D_OK;
}

IDirect3DIndexBuffer9::IDirect3DIndexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage,
                                             D3DFORMAT format, D3DPOOL pool)
    : Direct3DBuffer9(device, pool, D3DRTYPE_INDEXBUFFER, length, usage), format(format) {}

IDirect3DIndexBuffer9* IDirect3DIndexBuffer9::Create(IDirect3DDevice9* device, UINT length, DWORD usage,
                                                     D3DFORMAT format, D3DPOOL pool) {
    return new IDirect3DIndexBuffer9(device, length, usage, format, pool);
}

HRESULT IDirect3DIndexBuffer9::GetDesc(D3DINDEXBUFFER_DESC* desc) {
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    *desc = {format, D3DRTYPE_INDEXBUFFER, usage, GetPool(), Size()};
    return D3D_OK;
}
