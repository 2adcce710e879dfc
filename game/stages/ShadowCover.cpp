#include "game/stages/ShadowCover.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Pixels added around every bound: rounding, and where a pixel's centre lies within it.
constexpr double kPixelMargin = 2.0;
// The receivers read the light depth map at 0.5 x + 0.5 + half a texel: the window is a little
// wider than [-1, 1], and a little more is kept for rounding.
constexpr double kWindow = 1.01;
// Mask texels around a darkened one that the softened mask reads: its taps one screen pixel
// away (0.8 and 1.07 texels of 512 across 640 x 480) and their bilinear neighbours.
constexpr double kTapTexels = 3.0;
// Screen pixels kept between two pieces of the softened mask.
constexpr LONG kPieceGap = 2;
// A point this close to the camera plane, or behind it, has no useful place on the target.
constexpr double kNearestW = 1e-6;

bool Empty(const PixelRect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

struct Point {
    double x, y, z;
};

double Column(const dxlib::Matrix& m, int c, const Point& p) {
    return p.x * m.m[0][c] + p.y * m.m[1][c] + p.z * m.m[2][c] + m.m[3][c];
}

PixelRect Whole(unsigned width, unsigned height) {
    return {0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
}

// Target pixels around projected points, from their extent in normalised device coordinates.
class Extent {
public:
    // False when the point lies at or behind the camera plane, or has no place (a matrix that is
    // not finite).
    bool Add(const dxlib::Matrix& toClip, const Point& p) {
        const double w = Column(toClip, 3, p);
        if (!(w > kNearestW)) return false;
        const double x = Column(toClip, 0, p) / w, y = Column(toClip, 1, p) / w;
        if (!std::isfinite(x) || !std::isfinite(y)) return false;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
        return true;
    }
    PixelRect Pixels(unsigned width, unsigned height) const {
        if (minX > maxX) return {};
        const double w = width, h = height;
        // Direct3D's viewport: x from the left, y from the top.
        const auto clamp = [](double v, double limit) {
            return static_cast<LONG>(std::clamp(v, 0.0, limit));
        };
        PixelRect r{};
        r.left = clamp(std::floor((minX + 1.0) * 0.5 * w - kPixelMargin), w);
        r.right = clamp(std::ceil((maxX + 1.0) * 0.5 * w + kPixelMargin), w);
        r.top = clamp(std::floor((1.0 - maxY) * 0.5 * h - kPixelMargin), h);
        r.bottom = clamp(std::ceil((1.0 - minY) * 0.5 * h + kPixelMargin), h);
        return r;
    }

private:
    double minX = HUGE_VAL, maxX = -HUGE_VAL, minY = HUGE_VAL, maxY = -HUGE_VAL;
};

// The box of the mesh's positions; false when it has none.
bool Bounds(const dxlib::Mesh& mesh, Point* low, Point* high) {
    if (mesh.mesh == nullptr || mesh.mesh->GetNumVertices() == 0) return false;
    *low = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    *high = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (DWORD i = 0; i < mesh.mesh->GetNumVertices(); ++i) {
        const float* p = mesh.mesh->Position(i);
        if (p == nullptr) return false;
        *low = {std::min<double>(low->x, p[0]), std::min<double>(low->y, p[1]),
                std::min<double>(low->z, p[2])};
        *high = {std::max<double>(high->x, p[0]), std::max<double>(high->y, p[1]),
                 std::max<double>(high->z, p[2])};
    }
    return true;
}

// A face of a box cut by the window's four planes: a convex polygon of up to 4 + 4 corners, more
// only where rounding makes an edge cross a plane twice (then `lost`, and the bound is given up).
struct Polygon {
    static constexpr int kCapacity = 16;
    Point corners[kCapacity];
    int count = 0;
    bool lost = false;
    void Push(const Point& p) {
        if (count == kCapacity) {
            lost = true;
            return;
        }
        corners[count++] = p;
    }
};

// Keeps the part of `polygon` where side(p) >= 0.
template <typename Side>
Polygon Cut(const Polygon& polygon, Side side) {
    Polygon kept;
    kept.lost = polygon.lost;
    for (int i = 0; i < polygon.count; ++i) {
        const Point& a = polygon.corners[i];
        const Point& b = polygon.corners[(i + 1) % polygon.count];
        const double sa = side(a), sb = side(b);
        if (sa >= 0.0) kept.Push(a);
        if ((sa >= 0.0) != (sb >= 0.0)) {
            const double t = sa / (sa - sb);
            kept.Push({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t});
        }
    }
    return kept;
}

}  // namespace

PixelRect DrawnPixels(const dxlib::Mesh& mesh, const dxlib::Matrix& toClip, unsigned width, unsigned height) {
    Point low, high;
    if (!Bounds(mesh, &low, &high)) return Whole(width, height);
    Extent extent;
    for (int i = 0; i < 8; ++i) {
        const Point corner{(i & 1) ? high.x : low.x, (i & 2) ? high.y : low.y, (i & 4) ? high.z : low.z};
        if (!extent.Add(toClip, corner)) return Whole(width, height);
    }
    return extent.Pixels(width, height);
}

PixelRect WindowPixels(const dxlib::Mesh& mesh, const dxlib::Matrix& toLight, const dxlib::Matrix& toClip,
                       unsigned width, unsigned height) {
    Point low, high;
    if (!Bounds(mesh, &low, &high)) return Whole(width, height);
    // A light that is not finite (looking straight along its up vector) darkens nothing, but an
    // answer that depends on that is not worth having.
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(toLight.m[i / 4][i % 4])) return Whole(width, height);
    // Every corner of the box cut to the window lies on a face of the box: cutting the six faces
    // finds them all.
    const double lowHigh[2][3] = {{low.x, low.y, low.z}, {high.x, high.y, high.z}};
    Extent extent;
    for (int axis = 0; axis < 3; ++axis) {
        for (int end = 0; end < 2; ++end) {
            Polygon face;
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            for (int corner : {0, 1, 3, 2}) {
                double c[3];
                c[axis] = lowHigh[end][axis];
                c[u] = lowHigh[corner & 1][u];
                c[v] = lowHigh[(corner >> 1) & 1][v];
                face.Push({c[0], c[1], c[2]});
            }
            for (int column = 0; column < 2; ++column) {
                for (double sign : {1.0, -1.0}) {
                    face = Cut(face, [&](const Point& p) {
                        return kWindow * Column(toLight, 3, p) - sign * Column(toLight, column, p);
                    });
                }
            }
            if (face.lost) return Whole(width, height);
            for (int i = 0; i < face.count; ++i)
                if (!extent.Add(toClip, face.corners[i])) return Whole(width, height);
        }
    }
    return extent.Pixels(width, height);
}

void ShadowCover::Add(const PixelRect& maskPixels) {
    if (Empty(maskPixels) || whole) return;
    if (count == kMaxRects) {
        whole = true;
        return;
    }
    rects[count++] = maskPixels;
}

PixelRect ShadowCover::Bounds() const {
    if (whole) return Whole(maskWidth, maskHeight);
    if (count == 0) return {};
    PixelRect all = rects[0];
    for (std::size_t i = 1; i < count; ++i) {
        all.left = std::min(all.left, rects[i].left);
        all.top = std::min(all.top, rects[i].top);
        all.right = std::max(all.right, rects[i].right);
        all.bottom = std::max(all.bottom, rects[i].bottom);
    }
    return all;
}

std::size_t ShadowCover::ScreenRects(LONG x, LONG y, LONG width, LONG height,
                                     std::array<PixelRect, kMaxRects>& out) const {
    if (width <= 0 || height <= 0) return 0;
    const PixelRect viewport{x, y, x + width, y + height};
    if (whole) {
        out[0] = viewport;
        return 1;
    }
    // Each mask rectangle, widened by what the softening reads, on the viewport's pixels.
    std::array<PixelRect, kMaxRects> screen;
    const double sx = static_cast<double>(width) / maskWidth, sy = static_cast<double>(height) / maskHeight;
    for (std::size_t i = 0; i < count; ++i) {
        const PixelRect& m = rects[i];
        PixelRect& s = screen[i];
        s.left = std::max(viewport.left, x + static_cast<LONG>(std::floor((m.left - kTapTexels) * sx - 1.0)));
        s.right =
            std::min(viewport.right, x + static_cast<LONG>(std::ceil((m.right + kTapTexels) * sx + 1.0)));
        s.top = std::max(viewport.top, y + static_cast<LONG>(std::floor((m.top - kTapTexels) * sy - 1.0)));
        s.bottom =
            std::min(viewport.bottom, y + static_cast<LONG>(std::ceil((m.bottom + kTapTexels) * sy + 1.0)));
    }
    // Pieces that touch or nearly touch become one box around both, until every two are apart:
    // on a multisampled target the software renderer lets a sample of the row next to a scissor
    // rectangle through, which between touching pieces would multiply that row twice.
    std::size_t made = 0;
    for (std::size_t i = 0; i < count; ++i)
        if (!Empty(screen[i])) out[made++] = screen[i];
    const auto near = [](const PixelRect& a, const PixelRect& b) {
        return a.left < b.right + kPieceGap && b.left < a.right + kPieceGap && a.top < b.bottom + kPieceGap &&
               b.top < a.bottom + kPieceGap;
    };
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < made && !merged; ++i) {
            for (std::size_t j = i + 1; j < made && !merged; ++j) {
                if (!near(out[i], out[j])) continue;
                out[i] = {std::min(out[i].left, out[j].left), std::min(out[i].top, out[j].top),
                          std::max(out[i].right, out[j].right), std::max(out[i].bottom, out[j].bottom)};
                out[j] = out[--made];
                merged = true;
            }
        }
    }
    return made;
}

}  // namespace game
