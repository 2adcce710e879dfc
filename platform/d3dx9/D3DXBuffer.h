// ID3DXBuffer: a block of bytes handed out by the utility library (adjacency, materials, errors).
#pragma once

#include <vector>

#include "platform/win32/Unknown.h"

class ID3DXBuffer : public IUnknown {
public:
    void* GetBufferPointer() { return bytes.empty() ? nullptr : bytes.data(); }
    DWORD GetBufferSize() { return static_cast<DWORD>(bytes.size()); }

    // Layer-internal.
    explicit ID3DXBuffer(std::vector<BYTE> contents) : bytes(std::move(contents)) {}

private:
    std::vector<BYTE> bytes;
};
using LPD3DXBUFFER = ID3DXBuffer*;

// A zero-filled buffer of `numBytes`. D3DERR_INVALIDCALL for a null output, E_OUTOFMEMORY.
HRESULT D3DXCreateBuffer(DWORD numBytes, ID3DXBuffer** buffer);
