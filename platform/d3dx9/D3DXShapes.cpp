/*
 * Builds a sphere's vertex, normal and index arrays. Each vertex direction is computed in double
 * on the unit sphere and serves as the normal, then is scaled by the radius for the position.
 * Indices fan around both poles and join neighbouring rings with two triangles per slice.
 */
#include "platform/d3dx9/D3DXShapes.h"

#include <cmath>
#include <numbers>

bool D3DXMakeSphereGeometry(float radius, UINT slices, UINT stacks, D3DXSphereGeometry* out) {
    if (out == nullptr || radius < 0.0f || slices < 3 || stacks < 2) return false;
    // 8 slices and 4 stacks give 8 × 3 + 2 = 26 vertices; the 0xFFFF limit keeps every index
    // within a WORD.
    const unsigned long long vertexCount = static_cast<unsigned long long>(slices) * (stacks - 1) + 2;
    if (vertexCount > 0xFFFF) return false;
    out->positions.clear();
    out->normals.clear();
    out->indices.clear();
    auto add = [out, radius](float x, float y, float z) {
        out->normals.emplace_back(x, y, z);
        out->positions.emplace_back(x * radius, y * radius, z * radius);
    };
    add(0.0f, 0.0f, 1.0f);
    const double pi = std::numbers::pi;
    for (UINT stack = 1; stack < stacks; ++stack) {
        const double theta = pi * stack / stacks;
        const double ring = std::sin(theta), z = std::cos(theta);
        for (UINT slice = 0; slice < slices; ++slice) {
            const double phi = 2.0 * pi * slice / slices;
            add(static_cast<float>(ring * std::cos(phi)), static_cast<float>(ring * std::sin(phi)),
                static_cast<float>(z));
        }
    }
    add(0.0f, 0.0f, -1.0f);
    const auto bottom = static_cast<WORD>(vertexCount - 1);
    auto at = [slices](UINT ring, UINT slice) {
        // slice % slices turns slice == slices back into 0, closing each ring.
        return static_cast<WORD>(1 + ring * slices + slice % slices);
    };
    auto triangle = [out](WORD a, WORD b, WORD c) { out->indices.insert(out->indices.end(), {a, b, c}); };
    for (UINT slice = 0; slice < slices; ++slice) triangle(0, at(0, slice), at(0, slice + 1));
    // There are stacks - 2 bands between rings, so 2 stacks give none, only the two caps.
    for (UINT ring = 0; ring + 1 < stacks - 1; ++ring) {
        for (UINT slice = 0; slice < slices; ++slice) {
            triangle(at(ring, slice), at(ring + 1, slice), at(ring, slice + 1));
            triangle(at(ring, slice + 1), at(ring + 1, slice), at(ring + 1, slice + 1));
        }
    }
    for (UINT slice = 0; slice < slices; ++slice)
        triangle(bottom, at(stacks - 2, slice + 1), at(stacks - 2, slice));
    return true;
}
