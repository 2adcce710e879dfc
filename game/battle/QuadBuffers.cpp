/*
 * Creates, fills and releases the shared device buffers that a QuadBufferLayout describes.
 * CreateQuadBuffers makes the two vertex buffers, the index buffer and the declaration, then fills
 * them through the layout's callbacks and FillIndices; any failure releases everything made.
 */
#include "game/battle/QuadBuffers.h"

#include <cstring>

#include "graphics/Direct3D.h"

namespace game {

namespace {

// Leaves the pointer null, so a second release and the next create both start from nothing.
template <class T>
void ReleaseOne(T*& object) {
    if (object != nullptr) object->Release();
    object = nullptr;
}

template <class Buffer, class Fill>
bool FillBuffer(Buffer* buffer, Fill fill) {
    void* data = nullptr;
    // Offset and size 0 lock the whole buffer; a failed lock makes the whole create fail.
    if (buffer->Lock(0, 0, &data, 0) != D3D_OK) return false;
    fill(data);
    buffer->Unlock();
    return true;
}

void FillIndices(WORD* index, int quadCount) {
    for (int q = 0; q < quadCount; ++q) {
        // Quad q uses corners 4q to 4q+3 as two triangles: for q = 2 the indices are 8, 9, 11 and
        // 11, 9, 10.
        const WORD b = static_cast<WORD>(4 * q);
        const WORD quad[6] = {b,
                              static_cast<WORD>(b + 1),
                              static_cast<WORD>(b + 3),
                              static_cast<WORD>(b + 3),
                              static_cast<WORD>(b + 1),
                              static_cast<WORD>(b + 2)};
        std::memcpy(index + 6 * q, quad, sizeof quad);
    }
}

}  // namespace

bool CreateQuadBuffers(const QuadBufferLayout& layout, QuadBuffers& buffers) {
    ReleaseQuadBuffers(buffers);
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    if (!device) return false;
    const UINT corners = static_cast<UINT>(layout.quadCount) * 4;
    QuadBuffers made;
    // The && chain stops at the first failure, leaving the later members of made null.
    const bool ok =
        device->CreateVertexBuffer(corners * layout.cornerSize, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED,
                                   &made.quads, nullptr) == D3D_OK &&
        device->CreateVertexBuffer(static_cast<UINT>(layout.texCoordQuads) * 4 * sizeof(QuadTexCoord),
                                   D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &made.texCoords,
                                   nullptr) == D3D_OK &&
        device->CreateIndexBuffer(static_cast<UINT>(layout.quadCount) * 6 * sizeof(WORD), layout.indexUsage,
                                  D3DFMT_INDEX16, D3DPOOL_MANAGED, &made.indices, nullptr) == D3D_OK &&
        device->CreateVertexDeclaration(layout.elements, &made.declaration) == D3D_OK &&
        FillBuffer(made.quads, layout.fillQuads) &&
        FillBuffer(made.texCoords,
                   [&](void* data) { layout.fillTexCoords(static_cast<QuadTexCoord*>(data)); }) &&
        FillBuffer(made.indices,
                   [&](void* data) { FillIndices(static_cast<WORD*>(data), layout.quadCount); });
    buffers = made;
    // Whatever was made before a failure is released here, so on false buffers holds nothing.
    if (!ok) ReleaseQuadBuffers(buffers);
    return ok;
}

void ReleaseQuadBuffers(QuadBuffers& buffers) {
    ReleaseOne(buffers.quads);
    ReleaseOne(buffers.texCoords);
    ReleaseOne(buffers.indices);
    ReleaseOne(buffers.declaration);
}

}  // namespace game
