// Scene 13: the pause menu of replay playback: go on, go back to the replay browser (stopping a
// running playlist), or play again from the start of any recorded round.
#pragma once

#include "framework/Scene.h"
#include "game/scenes/PauseMenu.h"

namespace game {

class CScenePauseVideo : public gmlib::IScene {
public:
    int Init(GameThread* context) override;
    void Update(GameThread* context) override;
    void Draw(GameThread* context) override;

    const PauseMenu& GetMenu() const { return menu; }

private:
    void Apply(GameThread* context, int item);

    PauseMenu menu;
};

}  // namespace game
