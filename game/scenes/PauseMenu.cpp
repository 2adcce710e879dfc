/*
 * Runs a pause menu frame by frame. Open loads the font and sets the items and the dark item. Each
 * Update ignores input for the first kOpenFrames, then moves the cursor or starts the close timer.
 * When that timer reaches kCloseFrames, Update returns the cursor once; every other call returns
 * -1. Draw reads the same counters to fade the veil and to show the band only between the opening
 * and a close. The same refused callback decides both refusal in Update and dimming in Draw.
 */
#include "game/scenes/PauseMenu.h"

#include <algorithm>

#include "game/app/GameThread.h"
#include "game/scenes/SceneSupport.h"
#include "graphics/Graphics2D.h"

namespace game {

using namespace scenes;

void PauseMenu::Open(GameThread* context, std::vector<std::string> newItems, int dark) {
    font = gmlib::smart_ptr<dxlib::GraphicsFont>(dxlib::GraphicsFont::Create());
    PlayCursorSound(context, GameThread::kCursorCancel);
    items = std::move(newItems);
    darkItem = dark;
}

int PauseMenu::Update(GameThread* context, const std::function<bool(int item)>& refused) {
    // f is the index of this frame, taken before the counter moves on.
    const int f = frameCount;
    ++frameCount;
    int chosen = -1;
    // The choice acts once, on the frame the close animation ends.
    if (closeTimer >= 0 && closeTimer < kCloseFrames && ++closeTimer == kCloseFrames) chosen = cursor;
    if (f < kOpenFrames || closeTimer >= 0) return chosen;
    if (Triggered(context, kPadRightWeapon)) {
        // A refused item only plays the cancel sound, and the menu stays open.
        if (refused(cursor)) {
            PlayCursorSound(context, GameThread::kCursorCancel);
        } else {
            closeTimer = 0;
            // Choosing item 0 sounds like cancelling, while any other item plays the decide sound.
            PlayCursorSound(context, cursor == 0 ? GameThread::kCursorCancel : GameThread::kCursorDecide);
        }
    } else if (Triggered(context, kPadStart)) {
        // Start always closes on item 0, so Update later returns 0.
        cursor = 0;
        closeTimer = 0;
        PlayCursorSound(context, GameThread::kCursorCancel);
    } else {
        int next = cursor;
        if (Repeated(context, kPadUp, f)) next -= 1;
        // Pressing up and down together cancels out, and the clamp stops the cursor at either end
        // without wrapping.
        if (Repeated(context, kPadDown, f)) next += 1;
        next = std::clamp(next, 0, static_cast<int>(items.size()) - 1);
        if (next != cursor) {
            cursor = next;
            PlayCursorSound(context, GameThread::kCursorMove);
        }
    }
    return chosen;
}

int PauseMenu::VeilAlpha() const {
    // The frame counter is already counted for the frame being shown.
    const int f = frameCount;
    if (closeTimer >= 0) {
        const int t = closeTimer;
        // While closing, the veil darkens toward 255 if the dark item was chosen, and otherwise
        // clears from 128 to 0 by the last close frame.
        return cursor == darkItem ? 128 + t * 127 / kCloseFrames : 128 - t * 128 / kCloseFrames;
    }
    // During the opening the veil ramps from 0 toward 128.
    return f < kOpenFrames ? f * 128 / kOpenFrames : 128;
}

void PauseMenu::Draw(const std::function<bool(int item)>& refused) const {
    dxlib::Graphics2D g;
    g.Begin();
    g.primitiveColor = static_cast<D3DCOLOR>(VeilAlpha()) << 24;
    g.FillRect(0, 0, 640, 480);
    // The band appears only after the opening frames and disappears as soon as a close starts,
    // leaving just the veil.
    if (frameCount <= kOpenFrames || closeTimer >= 0) return;
    DrawMenuBand(g, font, ShiftJis(L"どうしますか？"), items, cursor, refused);
}

void DrawMenuBand(dxlib::Graphics2D& g, const gmlib::smart_ptr<dxlib::GraphicsFont>& font,
                  const std::string& title, const std::vector<std::string>& items, int cursor,
                  const std::function<bool(int item)>& dimmed) {
    const int count = static_cast<int>(items.size());
    // Each item takes 26 pixels and the title and margins take 34, centred on y 240. Three items
    // give a height of 112 and a top of 184.
    const int height = count * 26 + 34;
    const int top = 240 - height / 2;
    g.primitiveColor = 0x804040FF;
    g.FillRect(0, top, 640, height);
    DrawShadowedText(g, font, title, 320, top + 4, 12.0f, 24.0f, 0xffffffff, 0xff000000, 1,
                     dxlib::kAnchorCenterX);
    for (int i = 0; i < count; ++i) {
        const std::string& item = items[static_cast<std::size_t>(i)];
        const bool dim = dimmed(i);
        // The cursor item is drawn in brackets. A dimmed item is drawn in grey, with its shadow at
        // half alpha.
        DrawShadowedText(g, font, i == cursor ? "[ " + item + " ]" : item, 320, top + 30 + 26 * i, 12.0f,
                         24.0f, dim ? 0x80808080 : 0xffffffff, dim ? 0x80000000 : 0xff000000, 1,
                         dxlib::kAnchorCenterX);
    }
}

}  // namespace game
