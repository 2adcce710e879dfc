#include "platform/d3dx9/D3DXBuffer.h"

#include <new>

#include "platform/d3d9/D3D9Types.h"

HRESULT D3DXCreateBuffer(DWORD numBytes, ID3DXBuffer** buffer) {
    if (buffer == nullptr) return D3DERR_INVALIDCALL;
    try {
        *buffer = new ID3DXBuffer(std::vector<BYTE>(numBytes, 0));
    } catch (const std::bad_alloc&) {
        *buffer = nullptr;
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}
