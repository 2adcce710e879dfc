// 2D drawing on a virtual screen of 640 x 480 units, whatever the back buffer's size: lines,
// filled rectangles, textured rectangles and text, mapped to pixels of the device's viewport and
// drawn at once as pre-transformed vertices. A short-lived context made on the stack within one
// frame's drawing on the game thread; it owns no default-pool resource.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "framework/SmartPtr.h"
#include "graphics/D3DComPtr.h"
#include "graphics/Math.h"
#include "platform/d3d9/D3D9.h"

namespace dxlib {

class GraphicsFont;
struct Texture;

// The vertex of every primitive here; z is 0 and rhw 1 throughout.
struct Vertex2D {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    float u, v;
};
static_assert(sizeof(Vertex2D) == 28);
constexpr DWORD kVertex2DFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;  // 0x144

// Anchor flags of DrawTexture and DrawText: which point of the rectangle (x, y) names. No flag is
// the top-left corner; the right and bottom edges win over the centres.
constexpr int kAnchorCenterX = 0x01;
constexpr int kAnchorCenterY = 0x02;
constexpr int kAnchorRight = 0x08;
constexpr int kAnchorBottom = 0x20;

// What a layout check sees of one textured rectangle or text: where it lands on the virtual screen
// after anchoring (without `transform`), its colour, and the texture's source rectangle or the text
// with its cell (a text's destination spans its whole byte count on one line; each line starts at
// its left edge, `lineHeight` below the one before).
struct Drawn2D {
    const Texture* texture = nullptr;  // null for text
    RECT destination{};
    RECT source{};
    std::string text;
    D3DCOLOR color = 0;
    float charWidth = 0.0f;
    float lineHeight = 0.0f;
};
// Tests: called with every textured rectangle and text drawn while set; an empty function removes it.
void SetDrawn2DObserver(std::function<void(const Drawn2D&)> observer);

class Graphics2D {
public:
    // Takes the stored device (without a reference: it outlives every context) and its viewport.
    Graphics2D();
    ~Graphics2D();

    // No vertex shader, the Vertex2D format, Z testing off (nothing here turns it back on), the
    // identity transform, and `renderTarget`, when set, as render target 0 with the viewport taken
    // again from it. Returns 1.
    int Begin();

    // A line in `primitiveColor` from the virtual point (152, 300) to (x, y).
    void DrawLineFrom(int x, int y);
    // A rectangle filled with `primitiveColor`.
    void FillRect(int x, int y, int width, int height);

    // The source rectangle of a texture, in texels of its drawing size (levelDesc's Width and
    // Height), stretched over width x height units at (x, y) as the anchor flags say, modulated by
    // `textureColor`. A null texture draws nothing.
    void DrawTexture(const Texture* texture, int x, int y, int width, int height, int sourceX, int sourceY,
                     int sourceWidth, int sourceHeight, int flags);
    // DrawTexture with the source rectangle's size as the destination size.
    void DrawTextureRect(const Texture* texture, int x, int y, const RECT& source, int flags);

    // Shift-JIS text in `primitiveColor`, each byte `charWidth` units wide (a double-byte character
    // two), lines `lineHeight` apart, anchored by the text's byte count × `charWidth` and the line
    // height. Scaled to the viewport without `transform` and without the half-pixel shift.
    void DrawText(const gmlib::smart_ptr<GraphicsFont>& font, float charWidth, float lineHeight, int x, int y,
                  const char* text, int flags);

    // A virtual point in pixels: through `transform`, scaled to the viewport, shifted by half a
    // pixel and moved to the viewport's corner.
    Vector2 MapPoint(float x, float y) const;
    // The unmapped quad of a source rectangle on a texture of drawing size textureWidth x
    // textureHeight: corners (0, 0), (w, 0), (w, h), (0, h) with texture coordinates of the
    // rectangle, white.
    static std::array<Vertex2D, 4> BuildQuad(int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                                             UINT textureWidth, UINT textureHeight);

    struct Viewport {
        float X, Y, Width, Height;
    };

    IDirect3DDevice9* device;
    float virtualWidth = 640.0f;
    float virtualHeight = 480.0f;
    Viewport viewport{};
    D3DCOLOR primitiveColor = 0xFF000000;
    D3DCOLOR textureColor = 0xFFFFFFFF;
    D3DComPtr<IDirect3DSurface9> renderTarget;
    Matrix transform;

private:
    void ReadViewport();
    void DrawUntextured(D3DPRIMITIVETYPE type, UINT primitiveCount, Vertex2D* vertices, UINT count);
};

}  // namespace dxlib
