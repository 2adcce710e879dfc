/*
 * Draws the character-select screen's shared pieces onto a Graphics2D the caller has begun. Each
 * function works only from the frame counts and textures it is given and keeps nothing between
 * calls. Functions that change the texture colour or the transform leave the colour at opaque
 * white and restore the saved matrix before returning. Destinations are pixels of the 640 x 480
 * screen, and source rectangles are pixels of the atlas passed in.
 */
#include "game/scenes/CharacterSelectView.h"

#include <algorithm>
#include <cwchar>

#include "game/app/FileLoader.h"
#include "game/scenes/SceneSupport.h"

namespace game::scenes {

namespace {

// Converts degrees to radians.
constexpr float kDegree = 0.0174533f;

// Icon cells form a three-column grid in the atlas, 128 by 64 pixels apiece from (641, 288), and
// 126 pixels of each cell are used. For example, character 4 gives {769, 352, 895, 416}.
RECT IconCell(int character) {
    const int x = (character % 3) * 128 + 641;
    const int y = (character / 3) * 64 + 288;
    return RECT{x, y, x + 126, y + 64};
}

}  // namespace

gmlib::smart_ptr<dxlib::Texture> LoadStandPicture(int character, int side) {
    FileLoader& files = FileLoader::GetInstance();
    wchar_t folder[32];
    std::swprintf(folder, 32, L"player/%02d/%02d/", CheckedIndex(character, kCharacterCount), side);
    // The folder is pushed so that LoadPicture resolves the bare file name inside it. The picture
    // is held in a local so that Pop runs before the return.
    files.Push(folder);
    gmlib::smart_ptr<dxlib::Texture> stand = LoadPicture(L"stand.png");
    files.Pop();
    return stand;
}

void DrawScrollingBackground(dxlib::Graphics2D& g, const dxlib::Texture* atlas, int frameCount) {
    // The second copy is drawn 480 pixels higher to fill the gap the scroll opens. At frame 100
    // the copies sit at y 100 and -380.
    const int scroll = frameCount % 480;
    g.DrawTextureRect(atlas, 0, scroll, RECT{0, 0, 640, 480}, 0);
    g.DrawTextureRect(atlas, 0, scroll - 480, RECT{0, 0, 640, 480}, 0);
}

void DrawStands(dxlib::Graphics2D& g, const gmlib::smart_ptr<dxlib::Texture> (&stands)[2],
                const int (&moveFrames)[2], const bool (&shown)[2]) {
    // Side 0 slides from x -128 to -96 and side 1 from 224 to 192. Both stop moving once 32 frames
    // have passed.
    const int standX[2] = {std::min(moveFrames[0], 32) - 128, 224 - std::min(moveFrames[1], 32)};
    for (int side = 1; side >= 0; --side) {
        const dxlib::Texture* stand = stands[side].get();
        if (!shown[side] || stand == nullptr) continue;
        // The alpha is 0 at frame 0, 127 at frame 16 (16 * 255 / 32), and 255 from frame 32 on.
        const int alpha = std::min(moveFrames[side], 32) * 255 / 32;
        g.textureColor = (static_cast<D3DCOLOR>(alpha) << 24) | 0xFFFFFF;
        const int w = static_cast<int>(stand->levelDesc.Width);
        const int h = static_cast<int>(stand->levelDesc.Height);
        g.DrawTexture(stand, standX[side], 0, w, h, 0, 0, w, h, 0);
    }
    g.textureColor = 0xFFFFFFFF;
}

void DrawCircles(dxlib::Graphics2D& g, const dxlib::Texture* small, const dxlib::Texture* large,
                 int frameCount) {
    struct Circle {
        const dxlib::Texture* texture;
        float scaleX, scaleY, degreesPerFrame, x, y;
        D3DCOLOR color;
    };
    const Circle circles[2] = {{small, 3.0f, 1.2f, -2.4f, 320.0f, 336.0f, 0x60FFFFFF},
                               {large, 4.0f, 1.6f, 2.4f, 320.0f, 272.0f, 0x80FFFFFF}};
    // The incoming transform is saved and put back after both circles are drawn.
    const dxlib::Matrix identity = g.transform;
    for (const Circle& circle : circles) {
        if (circle.texture == nullptr) continue;
        dxlib::Matrix scale, rotation;
        dxlib::MatrixScaling(&scale, circle.scaleX, circle.scaleY, 1.0f);
        // The rotation is the frame count times ±2.4 degrees, so the two circles turn opposite
        // ways at the same rate.
        dxlib::MatrixRotationZ(&rotation, static_cast<float>(frameCount) * circle.degreesPerFrame * kDegree);
        dxlib::MatrixMultiply(&g.transform, &scale, &rotation);
        // The translation is written straight into the product after scaling and rotating, which
        // places each circle's centre at its screen point.
        g.transform._41 = circle.x;
        g.transform._42 = circle.y;
        g.textureColor = circle.color;
        const int w = static_cast<int>(circle.texture->levelDesc.Width);
        const int h = static_cast<int>(circle.texture->levelDesc.Height);
        g.DrawTexture(circle.texture, 0, 0, 128, 128, 0, 0, w, h,
                      dxlib::kAnchorCenterX | dxlib::kAnchorCenterY);
    }
    g.transform = identity;
    g.textureColor = 0xFFFFFFFF;
}

Slot CharacterSlot(int character) {
    // Characters alternate between x 200 and 312 and go down 32 pixels each. Character 3 sits at
    // (312, 160).
    return Slot{200 + 112 * (character % 2), 64 + 32 * character};
}

void DrawCharacterIcon(dxlib::Graphics2D& g, const dxlib::Texture* atlas, int character) {
    const Slot slot = CharacterSlot(character);
    g.DrawTextureRect(atlas, slot.x, slot.y, IconCell(character), 0);
}

void DrawCountdown(dxlib::Graphics2D& g, const dxlib::Texture* atlas, int framesLeft, int top,
                   int separatorWidth) {
    // The value is in hundredths of a second, because 1500 / 900 equals 100 / 60. For example, 600
    // frames give 1000, drawn as 10.00. Negative frame counts show as zero.
    const int value = std::max(framesLeft, 0) * 1500 / 900;
    // The glyphs are listed right to left: hundredths, tenths, the separator (glyph 10), seconds,
    // then tens of seconds.
    const int glyphs[5] = {value % 10, value / 10 % 10, 10, value / 100 % 10, value / 1000 % 10};
    int right = 396;
    for (int glyph : glyphs) {
        const int width = glyph == 10 ? separatorWidth : 32;
        // Glyph g is read from atlas x 576 + 32g. The separator is cut to `separatorWidth`, and
        // each glyph is anchored right at `right` before the next one moves left by that glyph's
        // width.
        g.DrawTextureRect(atlas, right, top, RECT{576 + 32 * glyph, 481, 576 + 32 * glyph + width, 528},
                          dxlib::kAnchorRight);
        right -= width;
    }
}

void DrawSelectFade(dxlib::Graphics2D& g, int frameCount, int finishFrames) {
    int fade = 0;
    if (frameCount < 30) fade = (30 - frameCount) * 255 / 30;
    // Whichever fade is darker wins. The fade-in is 255 at frame 0 and 127 at frame 15. The
    // fade-out is 127 at finish frame 105 and stays 255 from 120 on.
    if (finishFrames >= 90) fade = std::max(fade, std::min(finishFrames - 90, 30) * 255 / 30);
    if (fade > 0) {
        g.primitiveColor = static_cast<D3DCOLOR>(fade) << 24;
        g.FillRect(0, 0, 640, 480);
    }
}

}  // namespace game::scenes
