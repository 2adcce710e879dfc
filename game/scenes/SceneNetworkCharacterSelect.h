// Scene 6: both players of a network match pick their characters on one screen, each client running
// both sides from the relayed pad words (side s's presses are the entry's word s). When both have
// decided, or the 15 seconds are up, the screen fades out and the local side's choice goes to the
// server; the server's match start moves on to Loading.
#pragma once

#include <string>

#include "framework/Scene.h"
#include "framework/SmartPtr.h"
#include "graphics/GraphicsFont.h"
#include "graphics/SoundBuffer.h"
#include "graphics/Texture.h"

namespace dxlib {
class Graphics2D;
}

namespace game {

class CSceneNetworkCharacterSelect : public gmlib::IScene {
public:
    static constexpr int kTimeLimit = 900;
    static constexpr int kSendFrame = 120;
    // A side decided before the scene began counts as past its blinking.
    static constexpr int kPresetDecided = 180;

    int Init(GameThread* context) override;
    void Update(GameThread* context) override;
    void Draw(GameThread* context) override;

    int GetCursor(int side) const { return cursor[side]; }
    int GetDecided(int side) const { return decided[side]; }
    int GetTimeLeft() const { return timeLeft; }
    int GetEndCounter() const { return endCounter; }
    // "ping %03d ms" with the round trip capped to 0..999.
    static std::string PingText(int ping);
    // The side's frame is drawn this frame (steady, or in the visible half of its blinking).
    bool IsFrameShown(int side) const;

private:
    void DrawPanels(dxlib::Graphics2D& g, GameThread* context) const;
    void DrawCursors(dxlib::Graphics2D& g) const;

    int cursor[2] = {0, 0};
    int decided[2] = {-1, -1};
    gmlib::smart_ptr<dxlib::Texture> atlas;
    gmlib::smart_ptr<dxlib::Texture> largeCircle;
    gmlib::smart_ptr<dxlib::Texture> smallCircle;
    gmlib::smart_ptr<dxlib::Texture> portrait[2];
    int changeFrames[2] = {0, 0};
    int characterCount = 8;
    int frameCount = 0;
    int timeLeft = kTimeLimit;
    int endCounter = -1;
    gmlib::smart_ptr<dxlib::ISoundBuffer> jingle;
    gmlib::smart_ptr<dxlib::GraphicsFont> font;
};

}  // namespace game
