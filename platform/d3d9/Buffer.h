// Vertex and index buffers. Their contents live in memory; back ends read them at draw time.
// Lock and Unlock take the device's lock and may be called from any thread.
#pragma once

#include <vector>

#include "platform/d3d9/Resource.h"

// What vertex and index buffers share: bytes, lock state and bounds checks (layer-internal base).
class Direct3DBuffer9 : public IDirect3DResource9 {
public:
    // offset and size 0 lock the whole buffer. A range past the end or a second lock is refused
    // with D3DERR_INVALIDCALL.
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();

    // Layer-internal.
    const BYTE* Data() const { return bytes.data(); }
    UINT Size() const { return static_cast<UINT>(bytes.size()); }
    // Between Lock and Unlock, while the caller may be writing the bytes. Device lock held.
    bool Locked() const { return locked; }

protected:
    Direct3DBuffer9(IDirect3DDevice9* device, D3DPOOL pool, D3DRESOURCETYPE type, UINT size, DWORD usage);
    DWORD usage;

private:
    std::vector<BYTE> bytes;
    bool locked = false;
};

class IDirect3DVertexBuffer9 : public Direct3DBuffer9 {
public:
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc);

    static IDirect3DVertexBuffer9* Create(IDirect3DDevice9* device, UINT length, DWORD usage, DWORD fvf,
                                          D3DPOOL pool);

private:
    IDirect3DVertexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    DWORD fvf;
};

class IDirect3DIndexBuffer9 : public Direct3DBuffer9 {
public:
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc);

    // Layer-internal.
    D3DFORMAT Format() const { return format; }
    static IDirect3DIndexBuffer9* Create(IDirect3DDevice9* device, UINT length, DWORD usage, D3DFORMAT format,
                                         D3DPOOL pool);

private:
    IDirect3DIndexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    D3DFORMAT format;
};
