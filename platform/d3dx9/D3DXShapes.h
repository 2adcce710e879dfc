// The geometry of D3DX's built-in shapes.
#pragma once

#include <vector>

#include "platform/d3dx9/D3DXBuffer.h"
#include "platform/d3dx9/D3DXMath.h"
#include "platform/d3dx9/D3DXMesh.h"

// The vertices and triangles of D3DXCreateSphere's sphere, centred on the origin with its poles on
// the z axis: the +z pole, `stacks` - 1 rings of `slices` vertices from +z to -z (the first at
// angle 0 from the x axis, turning towards +y), then the -z pole. 2 x slices x (stacks - 1)
// triangles, clockwise seen from outside (front faces under the default CCW culling); normals
// point outwards. Slices of at least 3 and stacks of at least 2 are needed.
struct D3DXSphereGeometry {
    std::vector<D3DXVECTOR3> positions;
    std::vector<D3DXVECTOR3> normals;
    std::vector<WORD> indices;  // three per triangle
};
bool D3DXMakeSphereGeometry(float radius, UINT slices, UINT stacks, D3DXSphereGeometry* out);

// The sphere above as a managed mesh of D3DFVF_XYZ | D3DFVF_NORMAL vertices, one subset
// (attribute 0), 16-bit indices. `adjacency` (may be null) receives 3 DWORDs per face: the face
// across each edge. D3DERR_INVALIDCALL for a null device or mesh, a negative radius, fewer than 3
// slices or 2 stacks, or more vertices than 16-bit indices hold.
HRESULT D3DXCreateSphere(IDirect3DDevice9* device, float radius, UINT slices, UINT stacks, ID3DXMesh** mesh,
                         ID3DXBuffer** adjacency);
