// Scene 11: the pause menu of offline matches, over the frozen battle. Arcade offers to go on or end
// the battle; practice adds its training switches (slow mode, CPU, side, endless mode), whose texts
// describe the battle as it was when the menu opened.
#pragma once

#include "framework/Scene.h"
#include "game/scenes/PauseMenu.h"

namespace game {

class CScenePause : public gmlib::IScene {
public:
    int Init(GameThread* context) override;
    void Update(GameThread* context) override;
    void Draw(GameThread* context) override;

    const PauseMenu& GetMenu() const { return menu; }
    // Whether confirming `item` is refused now.
    bool IsRefused(GameThread* context, int item) const;

private:
    void Apply(GameThread* context, int item);

    PauseMenu menu;
    bool practice = false;
};

}  // namespace game
