// The CPU height picture's drawing rules on an 8 x 8 picture, with points given straight in the
// device's clip space (identity transform): window x = 4 ndc.x + 4, window y = 4 - 4 ndc.y, so
// pixel centres lie at half-integer window positions.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "game/stages/HeightRaster.h"

namespace {

constexpr std::uint32_t kSize = 8;
constexpr std::uint32_t kWhite = 0xFFFFFF;

const dxlib::Matrix kIdentity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);

// A point at window position (x, y) with depth z.
std::array<float, 3> At(float x, float y, float z) {
    return {x / 4.0f - 1.0f, 1.0f - y / 4.0f, z};
}

void Triangle(game::HeightRaster& raster, const std::array<float, 3>& a, const std::array<float, 3>& b,
              const std::array<float, 3>& c) {
    raster.DrawTriangle(a.data(), b.data(), c.data(), kIdentity);
}

// A clockwise rectangle (seen with y downward) of depth z as two triangles.
void Rectangle(game::HeightRaster& raster, float x0, float y0, float x1, float y1, float z) {
    Triangle(raster, At(x0, y0, z), At(x1, y0, z), At(x1, y1, z));
    Triangle(raster, At(x0, y0, z), At(x1, y1, z), At(x0, y1, z));
}

// The 24-bit value of pixel (x, y): red high, blue low.
std::uint32_t Code(const game::HeightRaster& raster, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = &raster.Picture()[(y * kSize + x) * 4];
    EXPECT_EQ(0xFF, p[3]);
    return static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
}

// The picture as rows of '.' (uncovered) and the letter of each code in `legend`, '?' otherwise.
std::string Coverage(const game::HeightRaster& raster,
                     const std::vector<std::pair<std::uint32_t, char>>& legend) {
    std::string rows;
    for (std::uint32_t y = 0; y < kSize; ++y) {
        for (std::uint32_t x = 0; x < kSize; ++x) {
            const std::uint32_t code = Code(raster, x, y);
            char mark = code == kWhite ? '.' : '?';
            for (const auto& [value, letter] : legend)
                if (code == value) mark = letter;
            rows += mark;
        }
        rows += '\n';
    }
    return rows;
}

TEST(HeightRaster, EdgesThroughPixelCentresFollowTheTopLeftRule) {
    game::HeightRaster raster(kSize, kSize);
    // Two squares meet on the vertical line x = 3.5 and two on the horizontal line y = 5.5, all
    // edges through pixel centres. The nearer square (a) would win any shared pixel it covered.
    Rectangle(raster, 0.5f, 0.5f, 3.5f, 3.5f, 0.25f);  // a
    Rectangle(raster, 3.5f, 0.5f, 6.5f, 3.5f, 0.75f);  // b
    Rectangle(raster, 0.5f, 3.5f, 3.5f, 5.5f, 0.25f);  // a again, below
    Rectangle(raster, 0.5f, 5.5f, 3.5f, 7.5f, 0.75f);  // b again, below that
    EXPECT_EQ(
        "aaabbb..\n"
        "aaabbb..\n"
        "aaabbb..\n"
        "aaa.....\n"
        "aaa.....\n"
        "bbb.....\n"
        "bbb.....\n"
        "........\n",
        Coverage(raster, {{0x400000, 'a'}, {0xC00000, 'b'}}));
}

TEST(HeightRaster, CounterClockwiseTrianglesAreCulled) {
    game::HeightRaster raster(kSize, kSize);
    Triangle(raster, At(0, 0, 0.5f), At(0, 8, 0.5f), At(8, 0, 0.5f));
    for (std::uint32_t y = 0; y < kSize; ++y)
        for (std::uint32_t x = 0; x < kSize; ++x) EXPECT_EQ(kWhite, Code(raster, x, y)) << x << ", " << y;
    Triangle(raster, At(0, 0, 0.5f), At(8, 0, 0.5f), At(0, 8, 0.5f));
    EXPECT_EQ(0x800000u, Code(raster, 0, 0));
}

TEST(HeightRaster, DepthTestKeepsTheNearerSurfaceAndTheLaterOneWithinASixteenBitStep) {
    game::HeightRaster raster(kSize, kSize);
    Rectangle(raster, 0, 0, 8, 8, 0.5f);
    Rectangle(raster, 0, 0, 8, 8, 0.6f);  // farther: hidden
    EXPECT_EQ(0x800000u, Code(raster, 4, 4));
    // Less than a step of the 16-bit depth farther: it passes "less or equal" and shows.
    Rectangle(raster, 0, 0, 8, 8, 0.5f + 1.0f / 1048576.0f);
    EXPECT_EQ(0x800010u, Code(raster, 4, 4));
    Rectangle(raster, 0, 0, 8, 8, 0.25f);
    EXPECT_EQ(0x400000u, Code(raster, 4, 4));
}

TEST(HeightRaster, DepthIsWrittenAsTheShaderRoundsIt) {
    const struct {
        float z;
        std::uint32_t code;
    } cases[] = {
        {0.0f, 0x000000},
        {0.25f, 0x400000},
        {10.0f / 35.0f, 0x492493},              // height 0: its float lies past the half step
        {0.5f + 1.0f / 16777216.0f, 0x800002},  // an odd step rounds half to even
        {0.5f + 2.0f / 16777216.0f, 0x800002},
        {1.0f - 1.0f / 16777216.0f, 0xFFFFFF},
        {1.0f, 0xFFFFFF},  // the far plane reads as uncovered
    };
    for (const auto& c : cases) {
        game::HeightRaster raster(kSize, kSize);
        Rectangle(raster, 0, 0, 8, 8, c.z);
        EXPECT_EQ(c.code, Code(raster, 3, 3)) << c.z;
    }
}

TEST(HeightRaster, NearAndFarPlanesClip) {
    game::HeightRaster raster(kSize, kSize);
    // Depth runs from -0.5 at the left to 1.5 at the right: only the middle half is drawn.
    Triangle(raster, At(0, 0, -0.5f), At(8, 0, 1.5f), At(8, 8, 1.5f));
    Triangle(raster, At(0, 0, -0.5f), At(8, 8, 1.5f), At(0, 8, -0.5f));
    for (std::uint32_t x = 0; x < kSize; ++x) {
        const float z = -0.5f + (static_cast<float>(x) + 0.5f) / 4.0f;
        const bool drawn = z >= 0.0f && z <= 1.0f;
        EXPECT_EQ(drawn, Code(raster, x, 5) != kWhite) << x;
        if (drawn) {
            EXPECT_NEAR(z * 16777216.0, static_cast<double>(Code(raster, x, 5)), 2.0) << x;
        }
    }
}

TEST(HeightRaster, SlopesAreSampledAtPixelCentres) {
    game::HeightRaster raster(kSize, kSize);
    // z = 0.2 + 0.01 x + 0.03 y over the window.
    auto z = [](float x, float y) { return 0.2f + 0.01f * x + 0.03f * y; };
    Triangle(raster, At(0, 0, z(0, 0)), At(8, 0, z(8, 0)), At(8, 8, z(8, 8)));
    Triangle(raster, At(0, 0, z(0, 0)), At(8, 8, z(8, 8)), At(0, 8, z(0, 8)));
    for (std::uint32_t y = 0; y < kSize; ++y)
        for (std::uint32_t x = 0; x < kSize; ++x) {
            const double exact = (0.2 + 0.01 * (x + 0.5) + 0.03 * (y + 0.5)) * 16777216.0;
            EXPECT_NEAR(exact, static_cast<double>(Code(raster, x, y)), 2.0) << x << ", " << y;
        }
}

TEST(HeightRaster, PointsOutOfReachOrNotFiniteDrawNothing) {
    game::HeightRaster raster(kSize, kSize);
    Triangle(raster, At(0, 0, 0.5f), At(8, 0, 0.5f), At(0, 8, std::nanf("")));
    Triangle(raster, At(0, 0, 0.5f), At(8, 0, 0.5f), At(0, 1e30f, 0.5f));
    Triangle(raster, At(0, 0, 0.5f), At(8, 0, 0.5f), At(0, INFINITY, 0.5f));
    for (std::uint32_t y = 0; y < kSize; ++y)
        for (std::uint32_t x = 0; x < kSize; ++x) EXPECT_EQ(kWhite, Code(raster, x, y));
    // A triangle reaching far beyond the picture still covers it.
    Triangle(raster, At(-5000, -5000, 0.5f), At(15000, -5000, 0.5f), At(-5000, 15000, 0.5f));
    EXPECT_EQ(0x800000u, Code(raster, 7, 0));
}

}  // namespace
