// Device buffers of camera-facing quads drawn in one indexed call, made once and shared by every
// object of a kind: stream 0 holds the quads' corners, stream 1 their texture coordinates, and the
// index buffer the two triangles of each quad.
#pragma once

#include "platform/d3d9/D3D9.h"

namespace game {

struct QuadBuffers {
    IDirect3DVertexBuffer9* quads = nullptr;
    IDirect3DVertexBuffer9* texCoords = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    IDirect3DVertexDeclaration9* declaration = nullptr;
};

// One corner's texture coordinate (stream 1).
struct QuadTexCoord {
    float u, v;
};

// What a kind of quads makes its buffers of.
struct QuadBufferLayout {
    int quadCount = 0;    // quads in stream 0 and in the index buffer
    UINT cornerSize = 0;  // bytes of one corner in stream 0
    void (*fillQuads)(void* corners) = nullptr;
    int texCoordQuads = 0;  // quads' worth of QuadTexCoord in stream 1
    void (*fillTexCoords)(QuadTexCoord* coords) = nullptr;
    DWORD indexUsage = 0;
    const D3DVERTEXELEMENT9* elements = nullptr;
};

// Releases `buffers`, then makes and fills them on the device; false when there is no device or it
// refused one (none are kept then).
bool CreateQuadBuffers(const QuadBufferLayout& layout, QuadBuffers& buffers);
void ReleaseQuadBuffers(QuadBuffers& buffers);

}  // namespace game
