// Scene 2: the eight stages and a random choice in a 3 x 3 grid. Confirming writes the stage into
// the game thread's match description and pops back to the scene below.
#pragma once

#include <vector>

#include "framework/Scene.h"
#include "framework/SmartPtr.h"
#include "graphics/Texture.h"

namespace game {

class CSceneStageSelect : public gmlib::IScene {
public:
    static constexpr int kRandomCell = 8;

    int Init(GameThread* context) override;
    void Update(GameThread* context) override;
    void Draw(GameThread* context) override;

    int GetCursor() const { return cursor; }

private:
    int cursor = 0;  // cells 0..7 are stages 0..7, cell 8 is random
    gmlib::smart_ptr<dxlib::Texture> frameTexture;
    std::vector<gmlib::smart_ptr<dxlib::Texture>> stagePictures;
};

}  // namespace game
