// Vertex and index buffers. Their contents live in memory; back ends read them at draw time.
// Lock and Unlock take the device's lock and may be called from any thread.
#pragma once

#include <vector>

#include "platform/d3d9/Resource.h"

// The part shared by vertex and index buffers: bytes, lock state and bounds checks.
class BufferStorage {
public:
    explicit BufferStorage(UINT size) : bytes(size) {}
    // offset and size 0 lock the whole buffer. A range past the end or a second lock is refused.
    HRESULT Lock(UINT offset, UINT size, void** data);
    HRESULT Unlock();
    const BYTE* Data() const { return bytes.data(); }
    UINT Size() const { return static_cast<UINT>(bytes.size()); }

private:
    std::vector<BYTE> bytes;
    bool locked = false;
};

class IDirect3DVertexBuffer9 : public IDirect3DResource9 {
public:
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc);

    // Layer-internal.
    const BufferStorage& Storage() const { return storage; }
    static IDirect3DVertexBuffer9* Create(IDirect3DDevice9* device, UINT length, DWORD usage, DWORD fvf,
                                          D3DPOOL pool);

private:
    IDirect3DVertexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    BufferStorage storage;
    DWORD usage;
    DWORD fvf;
};

class IDirect3DIndexBuffer9 : public IDirect3DResource9 {
public:
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc);

    // Layer-internal.
    const BufferStorage& Storage() const { return storage; }
    D3DFORMAT Format() const { return format; }
    static IDirect3DIndexBuffer9* Create(IDirect3DDevice9* device, UINT length, DWORD usage, D3DFORMAT format,
                                         D3DPOOL pool);

private:
    IDirect3DIndexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    BufferStorage storage;
    DWORD usage;
    D3DFORMAT format;
};
