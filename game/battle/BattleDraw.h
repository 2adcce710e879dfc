// What the battle's drawing reads besides the battle: its switches and the game's picture loader.
#pragma once

#include <string>

#include "graphics/Math.h"

namespace dxlib {
struct Texture;
}

namespace game {

// The drawing's switches that the stages do not share (the character-drawing switch and
// "DrawShadow" are the stages' FieldSettings). The application fills them; the defaults are those
// of a fresh settings object.
struct BattleDrawSettings {
    bool hitSpheres = false;  // the collision-sphere display
    bool hud = true;          // the head-up display
};
void SetBattleDrawSettings(const BattleDrawSettings& settings);
const BattleDrawSettings& GetBattleDrawSettings();

// The game's picture loader, through which the drawing loads the pictures the round rules name by
// path (round, fight, result and winner pictures). The lifecycle installs it with the game's loaders.
class IBattleTextureLoader {
public:
    virtual ~IBattleTextureLoader() = default;
    // A new texture owned by the caller, or null when the picture cannot be loaded.
    virtual dxlib::Texture* LoadTexture(const std::string& path) = 0;
};
// Null (the default) leaves every named picture absent.
void SetBattleTextureLoader(IBattleTextureLoader* loader);
IBattleTextureLoader* GetBattleTextureLoader();

class IBattle;

// The stages' shadow-map seams answered from `battle` (the running battle); null or a missing
// character answers nothing. The caster draws the character of `side` as depth from the light:
// both character models' shadow-map matrices point at `lightViewProjection` while it draws, and
// are null again afterwards. Nothing is drawn while the character-drawing switch is off.
void DrawShadowCaster(IBattle* battle, int side, const dxlib::Matrix& lightViewProjection);
dxlib::Vector3 GetShadowCasterPosition(IBattle* battle, int side);

}  // namespace game
