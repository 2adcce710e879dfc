// Scene 14: after the eighth arcade win, the player's character's stage music, its ending picture
// and a staff roll. Holding right-weapon speeds the roll up; after the roll right-weapon fades out
// and pops back to the title.
#pragma once

#include "framework/Scene.h"
#include "framework/SmartPtr.h"
#include "graphics/SoundBuffer.h"
#include "graphics/Texture.h"

namespace game {

class CSceneEnding : public gmlib::IScene {
public:
    static constexpr int kRollEnd = 2488;
    static constexpr int kExitFrames = 32;

    int Init(GameThread* context) override;
    void Update(GameThread* context) override;
    void Draw(GameThread* context) override;

    int GetFrame() const { return frame; }
    int GetExitFrames() const { return exitFrames; }
    dxlib::ISoundBuffer* GetMusic() const { return music.get(); }

private:
    int frame = 0;
    int exitFrames = -1;  // frames left before leaving; -1 while the roll runs
    gmlib::smart_ptr<dxlib::Texture> texture;
    gmlib::smart_ptr<dxlib::Texture> pictureTexture;
    gmlib::smart_ptr<dxlib::ISoundBuffer> music;
};

}  // namespace game
