// The height picture of a stage drawn on the CPU, pixel for pixel as the graphics device draws it
// with "height.fx" into an A8R8G8B8 target with a 16-bit depth surface: the same vertex transform
// in float, pixel centres at half-pixel positions, the top-left fill rule, counter-clockwise
// triangles culled, the near and far planes clipping, the depth test "less or equal" at 16 bits,
// and each covered pixel holding its depth as a 24-bit fraction (high byte red, low byte blue).
// Only float arithmetic in a fixed order and exact integer edge tests: every build on every
// machine makes the same picture.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "graphics/Math.h"

namespace game {

// The stage height a pixel of the picture stands for (blue, green, red bytes): its 24-bit depth
// fraction over the height map's depth range, 10.0 at 0 down to -25.0.
inline float HeightOfPixel(const std::uint8_t* p) {
    const float v = p[2] / 256.0f + p[1] / 65536.0f + p[0] / 16777216.0f;
    return 10.0f - v * 35.0f;
}

class HeightRaster {
public:
    // A `width` x `height` picture cleared to white with its depth at 1.0.
    HeightRaster(std::uint32_t width, std::uint32_t height);
    // The same raster writing no picture: each pixel goes to `heights` as HeightOfPixel reads it,
    // the picture's rows bottom first (its top row last). `heights` must outlive the raster.
    HeightRaster(std::uint32_t width, std::uint32_t height, std::vector<float>& heights);

    // Draws the triangle of the three object-space points through `worldViewProjection`.
    void DrawTriangle(const float* a, const float* b, const float* c,
                      const dxlib::Matrix& worldViewProjection);

    // The pixels as the device stores them: blue, green, red, alpha bytes, rows top first, no padding.
    const std::vector<std::uint8_t>& Picture() const { return picture; }
    // The same, handed over without a copy; the raster is left empty.
    std::vector<std::uint8_t> TakePicture() { return std::move(picture); }

private:
    struct Corner {
        float x, y, z;        // window position and depth
        std::int64_t fx, fy;  // window position in 1/256 pixel
    };
    // False when the point does not come out finite and within reach of the fixed-point grid.
    bool Transform(const float* p, const dxlib::Matrix& m, Corner* out) const;
    void Fill(const Corner& a, const Corner& b, const Corner& c);
    void Write(std::size_t pixel, float z);

    std::uint32_t width;
    std::uint32_t height;
    std::vector<std::uint8_t> picture;
    std::vector<float>* heights = nullptr;
    std::vector<std::uint16_t> depth;
};

}  // namespace game
