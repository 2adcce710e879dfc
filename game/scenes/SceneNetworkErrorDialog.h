// Scene 7: why network play ended, over a darkened picture of the screen when it happened. After two
// seconds (and once a battle's loading has stopped) it pops itself: back to the game center after a
// lost opponent, to the title otherwise.
#pragma once

#include "framework/Scene.h"

namespace game {

class CSceneNetworkErrorDialog : public gmlib::IScene {
public:
    static constexpr int kShownFrames = 120;
    static constexpr int kFadeStart = 88;

    int Init(GameThread* context) override;
    void Update(GameThread* context) override;
    void Draw(GameThread* context) override;

    int GetFrameCount() const { return frameCount; }

private:
    int frameCount = 0;
};

}  // namespace game
