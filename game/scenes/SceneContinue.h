// Scene 15: after a lost arcade match, asks over the finished battle's picture whether to continue.
// Yes goes through Loading again with the unchanged match description; no returns to the title.
#pragma once

#include "framework/Scene.h"
#include "framework/SmartPtr.h"
#include "graphics/Texture.h"

namespace game {

class CSceneContinue : public gmlib::IScene {
public:
    static constexpr int kExitFrames = 16;

    int Init(GameThread* context) override;
    void Update(GameThread* context) override;
    void Draw(GameThread* context) override;

    int GetChoice() const { return choice; }
    int GetExitFrames() const { return exitFrames; }

private:
    int choice = 0;  // 0 yes, 1 no
    int frameCount = 0;
    int exitFrames = -1;  // frames left before leaving; -1 while choosing
    gmlib::smart_ptr<dxlib::Texture> texture;
};

}  // namespace game
