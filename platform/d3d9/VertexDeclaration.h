// Vertex declarations, and the translation of flexible-vertex-format codes into declarations.
#pragma once

#include <vector>

#include "platform/d3d9/D3D9Types.h"
#include "platform/win32/Unknown.h"

class IDirect3DDevice9;

// The elements of an FVF code, in the platform's order (position, blend weights, normal, point
// size, diffuse, specular, texture coordinates), without the end marker. Empty for a code the
// layer does not know (no position, or more than two texture sets).
std::vector<D3DVERTEXELEMENT9> DeclarationFromFvf(DWORD fvf);
// Bytes per vertex of an FVF code; 0 for an unknown code.
UINT FvfVertexSize(DWORD fvf);
// Bytes of one element of a declaration type; 0 for an unknown type.
UINT DeclTypeSize(BYTE type);

class IDirect3DVertexDeclaration9 : public IUnknown {
public:
    // Copies up to the end marker (included) into `elements`, or only the count when null.
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count);
    HRESULT GetDevice(IDirect3DDevice9** device);

    // Layer-internal: the elements without the end marker.
    const std::vector<D3DVERTEXELEMENT9>& Elements() const { return elements; }
    static IDirect3DVertexDeclaration9* Create(IDirect3DDevice9* device,
                                               std::vector<D3DVERTEXELEMENT9> elements);

private:
    IDirect3DVertexDeclaration9(IDirect3DDevice9* device, std::vector<D3DVERTEXELEMENT9> elements);
    ~IDirect3DVertexDeclaration9() override;
    IDirect3DDevice9* device;
    std::vector<D3DVERTEXELEMENT9> elements;
};
