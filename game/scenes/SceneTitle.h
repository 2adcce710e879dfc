// Scene 0: the title picture and its five-item menu (arcade, practice, network, replay, end). On the
// very first start it first shows an information picture that the player dismisses.
#pragma once

#include "framework/Scene.h"
#include "framework/SmartPtr.h"
#include "graphics/Texture.h"

namespace game {

class CSceneTitle : public gmlib::IScene {
public:
    enum Item { kArcade = 0, kPractice = 1, kNetwork = 2, kReplay = 3, kEnd = 4, kItemCount = 5 };

    int Init(GameThread* context) override;
    void Update(GameThread* context) override;
    void Draw(GameThread* context) override;

    int GetFrameCount() const { return frameCount; }
    int GetInfoFrame() const { return infoFrame; }

private:
    void Choose(GameThread* context, int cursor);

    int frameCount = 0;
    int infoFrame = -1;  // frames the information picture has been shown; -1 not shown
    gmlib::smart_ptr<dxlib::Texture> titleTexture;
    gmlib::smart_ptr<dxlib::Texture> infoTexture;
};

}  // namespace game
