// Scene 5: the announcement that a match has been made at the player's table. Over the darkened
// picture of the game center taken when character select started, it shows a banner and plays a
// jingle, fades to black and pops itself after 180 frames, uncovering the network character select.
#pragma once

#include "framework/Scene.h"
#include "framework/SmartPtr.h"
#include "graphics/SoundBuffer.h"
#include "graphics/Texture.h"

namespace game {

class CSceneNetworkMatching : public gmlib::IScene {
public:
    // The Update that reaches this count pops the scene (its 181st).
    static constexpr int kShownFrames = 180;
    // Above this count the screen fades to black over 32 frames.
    static constexpr int kFadeStart = 148;

    // Loads the banner's sheet and the jingle (played once when it loaded) and lets go of a battle
    // left from practice. Returns 0.
    int Init(GameThread* context) override;
    void Update(GameThread* context) override;
    void Draw(GameThread* context) override;

    int GetFrameCount() const { return frameCount; }
    dxlib::ISoundBuffer* GetJingle() const { return jingle.get(); }

private:
    int frameCount = 0;
    gmlib::smart_ptr<dxlib::Texture> atlas;
    gmlib::smart_ptr<dxlib::ISoundBuffer> jingle;
};

}  // namespace game
