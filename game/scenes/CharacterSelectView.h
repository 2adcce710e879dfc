// The look that the local and the network character select share: the scrolling background, the
// standing portraits, the two turning circles, the icon slots, the countdown in atlas digits and
// the fades. Atlas coordinates are pixels of "character_select/character_select.png".
#pragma once

#include "framework/SmartPtr.h"
#include "graphics/Graphics2D.h"
#include "graphics/Texture.h"

namespace game::scenes {

// The standing picture of a character for a side ("player/%02d/%02d/stand.png"); empty when missing.
gmlib::smart_ptr<dxlib::Texture> LoadStandPicture(int character, int side);

// The atlas background twice, scrolled down one pixel per frame.
void DrawScrollingBackground(dxlib::Graphics2D& g, const dxlib::Texture* atlas, int frameCount);
// Each shown side's portrait fading in and sliding over its first 32 frames since the cursor moved;
// side 1 first, so that side 0 lies on top.
void DrawStands(dxlib::Graphics2D& g, const gmlib::smart_ptr<dxlib::Texture> (&stands)[2],
                const int (&moveFrames)[2], const bool (&shown)[2]);
// The small and the large circle turning in opposite directions.
void DrawCircles(dxlib::Graphics2D& g, const dxlib::Texture* small, const dxlib::Texture* large,
                 int frameCount);
// The 126 x 64 picture of `character` at its slot.
void DrawCharacterIcon(dxlib::Graphics2D& g, const dxlib::Texture* atlas, int character);
// The top-left corner of `character`'s slot.
struct Slot {
    int x, y;
};
Slot CharacterSlot(int character);
// The time left (frames) as seconds and hundredths in atlas digits, right edge at x 396, top at
// `top`; the separator is `separatorWidth` pixels of the atlas wide.
void DrawCountdown(dxlib::Graphics2D& g, const dxlib::Texture* atlas, int framesLeft, int top,
                   int separatorWidth);
// Black over the screen: in over the first 30 frames, out over 30 frames from the finish's frame 90.
void DrawSelectFade(dxlib::Graphics2D& g, int frameCount, int finishFrames);

}  // namespace game::scenes
