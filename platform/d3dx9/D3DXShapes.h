// The geometry of D3DX's built-in shapes.
#pragma once

#include <vector>

#include "platform/d3dx9/D3DXMath.h"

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
