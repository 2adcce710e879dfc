/*
 * Draws the battle's head-up display from a HudSnapshot onto the 640 x 480 virtual screen. DrawHud
 * checks the display switch and the local side's flag, then builds a Painter for the one frame and
 * runs Draw. Draw sets 2D render states and projects the opponent's aim point once into aimX and
 * aimY. It then draws each element back to front and finally restores depth and wrap addressing.
 * Most elements are Regions cut from the parts sheet, and digits are picked by offsetting a
 * region's u by the digit times the cell width.
 */
#include "game/battle/Hud.h"

#include <algorithm>
#include <cstdint>

#include "game/battle/HudArcs.h"
#include "graphics/Graphics2D.h"

namespace game {

namespace {

using dxlib::kAnchorBottom;
using dxlib::kAnchorCenterX;
using dxlib::kAnchorCenterY;
using dxlib::kAnchorRight;

constexpr int kCentred = kAnchorCenterX | kAnchorCenterY;
constexpr int kBottomRight = kAnchorRight | kAnchorBottom;
constexpr D3DCOLOR kOpaqueWhite = 0xFFFFFFFF;
constexpr D3DCOLOR kHalfWhite = 0x80FFFFFF;

// A region of the sheet (or of a message picture), in texels.
struct Region {
    int u, v, width, height;
};

// Digits sit side by side in one sheet row, so digit d starts at u = 32 d: digit 7 starts at u =
// 224.
Region LargeDigit(std::uint64_t d) {
    return {32 * static_cast<int>(d), 88, 32, 40};
}
constexpr Region kLargePoint{320, 88, 32, 40};
Region SmallDigit(std::uint64_t d) {
    return {24 * static_cast<int>(d), 128, 24, 24};
}
Region PercentDigit(std::uint32_t d) {
    return {16 * static_cast<int>(d), 169, 16, 14};
}
constexpr Region kPercentPoint{160, 169, 16, 14};
constexpr Region kPercentSign{176, 169, 16, 14};
Region DistanceDigit(std::uint32_t d) {
    return {120 + 16 * static_cast<int>(d), 184, 16, 24};
}
constexpr Region kDistancePoint{280, 184, 16, 24};
constexpr Region kDistanceUnit{296, 184, 24, 24};
constexpr Region kFrame{0, 0, 512, 56};
constexpr Region kTimerFrame{0, 184, 117, 59};
constexpr Region kHitLabel{0, 256, 176, 72};
constexpr Region kMatchEndBand{0, 384, 640, 128};
constexpr Region kLockCells[4] = {
    {641, 129, 125, 125}, {769, 129, 125, 125}, {897, 129, 125, 125}, {641, 257, 125, 125}};

// The rows of the two life gauges: local side first.
struct GaugeRow {
    int y;  // on screen
    int v;  // sheet row of the bar, also of the round-win mark
};
// Row 0 belongs to the local side and row 1 to the opponent in every gauge, mark and percentage
// loop.
constexpr GaugeRow kRows[2] = {{24, 56}, {48, 72}};
constexpr int kGaugeX = 176;
// Full life, 1000 permille, spans 230 pixels, so 500 permille gives 115.
constexpr std::uint32_t kGaugeWidth = 230;

// Base points of the weapon percentages: right, left, center.
constexpr int kWeaponPercentAt[3][2] = {{396, 297}, {170, 297}, {283, 439}};

// A screen coordinate as an integer; a point on the camera plane projects to infinity or NaN,
// which must not reach the conversion (undefined there). It lands far off screen instead.
int ScreenInt(float v) {
    constexpr float kFar = 1.0e6f;
    // Written as negated comparisons so that NaN, which fails every comparison, also lands here.
    if (!(v > -kFar)) return -1000000;
    if (!(v < kFar)) return 1000000;
    return static_cast<int>(v);
}

// Only the low 8 bits of alpha are used: alpha 255 with 0xFF0000 gives 0xFFFF0000.
D3DCOLOR WithAlpha(std::uint32_t alpha, D3DCOLOR rgb) {
    return ((alpha & 0xFFu) << 24) | (rgb & 0xFFFFFFu);
}

dxlib::Matrix Translation(float x, float y) {
    return dxlib::Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, 0, 1);
}

class Painter {
public:
    explicit Painter(const HudSnapshot& hud)
        : hud(hud),
          local(hud.sides[hud.localSide == 1 ? 1 : 0]),
          opponent(hud.sides[hud.localSide == 1 ? 0 : 1]) {}

    void Draw() {
        if (g.device == nullptr) return;
        g.Begin();
        BeginStates();
        // Projected once before anything is drawn, because both the lock-on marker and the guide
        // line start from the opponent's aim point.
        const dxlib::Vector2 aim = ProjectToHud(opponent.aimPoint, hud.view, hud.projection);
        aimX = ScreenInt(aim.x);
        aimY = ScreenInt(aim.y);
        DamageFlash();
        HitLabel();
        Sheet(0, 16, kFrame);
        LifeTrails();
        LifeBars();
        RoundMarks();
        Timer();
        Percent(429, kRows[0].y, local.lifePermille);
        Percent(429, kRows[1].y, opponent.lifePermille);
        WeaponArcs();
        for (int k = 0; k < 3; ++k)
            Percent(kWeaponPercentAt[k][0], kWeaponPercentAt[k][1], local.gauge[k] / 10);
        LockOnMarker();
        Distance();
        if (hud.state == kHudFight && local.outOfViewFrames == 0) {
            g.primitiveColor = kOpaqueWhite;
            g.DrawLineFrom(aimX, aimY);
        }
        if (!hud.mirror) LargeMessages();
        EndStates();
    }

private:
    // Depth tests and writes go off so the display covers the scene without touching the depth
    // buffer. Alpha blending serves the half-transparent pieces, and textureColor starts as opaque
    // white.
    void BeginStates() {
        IDirect3DDevice9* d = g.device;
        d->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
        d->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2);
        d->SetRenderState(D3DRS_ZENABLE, FALSE);
        d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        d->SetSamplerState(0, D3DSAMP_ADDRESSW, D3DTADDRESS_CLAMP);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        d->SetTexture(0, nullptr);
        d->SetTexture(1, nullptr);
        d->SetFVF(dxlib::kVertex2DFvf);
        g.textureColor = kOpaqueWhite;
    }

    // Restores only depth and wrap addressing; blending and the material sources stay as
    // BeginStates set them.
    void EndStates() {
        IDirect3DDevice9* d = g.device;
        d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        d->SetRenderState(D3DRS_ZENABLE, TRUE);
        d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
        d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
        d->SetSamplerState(0, D3DSAMP_ADDRESSW, D3DTADDRESS_WRAP);
    }

    // A sheet region at its own size.
    void Sheet(int x, int y, const Region& r, int flags = 0) {
        g.DrawTexture(hud.sheet, x, y, r.width, r.height, r.u, r.v, r.width, r.height, flags);
    }

    void Fill(D3DCOLOR color) {
        g.primitiveColor = color;
        g.FillRect(0, 0, 640, 480);
    }

    void DamageFlash() {
        const std::uint32_t v = local.damageFlash;
        // A red full-screen veil that fades with the counter: 4 gives alpha 255, 2 gives 127 and 1
        // gives 63.
        if (v > 0) Fill(WithAlpha(v * 255 / 4, 0xFF0000));
    }

    void HitLabel() {
        if (hud.state == kHudIntro) return;
        const std::uint32_t t = opponent.hitLabel;
        // At 60 and above the label is hidden; 60 is the counter's resting value.
        if (t >= 60) return;
        int width = kHitLabel.width, height = kHitLabel.height;
        std::uint32_t alpha = 255;
        // At t = 0 the label is 264 x 108 at alpha 127; at t = 4 it is 193 x 79 at alpha 229.
        if (t < 5) {  // pops in large and half transparent
            width += static_cast<int>((5 - t) * 88 / 5);
            height += static_cast<int>((5 - t) * 36 / 5);
            alpha = t * 128 / 5 + 127;
        } else if (t > 40) {
            alpha = (60 - t) * 255 / 20;
        }
        g.textureColor = WithAlpha(alpha, 0xFFFFFF);
        g.DrawTexture(hud.sheet, 320, 400, width, height, kHitLabel.u, kHitLabel.v, kHitLabel.width,
                      kHitLabel.height, kCentred);
        g.textureColor = kOpaqueWhite;
    }

    void Bar(int y, int v, int sourceX, int width) {
        g.DrawTexture(hud.sheet, kGaugeX, y, width, 16, sourceX, v, width, 16, 0);
    }

    // Kept as is: once one side shows a trail, the half-transparent colour also covers the other
    // side's bar base, which the opaque life bar draws over anyway.
    void LifeTrails() {
        const HudSide* sides[2] = {&local, &opponent};
        for (int row = 0; row < 2; ++row) {
            const LifeTrail& trail = sides[row]->trail;
            // Shown 600 and trailing 800 give 138 and 184 pixels: the 184-pixel trail goes down
            // half transparent, then the 138-pixel bar goes opaque on top.
            const auto s = static_cast<int>(trail.shown * kGaugeWidth / 1000);
            const auto w = static_cast<int>(trail.trailing * kGaugeWidth / 1000);
            if (s < w) {
                g.textureColor = kHalfWhite;
                Bar(kRows[row].y, kRows[row].v, 0, w);
            }
            Bar(kRows[row].y, kRows[row].v, 0, s);
        }
        g.textureColor = kOpaqueWhite;
    }

    void LifeBars() {
        const HudSide* sides[2] = {&local, &opponent};
        for (int row = 0; row < 2; ++row) {
            const std::uint32_t p = sides[row]->lifePermille;  // 0 only without life
            if (p == 0) continue;
            // A sliver of life keeps at least one pixel: permille 1 gives 230 / 1000 = 0, which is
            // raised to 1.
            const auto width = static_cast<int>(std::max<std::uint32_t>(p * kGaugeWidth / 1000, 1));
            Bar(kRows[row].y, kRows[row].v, 1, width);
        }
    }

    void RoundMarks() {
        // Win counts can come from a replay file: marks past the screen's right edge are not drawn.
        constexpr std::uint32_t kMarksOnScreen = (640 - 133 + 11) / 12;
        const HudSide* sides[2] = {&local, &opponent};
        for (int row = 0; row < 2; ++row)
            for (std::uint32_t k = 0; k < std::min(sides[row]->wins, kMarksOnScreen); ++k)
                Sheet(133 + 12 * static_cast<int>(k), kRows[row].y, {0, kRows[row].v, 8, 16});
    }

    void Timer() {
        Sheet(520, 16, kTimerFrame);
        // Frames scale by 8000 / 4800, so the round's 4800 frames read 80.00 and 4799 reads 79.98;
        // below 10.00 the tens digit is left out.
        const std::uint64_t h = std::uint64_t{hud.remainingFrames} * 8000 / 4800;  // hundredths of a second
        if (h >= 1000) Sheet(524, 24, LargeDigit(h / 1000 % 10));
        Sheet(556, 24, LargeDigit(h / 100 % 10));
        Sheet(572, 24, kLargePoint);
        Sheet(596, 40, SmallDigit(h / 10 % 10));
        Sheet(612, 40, SmallDigit(h % 10));
    }

    // q in tenths of a percent: "100.0%" down to "0.0%", leading digits only when they count.
    void Percent(int x, int y, std::uint32_t q) {
        // Positions are fixed, so missing leading digits leave blanks: q = 57 draws 5, the point,
        // 7 and the sign, and leaves the first two places empty.
        if (q >= 1000) Sheet(x, y, PercentDigit(q / 1000 % 10));
        if (q >= 100) Sheet(x + 14, y, PercentDigit(q / 100 % 10));
        Sheet(x + 28, y, PercentDigit(q / 10 % 10));
        Sheet(x + 37, y, kPercentPoint);
        Sheet(x + 46, y, PercentDigit(q % 10));
        Sheet(x + 60, y, kPercentSign);
    }

    void WeaponArcs() {
        IDirect3DDevice9* d = g.device;
        d->SetFVF(kHudArcFvf);
        d->SetTexture(0, nullptr);
        // The strips wind counter-clockwise on screen, and the battle's drawing leaves
        // counter-clockwise culling on: without this the arcs would never show.
        DWORD cullMode = D3DCULL_CCW;
        // The current cull mode is read here and put back after the arcs.
        d->GetRenderState(D3DRS_CULLMODE, &cullMode);
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // A 1280-pixel-wide viewport gives a scale of 2, so the virtual x of 320 lands at 640 plus
        // the viewport's X.
        const float scale = g.viewport.Width / 640.0f;  // the viewport's width scales both axes
        HudArcStrip strip;
        for (int k = 0; k < 3; ++k) {
            // A gauge above full would read past the strip; it fills the whole arc instead.
            const std::uint32_t n = std::min<std::uint32_t>(local.gauge[k] / 100, kHudArcSteps);
            if (n == 0) continue;
            D3DCOLOR color = 0x80FFFF80;  // in range: yellow
            // Red while the weapon was just refused; otherwise light blue when the opponent is
            // beyond that side's range. Every colour has half alpha.
            if (local.gaugeShortTimer[k] > 0)
                color = 0x80FF0000;
            else if (local.sideParam[k] < hud.distance)
                color = 0x8080FFFF;
            const HudArcStrip& arc = GetHudArc(k);
            // n steps use n + 1 vertex pairs, and a strip of 2(n + 1) vertices holds 2n triangles:
            // n = 25 gives 52 vertices and 50 triangles.
            const std::uint32_t count = 2 * (n + 1);
            for (std::uint32_t i = 0; i < count; ++i) {
                strip[i] = arc[i];
                strip[i].x = arc[i].x * scale + g.viewport.X;
                strip[i].y = arc[i].y * scale + g.viewport.Y;
                strip[i].color = color;
            }
            d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2 * n, strip.data(), sizeof(HudArcVertex));
        }
        d->SetRenderState(D3DRS_CULLMODE, cullMode);
        d->SetFVF(dxlib::kVertex2DFvf);
    }

    void LockOnMarker() {
        const std::uint32_t t = local.lockOnFrames;
        if (hud.state != kHudFight || t == 0) return;
        // In reach when the opponent is less than 1 unit higher and within the lock range
        // sideParam[3]. This picks the marker's sheet column, 768 instead of 640.
        const bool inReach =
            opponent.position.y - local.position.y < 1.0f && hud.distance <= local.sideParam[3];
        const int u0 = inReach ? 768 : 640;
        if (t < 16) {  // closes in from far outside
            // t = 1 gives a 1920-pixel marker at alpha 15, and t = 15 gives 128 pixels at alpha
            // 239. The turning marker keeps that 128-pixel size from t = 16.
            const auto size = static_cast<int>((16 - t) * 128);
            g.textureColor = WithAlpha(t * 255 / 16, 0xFFFFFF);
            g.DrawTexture(hud.sheet, aimX, aimY, size, size, u0 + 1, 1, 126, 126, kCentred);
            g.textureColor = kOpaqueWhite;
        } else {
            const auto px = static_cast<float>(aimX), py = static_cast<float>(aimY);
            // Rotation about the aim point: move it to the origin, rotate by t degrees, then move
            // it back, multiplied in that order for row vectors.
            dxlib::Matrix toOrigin = Translation(-px, -py), rotation, back = Translation(px, py);
            dxlib::MatrixRotationZ(&rotation, static_cast<float>(t) * 0.017453293f);
            dxlib::MatrixMultiply(&g.transform, &toOrigin, &rotation);
            dxlib::MatrixMultiplyInPlace(&g.transform, &back);
            g.DrawTexture(hud.sheet, aimX, aimY, 128, 128, u0 + 1, 1, 126, 126, kCentred);
            g.transform = kHudIdentity;
            // The cell changes every 6 frames over four cells: t = 16 shows cell 2 and t = 24
            // shows cell 0.
            Sheet(aimX, aimY, kLockCells[t / 6 % 4], kCentred);
        }
        g.transform = kHudIdentity;
    }

    void Distance() {
        // Truncated; kept within the unsigned range, where the conversion is defined.
        const float scaled = hud.distance * 100.0f;
        std::uint32_t d = 0;
        if (scaled >= 4294967040.0f)  // the largest float below 2^32
            d = 4294967040u;
        else if (scaled > 0.0f)
            d = static_cast<std::uint32_t>(scaled);
        // Drawn right to left with bottom-right anchoring: the unit, hundredths, tenths and point,
        // then the whole digits stepping left by 16.
        Sheet(152, 300, kDistanceUnit, kBottomRight);
        Sheet(128, 300, DistanceDigit(d % 10), kBottomRight);
        Sheet(112, 300, DistanceDigit(d / 10 % 10), kBottomRight);
        Sheet(96, 300, kDistancePoint, kBottomRight);
        std::uint32_t whole = d / 100;
        int x = 80;
        do {
            Sheet(x, 300, DistanceDigit(whole % 10), kBottomRight);
            whole /= 10;
            x -= 16;
        } while (whole > 0);
    }

    // Cell c of a picture of 512 x 64 cells stacked downwards, stretched over the middle of the screen.
    void MessageCell(const dxlib::Texture* picture, std::uint32_t c) {
        g.DrawTexture(picture, 320, 240, 640, 80, 0, 64 * static_cast<int>(c), 512, 64, kCentred);
    }

    void LargeMessages() {
        const std::uint32_t f = hud.stateFrame;
        if (hud.state == kHudIntro) {
            // A new cell every 3 frames: the round picture reaches its last cell, 7, at frame 21
            // and holds it until frame 59. The fight picture then reaches cell 6 at frame 78.
            if (f < 60)
                MessageCell(hud.roundPicture, std::min<std::uint32_t>(f / 3, 7));
            else
                MessageCell(hud.fightPicture, std::min<std::uint32_t>((f - 60) / 3, 6));
        } else if (hud.state == kHudRoundEnd) {
            if (hud.resultPicture != nullptr)
                MessageCell(hud.resultPicture, std::min<std::uint32_t>(f / 3, 7));
        } else if (hud.state == kHudMatchEnd) {
            MatchEnd(f);
        }
    }

    void MatchEnd(std::uint32_t f) {
        // g32 ramps up over the first 32 frames, bringing the black backdrop to alpha 128 and the
        // winner picture and band to alpha 255.
        const std::uint32_t g32 = std::min<std::uint32_t>(f, 32);
        Fill(WithAlpha(g32 * 128 / 32, 0));
        g.textureColor = WithAlpha(g32 * 255 / 32, 0xFFFFFF);
        if (const dxlib::Texture* winner = hud.winnerPicture) {
            const auto width = static_cast<int>(winner->levelDesc.Width);
            const auto height = static_cast<int>(winner->levelDesc.Height);
            const int gi = static_cast<int>(g32);
            const int x =
                hud.sides[0].wins >= hud.roundsToWin ? gi - 32 : 160 - gi;  // slides in from its side
            g.DrawTexture(winner, x, 0, width, height, 0, 0, width, height, 0);
        }
        Sheet(0, 352, kMatchEndBand);
        g.textureColor = kOpaqueWhite;

        const auto n = static_cast<int>(hud.talk.size());
        const std::uint32_t alpha =
            static_cast<std::uint32_t>(std::clamp<std::int64_t>(std::int64_t{f} - 32, 0, 32)) * 255 / 32;
        for (int j = 0; j < n; ++j) {
            // Keeps the middle of the lines' y positions at 416 whatever n is: two lines sit at
            // 403 and 429.
            const int y = (33 - n) * 13 + 26 * j;
            const char* line = hud.talk[static_cast<size_t>(j)].c_str();
            g.primitiveColor = WithAlpha(alpha, 0x000000);  // shadow
            g.DrawText(hud.font, 12.0f, 24.0f, 322, y + 2, line, kAnchorCenterX);
            g.primitiveColor = WithAlpha(alpha, 0xFFFFFF);
            g.DrawText(hud.font, 12.0f, 24.0f, 320, y, line, kAnchorCenterX);
        }
        const std::int64_t left = 239 - std::int64_t{f};  // frames until the screen is black
        // The black fill rises over frames 224..239: f = 231 leaves 8 frames and gives alpha 127,
        // and from f = 239 on the fill is opaque.
        if (left < 16)
            Fill(WithAlpha(static_cast<std::uint32_t>((16 - std::max<std::int64_t>(left, 0)) * 255 / 16), 0));
    }

    const HudSnapshot& hud;
    const HudSide& local;
    const HudSide& opponent;
    dxlib::Graphics2D g;
    int aimX = 0, aimY = 0;
};

}  // namespace

// Maps the projected point to the virtual screen with y flipped: p.x = 0.5 gives 480, and p.y =
// 0.5 gives 120.
dxlib::Vector2 ProjectToHud(const dxlib::Vector3& point, const dxlib::Matrix& view,
                            const dxlib::Matrix& projection) {
    dxlib::Matrix viewProjection;
    dxlib::MatrixMultiply(&viewProjection, &view, &projection);
    dxlib::Vector3 p;
    dxlib::Vec3TransformCoord(&p, &point, &viewProjection);
    return dxlib::Vector2(320.0f + 320.0f * p.x, 240.0f - 240.0f * p.y);
}

void DrawHud(const HudSnapshot& hud) {
    if (!hud.displayEnabled) return;
    if (hud.state == kHudFight && !hud.localSideFlag) return;
    Painter(hud).Draw();
}

}  // namespace game
