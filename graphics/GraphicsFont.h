// The glyph font: Shift-JIS text drawn as one textured quad per character, each character
// rasterised once by GDI into a small default-pool texture of its own and kept in a cache.
// Used on the game thread only.
#pragma once

#include <map>
#include <string>

#include "framework/SmartPtr.h"
#include "graphics/Direct3D.h"
#include "platform/gdi/Gdi.h"

namespace dxlib {

class GraphicsFont : public ICallbackResetDirect3D {
public:
    // The game's one font, "ＭＳ ゴシック" 32 pixels high, registered for device resets; null when GDI
    // cannot make it.
    static GraphicsFont* Create();
    ~GraphicsFont() override;
    GraphicsFont(const GraphicsFont&) = delete;
    GraphicsFont& operator=(const GraphicsFont&) = delete;

    // Draws `text` (Shift-JIS, zero-terminated) with its top-left corner at pixel (x, y), each
    // character stretched over a cell of `cellWidth` x `cellHeight` pixels (two cells wide for a
    // double-byte character), coloured `color`. A line feed starts a new line one cell lower. A lead
    // byte with nothing after it ends the text. Draws nothing for a null font or text, without a
    // device, or while the font has no GDI handle; stops at the first glyph whose texture cannot be
    // made.
    static void DrawText(const gmlib::smart_ptr<GraphicsFont>& font, const char* text, float x, float y,
                         float cellWidth, float cellHeight, D3DCOLOR color);

    // Drops every glyph texture and the GDI font.
    void OnLostDevice() override;
    // Makes the GDI font again; glyphs are rasterised again as they are drawn.
    void OnResetDevice() override;

private:
    GraphicsFont(HFONT font, std::string faceName, int fontHeight);
    // The glyph texture of `code`, made and cached on a miss; null when it cannot be made.
    IDirect3DTexture9* Glyph(IDirect3DDevice9* device, HDC dc, int code);
    void ClearCache();

    HFONT hFont;
    std::string faceName;  // Shift-JIS
    int fontHeight;
    std::map<int, IDirect3DTexture9*> glyphCache;  // one reference each
};

}  // namespace dxlib
