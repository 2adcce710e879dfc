// The three weapon-gauge arcs round the screen centre: triangle strips in virtual-screen pixels,
// built once on first use and kept for the program's life. Each frame the display copies the part
// of a strip that its gauge fills, maps it to the viewport and recolours it.
#pragma once

#include <array>

#include "platform/d3d9/D3D9.h"

namespace game {

// A pre-transformed, coloured vertex (24 bytes less the texture coordinates of the 2D drawing).
struct HudArcVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
};
static_assert(sizeof(HudArcVertex) == 20);
constexpr DWORD kHudArcFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

// 101 pairs of (outer, inner) points from the start angle to the end angle; a strip whose angle
// falls has each pair stored inner first, so that all three wind alike.
constexpr int kHudArcSteps = 100;
constexpr int kHudArcVertices = 2 * (kHudArcSteps + 1);  // 202
using HudArcStrip = std::array<HudArcVertex, kHudArcVertices>;

// The strip of weapon side k (0 right, 1 left, 2 center), white. Thread-safe first build.
const HudArcStrip& GetHudArc(int k);

}  // namespace game
