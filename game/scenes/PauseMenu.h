// The menu body that the pause scenes share: it opens over the frozen battle in 12 frames, takes
// up, down, confirm and start, closes in 12 frames and then reports the chosen item; its veil darkens
// the screen when the chosen item leaves the battle and lifts otherwise.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/SmartPtr.h"
#include "graphics/GraphicsFont.h"

namespace dxlib {
class Graphics2D;
}

namespace game {

class GameThread;

// The menu band: `items` x 26 + 34 high, centred on y 240, the title at its top and the items 26
// apart, the one under `cursor` as "[ item ]", those that `dimmed` names at half strength.
void DrawMenuBand(dxlib::Graphics2D& g, const gmlib::smart_ptr<dxlib::GraphicsFont>& font,
                  const std::string& title, const std::vector<std::string>& items, int cursor,
                  const std::function<bool(int item)>& dimmed);

class PauseMenu {
public:
    static constexpr int kOpenFrames = 12;
    static constexpr int kCloseFrames = 12;

    // Creates the font, plays the cursor01 sound. `darkItem`: the item whose closing darkens the
    // screen.
    void Open(GameThread* context, std::vector<std::string> items, int darkItem);

    // One frame. `refused` tells which confirmed items only sound cursor01. Returns the item to act on
    // on the frame the close animation ends, -1 on every other frame.
    int Update(GameThread* context, const std::function<bool(int item)>& refused);
    // The veil and, once open, the band with the title and the items; refused items dimmed.
    void Draw(const std::function<bool(int item)>& refused) const;

    // Alpha of the black veil this frame.
    int VeilAlpha() const;
    int GetCursor() const { return cursor; }
    int GetFrameCount() const { return frameCount; }
    int GetCloseTimer() const { return closeTimer; }
    const std::vector<std::string>& GetItems() const { return items; }

private:
    int cursor = 0;
    int frameCount = 0;
    int closeTimer = -1;  // -1 while open, then 0..12
    int darkItem = 0;
    gmlib::smart_ptr<dxlib::GraphicsFont> font;
    std::vector<std::string> items;
};

}  // namespace game
