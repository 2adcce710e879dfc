#include "platform/d3d9/VertexDeclaration.h"

#include "platform/d3d9/Device.h"

std::vector<D3DVERTEXELEMENT9> DeclarationFromFvf(DWORD fvf) {
    std::vector<D3DVERTEXELEMENT9> elements;
    WORD offset = 0;
    auto add = [&](BYTE type, BYTE usage, BYTE index) {
        elements.push_back({0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index});
        offset = static_cast<WORD>(offset + DeclTypeSize(type));
    };
    const DWORD position = fvf & D3DFVF_POSITION_MASK;
    switch (position) {
        case D3DFVF_XYZ:
            add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
            break;
        case D3DFVF_XYZRHW:
            add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0);
            break;
        case D3DFVF_XYZB1:
        case D3DFVF_XYZB2:
        case D3DFVF_XYZB3:
        case D3DFVF_XYZB4:
        case D3DFVF_XYZB5: {
            add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
            const DWORD betas = (position - D3DFVF_XYZRHW) / 2;  // XYZB1 = 6 has one
            const bool lastIndices = (fvf & D3DFVF_LASTBETA_UBYTE4) != 0;
            const DWORD weights = lastIndices ? betas - 1 : betas;
            if (weights > 0)
                add(static_cast<BYTE>(D3DDECLTYPE_FLOAT1 + weights - 1), D3DDECLUSAGE_BLENDWEIGHT, 0);
            if (lastIndices) add(D3DDECLTYPE_UBYTE4, D3DDECLUSAGE_BLENDINDICES, 0);
            break;
        }
        default:
            return {};
    }
    if ((fvf & D3DFVF_NORMAL) != 0) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
    if ((fvf & D3DFVF_PSIZE) != 0) add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0);
    if ((fvf & D3DFVF_DIFFUSE) != 0) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
    if ((fvf & D3DFVF_SPECULAR) != 0) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1);
    const DWORD textures = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (textures > 2 || (fvf >> 16) != 0) return {};  // sizes other than two floats are not used
    for (DWORD i = 0; i < textures; ++i) add(D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(i));
    return elements;
}

UINT DeclTypeSize(BYTE type) {
    switch (type) {
        case D3DDECLTYPE_FLOAT1:
        case D3DDECLTYPE_D3DCOLOR:
        case D3DDECLTYPE_UBYTE4:
        case D3DDECLTYPE_UBYTE4N:
        case D3DDECLTYPE_SHORT2:
            return 4;
        case D3DDECLTYPE_FLOAT2:
        case D3DDECLTYPE_SHORT4:
            return 8;
        case D3DDECLTYPE_FLOAT3:
            return 12;
        case D3DDECLTYPE_FLOAT4:
            return 16;
        default:
            return 0;
    }
}

UINT FvfVertexSize(DWORD fvf) {
    const auto elements = DeclarationFromFvf(fvf);
    if (elements.empty()) return 0;
    return elements.back().Offset + DeclTypeSize(elements.back().Type);
}

IDirect3DVertexDeclaration9::IDirect3DVertexDeclaration9(IDirect3DDevice9* device,
                                                         std::vector<D3DVERTEXELEMENT9> elements)
    : device(device), elements(std::move(elements)) {
    device->AddRef();
}

IDirect3DVertexDeclaration9::~IDirect3DVertexDeclaration9() {
    device->Release();
}

IDirect3DVertexDeclaration9* IDirect3DVertexDeclaration9::Create(IDirect3DDevice9* device,
                                                                 std::vector<D3DVERTEXELEMENT9> elements) {
    return new IDirect3DVertexDeclaration9(device, std::move(elements));
}

HRESULT IDirect3DVertexDeclaration9::GetDeclaration(D3DVERTEXELEMENT9* out, UINT* count) {
    if (count == nullptr) return D3DERR_INVALIDCALL;
    *count = static_cast<UINT>(elements.size() + 1);
    if (out == nullptr) return D3D_OK;
    for (size_t i = 0; i < elements.size(); ++i) out[i] = elements[i];
    out[elements.size()] = D3DDECL_END();
    return D3D_OK;
}

HRESULT IDirect3DVertexDeclaration9::GetDevice(IDirect3DDevice9** out) {
    if (out == nullptr) return D3DERR_INVALIDCALL;
    device->AddRef();
    *out = device;
    return D3D_OK;
}
