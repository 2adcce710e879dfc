#include "game/stages/HeightRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace game {

namespace {

// Window positions are snapped to 1/256 pixel, as rasterisers place vertices.
constexpr int kSubpixelBits = 8;
constexpr std::int64_t kSubpixel = std::int64_t{1} << kSubpixelBits;
// Positions beyond this many pixels from the picture would overflow the exact edge tests; such a
// triangle (thousands of stage widths across) is left out.
constexpr float kReach = 2097152.0f;

// Floor of a / b for b > 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// One edge from corner i to corner j as an exact integer function of the sample point: zero on
// the edge, positive inside a clockwise triangle.
struct Edge {
    std::int64_t dx, dy, x0, y0, bias;
    Edge(std::int64_t xi, std::int64_t yi, std::int64_t xj, std::int64_t yj)
        : dx(xj - xi), dy(yj - yi), x0(xi), y0(yi) {
        // Top-left rule (y grows downward): a sample on a top or a left edge belongs to the
        // triangle, one on any other edge to its neighbour.
        const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
        bias = topLeft ? 0 : -1;
    }
    std::int64_t At(std::int64_t x, std::int64_t y) const { return dx * (y - y0) - dy * (x - x0) + bias; }
};

}  // namespace

HeightRaster::HeightRaster(std::uint32_t width_, std::uint32_t height_)
    : width(width_),
      height(height_),
      picture(static_cast<std::size_t>(width_) * height_ * 4, 0xFF),
      depth(static_cast<std::size_t>(width_) * height_, 0xFFFF) {}

HeightRaster::HeightRaster(std::uint32_t width_, std::uint32_t height_, std::vector<float>& heights_)
    : width(width_),
      height(height_),
      heights(&heights_),
      depth(static_cast<std::size_t>(width_) * height_, 0xFFFF) {
    const std::uint8_t white[3] = {0xFF, 0xFF, 0xFF};
    heights_.assign(depth.size(), HeightOfPixel(white));
}

bool HeightRaster::Transform(const float* p, const dxlib::Matrix& m, Corner* out) const {
    // The vertex stage: (x, y, z, 1) x M in float, the terms added in this order.
    const float x = p[0] * m._11 + p[1] * m._21 + p[2] * m._31 + m._41;
    const float y = p[0] * m._12 + p[1] * m._22 + p[2] * m._32 + m._42;
    const float z = p[0] * m._13 + p[1] * m._23 + p[2] * m._33 + m._43;
    const float w = p[0] * m._14 + p[1] * m._24 + p[2] * m._34 + m._44;
    if (!(w > 0.0f)) return false;
    const float halfWidth = static_cast<float>(width) * 0.5f;
    const float halfHeight = static_cast<float>(height) * 0.5f;
    // The viewport: x to the right, y downward (the picture's top row first), depth 0 to 1.
    out->x = (x / w) * halfWidth + halfWidth;
    out->y = -(y / w) * halfHeight + halfHeight;
    out->z = z / w;
    if (!(std::fabs(out->x) < kReach && std::fabs(out->y) < kReach) || !std::isfinite(out->z)) return false;
    out->fx = std::llrint(out->x * static_cast<float>(kSubpixel));
    out->fy = std::llrint(out->y * static_cast<float>(kSubpixel));
    return true;
}

void HeightRaster::DrawTriangle(const float* a, const float* b, const float* c,
                                const dxlib::Matrix& worldViewProjection) {
    Corner corner[3];
    if (!Transform(a, worldViewProjection, &corner[0]) || !Transform(b, worldViewProjection, &corner[1]) ||
        !Transform(c, worldViewProjection, &corner[2]))
        return;
    Fill(corner[0], corner[1], corner[2]);
}

void HeightRaster::Fill(const Corner& a, const Corner& b, const Corner& c) {
    // Twice the signed area with y downward: positive for a clockwise triangle, the front face.
    // Counter-clockwise (back) faces are culled, as the game's device state culls them.
    const std::int64_t area = (b.fx - a.fx) * (c.fy - a.fy) - (c.fx - a.fx) * (b.fy - a.fy);
    if (area <= 0) return;
    const Edge edges[3] = {Edge(a.fx, a.fy, b.fx, b.fy), Edge(b.fx, b.fy, c.fx, c.fy),
                           Edge(c.fx, c.fy, a.fx, a.fy)};

    // The sample of pixel i lies at i + 1/2.
    const std::int64_t half = kSubpixel / 2;
    const std::int64_t minX = std::min({a.fx, b.fx, c.fx});
    const std::int64_t maxX = std::max({a.fx, b.fx, c.fx});
    const std::int64_t minY = std::min({a.fy, b.fy, c.fy});
    const std::int64_t maxY = std::max({a.fy, b.fy, c.fy});
    const std::int64_t column0 = std::max<std::int64_t>(0, FloorDiv(minX - half + kSubpixel - 1, kSubpixel));
    const std::int64_t column1 = std::min<std::int64_t>(width - 1, FloorDiv(maxX - half, kSubpixel));
    const std::int64_t row0 = std::max<std::int64_t>(0, FloorDiv(minY - half + kSubpixel - 1, kSubpixel));
    const std::int64_t row1 = std::min<std::int64_t>(height - 1, FloorDiv(maxY - half, kSubpixel));
    if (column0 > column1 || row0 > row1) return;

    // Depth as a plane over the window from the unsnapped corners, set up as the gl back end's
    // rasteriser sets up a clockwise triangle (from its second corner), with z0 at the centre of
    // pixel (0, 0), and evaluated at pixel (i, j) as fma(dzdy, j, fma(dzdx, i, z0)): the same
    // float steps, so the same bits.
    const Corner& p0 = b;
    const Corner& p1 = a;
    const Corner& p2 = c;
    const float dx01 = p0.x - p1.x;
    const float dy01 = p0.y - p1.y;
    const float dx20 = p2.x - p0.x;
    const float dy20 = p2.y - p0.y;
    const float inverseArea = 1.0f / (dx01 * dy20 - dy01 * dx20);
    const float dz01 = p0.z - p1.z;
    const float dz20 = p2.z - p0.z;
    const float dzdx = dz01 * (dy20 * inverseArea) - dz20 * (dy01 * inverseArea);
    const float dzdy = dz20 * (dx01 * inverseArea) - dz01 * (dx20 * inverseArea);
    const float z0 = p0.z - (dzdx * (p0.x - 0.5f) + dzdy * (p0.y - 0.5f));
    if (!std::isfinite(dzdx) || !std::isfinite(dzdy) || !std::isfinite(z0)) return;

    for (std::int64_t row = row0; row <= row1; ++row) {
        // Each edge admits the columns where its function, stepping by -dy a pixel, stays
        // non-negative: the span is found exactly, then only its pixels are visited.
        const std::int64_t sy = row * kSubpixel + half;
        const std::int64_t sx = column0 * kSubpixel + half;
        std::int64_t first = column0;
        std::int64_t last = column1;
        for (const Edge& edge : edges) {
            const std::int64_t value = edge.At(sx, sy);
            const std::int64_t step = -edge.dy * kSubpixel;
            if (step == 0) {
                if (value < 0) last = first - 1;
            } else if (step > 0) {
                first = std::max(first, column0 + FloorDiv(-value + step - 1, step));
            } else {
                last = std::min(last, column0 + FloorDiv(value, -step));
            }
        }
        const auto py = static_cast<float>(row);
        const std::size_t rowStart = static_cast<std::size_t>(row) * width;
        for (std::int64_t column = first; column <= last; ++column) {
            const auto px = static_cast<float>(column);
            Write(rowStart + static_cast<std::size_t>(column), std::fma(dzdy, py, std::fma(dzdx, px, z0)));
        }
    }
}

void HeightRaster::Write(std::size_t pixel, float z) {
    // Outside the near and far planes nothing is drawn.
    if (!(z >= 0.0f && z <= 1.0f)) return;
    // To 16 bits: the value lands in the low bits of the mantissa, rounded to nearest.
    const float scaled = z * (65535.0f / 65536.0f) + 128.0f;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &scaled, sizeof bits);
    const auto key = static_cast<std::uint16_t>(bits & 0xFFFF);
    if (key > depth[pixel]) return;
    depth[pixel] = key;
    // "height.fx": the depth as a 24-bit fraction, rounded as the shader rounds it in float.
    const auto t = static_cast<std::uint32_t>(std::min(std::floor(z * 16777216.0f + 0.5f), 16777215.0f));
    const std::uint8_t colour[4] = {static_cast<std::uint8_t>(t & 0xFF),
                                    static_cast<std::uint8_t>((t >> 8) & 0xFF),
                                    static_cast<std::uint8_t>(t >> 16), 0xFF};
    if (heights != nullptr) {
        const std::size_t row = pixel / width;
        (*heights)[(height - 1 - row) * width + pixel % width] = HeightOfPixel(colour);
    } else {
        std::memcpy(&picture[pixel * 4], colour, sizeof colour);
    }
}

}  // namespace game
