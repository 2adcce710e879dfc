// The rectangles the shadow-map pass keeps its darkening draws and its softened mask to: each must
// hold every pixel the draw can change (checked point by point against what the shaders compute),
// and stay well short of the whole target where the shadow is small.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/stages/ShadowCover.h"
#include "game/stages/tests/FieldDrawFixture.h"

namespace {

using game::PixelRect;

bool Holds(const PixelRect& r, long x, long y) {
    return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}

long Area(const PixelRect& r) {
    return r.right > r.left && r.bottom > r.top ? (r.right - r.left) * (r.bottom - r.top) : 0;
}

// The texels of a 512 x 512 mask that the softened mask reads for screen pixel (x, y) of 640 x 480:
// its nine taps one pixel apart, each bilinear, from anywhere in the pixel.
PixelRect TexelsRead(long x, long y) {
    const auto span = [](long p, double size, double dot, long* low, long* high) {
        const double first = (static_cast<double>(p) / size - dot) * 512.0 - 0.5;
        const double last = (static_cast<double>(p + 1) / size + dot) * 512.0 - 0.5;
        *low = std::max(0L, static_cast<long>(std::floor(first)));
        *high = std::min(511L, static_cast<long>(std::floor(last)) + 1);
    };
    long left = 0, right = 0, top = 0, bottom = 0;
    span(x, 640.0, 1.0 / 640.0, &left, &right);
    span(y, 480.0, 1.0 / 480.0, &top, &bottom);
    return {static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right + 1),
            static_cast<LONG>(bottom + 1)};
}

bool Overlap(const PixelRect& a, const PixelRect& b) {
    return Area(a) > 0 && Area(b) > 0 && a.left < b.right && b.left < a.right && a.top < b.bottom &&
           b.top < a.bottom;
}

TEST(ShadowCover, SoftenedPiecesHoldEveryPixelReadingADarkTexelOnceAndStayApart) {
    const struct {
        const char* name;
        std::vector<PixelRect> dark;  // mask pixels
        long mostPixels;              // of the screen's 307 200
    } cases[] = {
        {"nothing darkened", {}, 0},
        {"one small shadow", {{250, 300, 262, 310}}, 1000},
        {"overlapping shadows", {{100, 100, 140, 120}, {120, 110, 180, 160}, {130, 90, 150, 200}}, 20000},
        {"at the mask's corners", {{0, 0, 4, 4}, {508, 508, 512, 512}, {0, 509, 512, 512}}, 20000},
        {"far apart", {{10, 400, 30, 420}, {400, 20, 430, 60}, {200, 200, 201, 201}}, 6000},
        {"side by side", {{100, 100, 110, 110}, {112, 100, 122, 110}, {100, 114, 110, 124}}, 1500},
        {"an empty rectangle", {{40, 40, 40, 60}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game::ShadowCover cover(512, 512);
        for (const PixelRect& r : c.dark) cover.Add(r);
        std::array<PixelRect, game::ShadowCover::kMaxRects> pieces;
        const std::size_t count = cover.ScreenRects(0, 0, 640, 480, pieces);
        // Two pieces never touch: a sample of the row beside one must not be drawn by another.
        for (std::size_t i = 0; i < count; ++i) {
            for (std::size_t j = i + 1; j < count; ++j) {
                const PixelRect& a = pieces[i];
                const PixelRect& b = pieces[j];
                EXPECT_TRUE(a.right + 2 <= b.left || b.right + 2 <= a.left || a.bottom + 2 <= b.top ||
                            b.bottom + 2 <= a.top)
                    << i << " and " << j;
            }
        }
        long covered = 0;
        for (long y = 0; y < 480; ++y) {
            for (long x = 0; x < 640; ++x) {
                int times = 0;
                for (std::size_t i = 0; i < count; ++i) times += Holds(pieces[i], x, y) ? 1 : 0;
                ASSERT_LE(times, 1) << x << "," << y;
                covered += times;
                bool readsDark = false;
                for (const PixelRect& r : c.dark) readsDark = readsDark || Overlap(TexelsRead(x, y), r);
                if (readsDark) {
                    ASSERT_EQ(1, times) << x << "," << y;
                }
            }
        }
        EXPECT_LE(covered, c.mostPixels);
    }
}

TEST(ShadowCover, PiecesStayInTheViewportAndTooManyShadowsCoverItWhole) {
    game::ShadowCover cover(512, 512);
    cover.Add({0, 0, 512, 512});
    std::array<PixelRect, game::ShadowCover::kMaxRects> pieces;
    ASSERT_EQ(1u, cover.ScreenRects(16, 8, 320, 240, pieces));
    EXPECT_EQ(16, pieces[0].left);
    EXPECT_EQ(8, pieces[0].top);
    EXPECT_EQ(336, pieces[0].right);
    EXPECT_EQ(248, pieces[0].bottom);

    game::ShadowCover crowded(512, 512);
    for (LONG i = 0; i <= static_cast<LONG>(game::ShadowCover::kMaxRects); ++i)
        crowded.Add({i * 10, i * 10, i * 10 + 1, i * 10 + 1});
    ASSERT_EQ(1u, crowded.ScreenRects(0, 0, 640, 480, pieces));
    EXPECT_EQ(0, pieces[0].left);
    EXPECT_EQ(640, pieces[0].right);
    EXPECT_EQ(480, pieces[0].bottom);
}

class ShadowBounds : public FieldDraw {
protected:
    // A 20 x 0.5 x 20 slab under the origin, as a stage's floor.
    void SetUp() override {
        FieldDraw::SetUp();
        slab.reset(fieldtest::MeshFromDescription(
            "bone root - 0 0 0\nmaterial 1 1 1 1\nbox root 20 0.5 20 0 -0.25 0\n", "effects/standard.fx"));
        ASSERT_NE(nullptr, slab);
    }
    static dxlib::Matrix Camera(const dxlib::Vector3& eye, const dxlib::Vector3& at) {
        const dxlib::Vector3 up(0, 1, 0);
        dxlib::Matrix view, projection, out;
        dxlib::MatrixLookAtLH(&view, &eye, &at, &up);
        dxlib::MatrixPerspectiveFovLH(&projection, 0.8f, 1.0f, 0.1f, 150.0f);
        dxlib::MatrixMultiply(&out, &view, &projection);
        return out;
    }
    // An orthographic light of a 2.4-unit window looking at `target` along `toLight`.
    static dxlib::Matrix Light(const dxlib::Vector3& target, const dxlib::Vector3& toLight) {
        const dxlib::Vector3 eye(target.x + 8 * toLight.x, target.y + 8 * toLight.y,
                                 target.z + 8 * toLight.z);
        const dxlib::Vector3 up(0, 1, 0);
        dxlib::Matrix view, projection, out;
        dxlib::MatrixLookAtLH(&view, &eye, &target, &up);
        dxlib::MatrixOrthoLH(&projection, 2.4f, 2.4f, 1.0f, 60.0f);
        dxlib::MatrixMultiply(&out, &view, &projection);
        return out;
    }
    // Points over the slab's surface, every face.
    static std::vector<dxlib::Vector3> SurfacePoints() {
        std::vector<dxlib::Vector3> points;
        for (int i = 0; i <= 200; ++i) {
            for (int j = 0; j <= 200; ++j) {
                const float a = -10.0f + 0.1f * static_cast<float>(i),
                            b = -10.0f + 0.1f * static_cast<float>(j);
                points.push_back({a, 0.0f, b});
                points.push_back({a, -0.5f, b});
                if (j % 40 == 0) {
                    const float h = -0.5f * static_cast<float>(j) / 200.0f;
                    points.push_back({a, h, -10.0f});
                    points.push_back({a, h, 10.0f});
                    points.push_back({-10.0f, h, a});
                    points.push_back({10.0f, h, a});
                }
            }
        }
        return points;
    }
    // The pixel of a 512 x 512 target that point p lands in through `toClip`; false behind the camera.
    static bool PixelOf(const dxlib::Matrix& toClip, const dxlib::Vector3& p, long* x, long* y) {
        dxlib::Vector4 c;
        dxlib::Vec3Transform(&c, &p, &toClip);
        if (c.w <= 0.0f || std::fabs(c.x) > c.w || std::fabs(c.y) > c.w) return false;
        *x = static_cast<long>(std::floor((c.x / c.w + 1.0f) * 256.0f));
        *y = static_cast<long>(std::floor((1.0f - c.y / c.w) * 256.0f));
        return true;
    }

    std::unique_ptr<dxlib::Mesh> slab;
};

TEST_F(ShadowBounds, TheLightsWindowOnAReceiverHoldsEveryPointItCanDarken) {
    const dxlib::Matrix camera = Camera({0, 8, -20}, {0, 1, 0});
    const struct {
        const char* name;
        dxlib::Vector3 target, toLight;
        bool seen;  // some of the window's footprint is on the screen
    } cases[] = {
        {"nearly overhead", {0, 1, 0}, {0.1f, 1, 0.05f}, true},
        {"slanting", {3, 1, -2}, {0.5f, 0.7f, -0.5f}, true},
        {"at the slab's edge", {9.5f, 1, 9.5f}, {-0.3f, 0.9f, 0.3f}, true},
        {"beside the slab", {15, 1, 0}, {0.1f, 1, 0.05f}, false},
    };
    const std::vector<dxlib::Vector3> points = SurfacePoints();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dxlib::Vector3 toLight;
        dxlib::Vec3Normalize(&toLight, &c.toLight);
        const dxlib::Matrix light = Light(c.target, toLight);
        const PixelRect r = game::WindowPixels(*slab, light, camera, 512, 512);
        int darkened = 0;
        for (const dxlib::Vector3& p : points) {
            dxlib::Vector4 l;
            dxlib::Vec3Transform(&l, &p, &light);
            // The receivers' window in the light depth map, half a texel wider on one side.
            if (std::fabs(l.x / l.w) > 1.002f || std::fabs(l.y / l.w) > 1.002f) continue;
            long x = 0, y = 0;
            if (!PixelOf(camera, p, &x, &y)) continue;
            ++darkened;
            ASSERT_TRUE(Holds(r, x, y)) << p.x << " " << p.y << " " << p.z << " at " << x << "," << y;
        }
        EXPECT_EQ(c.seen, darkened > 0);
        // A shadow is a small part of the floor on the screen.
        EXPECT_LT(Area(r), 512 * 512 / 8);
    }
}

TEST_F(ShadowBounds, ADrawHoldsTheWholeMeshAndFromBehindTheCameraIsTheWholeTarget) {
    // The slab flattened along a slanting light onto y = 0, seen from above and from inside.
    const dxlib::Vector4 toLight(0.4f, 0.8f, -0.3f, 0.0f);
    const dxlib::Plane ground(0, 1, 0, 0);
    dxlib::Matrix flatten, small;
    dxlib::MatrixShadow(&flatten, &toLight, &ground);
    dxlib::MatrixScaling(&small, 0.1f, 2.0f, 0.1f);
    dxlib::MatrixMultiplyInPlace(&small, &flatten);
    const dxlib::Matrix above = Camera({0, 8, -20}, {0, 1, 0});
    dxlib::Matrix flatAbove;
    dxlib::MatrixMultiply(&flatAbove, &small, &above);
    const PixelRect r = game::DrawnPixels(*slab, flatAbove, 512, 512);
    for (const dxlib::Vector3& p : SurfacePoints()) {
        long x = 0, y = 0;
        if (PixelOf(flatAbove, p, &x, &y)) {
            ASSERT_TRUE(Holds(r, x, y)) << x << "," << y;
        }
    }
    EXPECT_GT(Area(r), 0);
    EXPECT_LT(Area(r), 512 * 512 / 8);

    const dxlib::Matrix inside = Camera({0, -0.2f, 0}, {0, -0.2f, 5});
    const PixelRect whole = game::DrawnPixels(*slab, inside, 512, 512);
    EXPECT_EQ(0, whole.left);
    EXPECT_EQ(0, whole.top);
    EXPECT_EQ(512, whole.right);
    EXPECT_EQ(512, whole.bottom);
    const PixelRect window = game::WindowPixels(*slab, Light({0, 1, 0}, {0, 1, 0}), inside, 512, 512);
    EXPECT_EQ(512 * 512, Area(window));
}

}  // namespace
