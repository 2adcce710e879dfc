// Where the shadow-map pass can change pixels. Each draw that darkens the mask is kept to the
// rectangle of mask pixels it can reach, and the softened mask is laid only over the screen pixels
// those rectangles can reach: elsewhere the mask stays white and multiplying by it changes nothing.
// Every rectangle holds all that the draw can touch, with a margin; where a bound cannot be found
// (a mesh without positions, a point at or behind the camera) it is the whole target.
#pragma once

#include <array>
#include <cstddef>

#include "graphics/Math.h"
#include "graphics/Mesh.h"

namespace game {

// Target pixels [left, right) x [top, bottom), as a scissor rectangle holds them; empty when
// right <= left or bottom <= top.
using PixelRect = RECT;

// The pixels of a `width` x `height` target that a draw of `mesh` through `toClip` (object space to
// clip space) can cover.
PixelRect DrawnPixels(const dxlib::Mesh& mesh, const dxlib::Matrix& toClip, unsigned width, unsigned height);

// The pixels of a receiver draw of `mesh` that the light's window can darken: the mesh's box is cut
// to the points whose light coordinates (through `toLight`, object space to the light's clip space)
// fall in the window, then taken to the target through `toClip`.
PixelRect WindowPixels(const dxlib::Mesh& mesh, const dxlib::Matrix& toLight, const dxlib::Matrix& toClip,
                       unsigned width, unsigned height);

// The mask's darkened rectangles, and the screen pixels their softened picture reaches.
class ShadowCover {
public:
    static constexpr std::size_t kMaxRects = 48;

    ShadowCover(unsigned maskWidth, unsigned maskHeight) : maskWidth(maskWidth), maskHeight(maskHeight) {}
    // A rectangle of mask pixels; beyond kMaxRects the cover becomes the whole mask.
    void Add(const PixelRect& maskPixels);
    // The mask pixels around every rectangle added (empty when none was).
    PixelRect Bounds() const;
    // Screen rectangles, at least two pixels apart, that together hold every pixel of the viewport
    // (x, y, width, height) whose softened mask can differ from white. Writes at most kMaxRects
    // to `out` and returns how many.
    std::size_t ScreenRects(LONG x, LONG y, LONG width, LONG height,
                            std::array<PixelRect, kMaxRects>& out) const;

private:
    unsigned maskWidth, maskHeight;
    std::array<PixelRect, kMaxRects> rects{};
    std::size_t count = 0;
    bool whole = false;
};

}  // namespace game
