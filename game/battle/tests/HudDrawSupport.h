// The head-up display tests' bench on the null back end: the recorded draws read back as sheet
// regions on the virtual screen, glyph strings and arc strips.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/battle/Hud.h"
#include "game/battle/HudArcs.h"
#include "game/battle/tests/EffectTestSupport.h"
#include "graphics/Graphics2D.h"

namespace hudtest {

using dxlib::Vertex2D;
using game::HudSnapshot;

// One textured quad as the display asked for it: where on the virtual screen, from where on which
// picture, in which colour.
struct Quad {
    const void* texture;
    int x, y, width, height;    // virtual screen, top-left corner
    int u, v, uWidth, vHeight;  // texels of the picture
    D3DCOLOR color;
    std::vector<Vertex2D> corners;  // as drawn (device pixels)
};

// The 0.01 tolerance absorbs float error so a recorded vertex coordinate can be matched against a
// whole pixel.
inline bool Near(float a, int b) {
    return std::fabs(a - static_cast<float>(b)) < 0.01f;
}

// Fixture that builds a device on the null back end, lets DrawHud draw into it, and turns the
// recorded draws and their vertex bytes back into rectangles on the 640 by 480 virtual screen and
// in texels.
class HudDrawTest : public ::testing::Test {
protected:
    // A 640 by 480 device matches the virtual screen, so the scale in Quads starts at one.
    void SetUp() override { MakeDevice(640, 480); }
    // Releases the pictures, then unbinds stage 0 so no texture stays set on the device after the
    // test.
    void TearDown() override {
        ReleasePictures();
        device->SetTexture(0, nullptr);
    }
    // The old pictures go first because they were made on the previous device. The device is then
    // made current on the library instance, the recording driver is fetched from it, and the new
    // pictures and snapshot are built. An ASSERT failure returns from here alone and leaves the
    // later fields unset.
    void MakeDevice(UINT width, UINT height) {
        ReleasePictures();
        d3d = dxlib::D3DComPtr<IDirect3D9>(new IDirect3D9(std::make_shared<effects_test::BytesAdapter>()));
        dxlib::D3DComPtr<IDirect3DDevice9> made(
            dxlib::Direct3D::CreateDevice(d3d.get(), nullptr, width, height, D3DMULTISAMPLE_NONE));
        ASSERT_TRUE(made);
        // DrawHud takes no device, so the new one has to be the library instance's current device
        // before anything is drawn.
        ASSERT_EQ(0, dxlib::Direct3D::GetInstance()->SetDevice(made.get()));
        device = made.get();
        // The driver keeps each draw's parameters in draws and its vertex bytes in bytes at the
        // same index, which Quads, ArcDraws and Fills rely on.
        driver = static_cast<effects_test::BytesDriver*>(d3d9null::Of(device));
        // Sizes matter: Quads multiplies texture coordinates by them, so u 0.5 on the 1024-wide
        // sheet reads as texel 512.
        sheet = Picture(1024, 512);
        round = Picture(512, 512);
        fight = Picture(512, 512);
        result = Picture(512, 512);
        winner = Picture(256, 512);
        // Built last because the snapshot stores the new pictures' pointers.
        hud = MidFight();
    }
    // levelDesc is filled by hand because Quads reads the picture's width and height from there to
    // turn texture coordinates into texels.
    std::unique_ptr<dxlib::Texture> Picture(UINT width, UINT height) {
        auto picture = std::make_unique<dxlib::Texture>();
        EXPECT_EQ(D3D_OK, device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                                &picture->texture, nullptr));
        picture->levelDesc.Width = width;
        picture->levelDesc.Height = height;
        return picture;
    }
    void ReleasePictures() {
        for (auto* p : {&sheet, &round, &fight, &result, &winner}) p->reset();
    }

    // Full lives and gauges, 80 seconds left, the opponent 3.5 away in front of the camera.
    HudSnapshot MidFight() {
        HudSnapshot h;
        h.state = game::kHudFight;
        h.stateFrame = 100;
        // 4800 frames read as 80.00 on the timer, at 60 frames to a second.
        h.remainingFrames = 4800;
        for (game::HudSide& side : h.sides) {
            side.lifePermille = 1000;
            for (std::uint32_t& g : side.gauge) g = 10000;
            // A value of 5.0 in each side parameter puts the 3.5 distance within every range the
            // tests read from these parameters.
            for (float& r : side.sideParam) r = 5.0f;
            side.hitLabel = 1000;
            // One out-of-view frame keeps the guide line off unless a test sets this to 0.
            side.outOfViewFrames = 1;
        }
        h.distance = 3.5f;
        h.sheet = sheet.get();
        h.roundPicture = round.get();
        h.fightPicture = fight.get();
        h.winnerPicture = winner.get();
        return h;
    }

    // Clears the record first, so every reader sees only this call's draws. A failed ASSERT here
    // returns from Draw only, and the caller's checks then run on an empty record.
    void Draw() {
        driver->draws.clear();
        driver->bytes.clear();
        ASSERT_EQ(D3D_OK, device->BeginScene());
        game::DrawHud(hud);
        ASSERT_EQ(D3D_OK, device->EndScene());
    }

    // Textured quads of `picture` (every picture when null), in drawing order.
    std::vector<Quad> Quads(const dxlib::Texture* picture = nullptr) const {
        std::vector<Quad> out;
        for (size_t i = 0; i < driver->draws.size(); ++i) {
            const auto& d = driver->draws[i];
            if (d.fvf != dxlib::kVertex2DFvf || d.type != D3DPT_TRIANGLEFAN || d.texture0 == nullptr)
                continue;
            if (picture != nullptr && d.texture0 != picture->texture) continue;
            // The vertex bytes share the draw's index.
            const auto v = driver->bytes[i].As<Vertex2D>(0);
            const dxlib::Texture* owner = nullptr;
            for (const auto* p : {&sheet, &round, &fight, &result, &winner})
                if (*p && (*p)->texture == d.texture0) owner = p->get();
            const float tw = owner ? static_cast<float>(owner->levelDesc.Width) : 1.0f;
            const float th = owner ? static_cast<float>(owner->levelDesc.Height) : 1.0f;
            // With the default 640 by 480 viewport both scales are 1; a 320-wide viewport would
            // double every x.
            const float sx = 640.0f / static_cast<float>(viewportWidth),
                        sy = 480.0f / static_cast<float>(viewportHeight);
            // Corner 2 is taken as the corner opposite corner 0. Example: corners at (175.5, 23.5)
            // and (405.5, 39.5) give x 176, y 24, width 230, height 16. For a turned quad these
            // numbers are not a rectangle, so the corners are kept as well.
            Quad q{d.texture0,
                   static_cast<int>(std::lround((v[0].x + 0.5f) * sx)),
                   static_cast<int>(std::lround((v[0].y + 0.5f) * sy)),
                   static_cast<int>(std::lround((v[2].x - v[0].x) * sx)),
                   static_cast<int>(std::lround((v[2].y - v[0].y) * sy)),
                   static_cast<int>(std::lround(v[0].u * tw)),
                   static_cast<int>(std::lround(v[0].v * th)),
                   static_cast<int>(std::lround((v[2].u - v[0].u) * tw)),
                   static_cast<int>(std::lround((v[2].v - v[0].v) * th)),
                   v[0].diffuse,
                   v};
            out.push_back(q);
        }
        return out;
    }
    // Sheet quads of one source region.
    std::vector<Quad> Regions(int u, int v, int uWidth, int vHeight) const {
        std::vector<Quad> out;
        for (const Quad& q : Quads(sheet.get()))
            if (q.u == u && q.v == v && q.uWidth == uWidth && q.vHeight == vHeight) out.push_back(q);
        return out;
    }

    // The character a sheet glyph shows, or 0 for another region.
    static char Glyph(const Quad& q) {
        if (q.v == 88 && q.uWidth == 32 && q.vHeight == 40)
            return q.u == 320 ? '.' : static_cast<char>('0' + q.u / 32);
        if (q.v == 128 && q.uWidth == 24 && q.vHeight == 24) return static_cast<char>('0' + q.u / 24);
        if (q.v == 169 && q.uWidth == 16 && q.vHeight == 14)
            return q.u == 160 ? '.' : q.u == 176 ? '%' : static_cast<char>('0' + q.u / 16);
        // On this row, 16-wide digits start at u 120, the point sits at 280 and the 24-wide unit
        // sign at 296. The timer frame also lies on this row at u 0, below 120, so it gives 0.
        if (q.v == 184 && q.vHeight == 24) {
            if (q.u == 296 && q.uWidth == 24) return 'm';
            if (q.u == 280) return '.';
            if (q.u >= 120 && q.u < 280) return static_cast<char>('0' + (q.u - 120) / 16);
        }
        return 0;
    }
    // The glyphs drawn with their top edge in [top, bottom) and their left edge in [left, right),
    // left to right.
    std::string Text(int left, int right, int top, int bottom) const {
        std::vector<Quad> glyphs;
        for (const Quad& q : Quads(sheet.get()))
            if (Glyph(q) != 0 && q.x >= left && q.x < right && q.y >= top && q.y < bottom)
                glyphs.push_back(q);
        std::stable_sort(glyphs.begin(), glyphs.end(),
                         [](const Quad& a, const Quad& b) { return a.x < b.x; });
        std::string text;
        for (const Quad& q : glyphs) text += Glyph(q);
        return text;
    }
    // The draws of the weapon arcs.
    std::vector<size_t> ArcDraws() const {
        std::vector<size_t> out;
        for (size_t i = 0; i < driver->draws.size(); ++i)
            if (driver->draws[i].fvf == game::kHudArcFvf) out.push_back(i);
        return out;
    }
    // Screen fills (untextured quads over the whole screen), as their colours.
    std::vector<D3DCOLOR> Fills() const {
        std::vector<D3DCOLOR> out;
        for (size_t i = 0; i < driver->draws.size(); ++i) {
            const auto& d = driver->draws[i];
            if (d.fvf != dxlib::kVertex2DFvf || d.texture0 != nullptr || d.type != D3DPT_TRIANGLEFAN)
                continue;
            const auto v = driver->bytes[i].As<Vertex2D>(0);
            if (Near(v[0].x, 0) || Near(v[0].x + 0.5f, 0)) out.push_back(v[0].diffuse);
        }
        return out;
    }

    dxlib::D3DComPtr<IDirect3D9> d3d;
    IDirect3DDevice9* device = nullptr;
    effects_test::BytesDriver* driver = nullptr;
    // Quads scales by these; they stay at 640 by 480 unless a test changes them.
    UINT viewportWidth = 640, viewportHeight = 480;
    // Owned by the fixture and released before the device is replaced or torn down.
    std::unique_ptr<dxlib::Texture> sheet, round, fight, result, winner;
    // The snapshot DrawHud reads on each Draw; tests change it between draws.
    HudSnapshot hud;
};

}  // namespace hudtest
