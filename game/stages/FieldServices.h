// What a stage needs from outside the stage code: the battle that runs it and the settings (the
// game's resource loaders are game/services/GameResources.h). Each is a small seam set once by its
// owner; a stage reads it on use.
#pragma once

#include <string>

#include "framework/FileLoader.h"
#include "framework/PathManager.h"
#include "game/services/GameResources.h"
#include "graphics/Effect.h"
#include "graphics/Math.h"
#include "graphics/Mesh.h"
#include "graphics/Texture.h"

namespace game {

// The game's file loader as a stage uses it: reads files relative to the top of its path stack.
using IFieldFileLoader = IGameFileLoader;

// The running battle, as far as the stages ask it: the body radius of a side's character and the
// camera position. Without a host a radius is 0 and the camera stands at the origin.
class IFieldHost {
public:
    virtual ~IFieldHost() = default;
    virtual float GetPlayerRadius(int side) const = 0;
    virtual dxlib::Vector3 GetCameraPos() const = 0;
    // The shadow-map pass's two 512 x 512 targets: 0 the light depth map, 1 the shadow mask.
    // Null while the battle has none (the pass is then skipped).
    virtual dxlib::Texture* GetSharedTexture(int /*index*/) const { return nullptr; }
    // Where a side's character stands.
    virtual dxlib::Vector3 GetPlayerPosition(int /*side*/) const { return dxlib::Vector3(0.0f, 0.0f, 0.0f); }
    // Draws a side's character as depth from the light: the battle points both caster matrices of
    // the character models at `lightViewProjection`, draws the character, and sets them back to null.
    virtual void DrawShadowCaster(int /*side*/, const dxlib::Matrix& /*lightViewProjection*/) {}
};
void SetFieldHost(IFieldHost* host);
IFieldHost* GetFieldHost();

// The settings the stages read (the defaults are those of a fresh settings object).
struct FieldSettings {
    int drawShadow = 1;             // 2: shadow-map pass; anything else: flat prop shadows
    bool longView = false;          // far plane 500 instead of 150
    bool backgroundEnabled = true;  // far and near layers
    bool floorEnabled = true;       // floor layer
    bool drawCharacters = true;     // off also leaves the characters out of the shadow-map pass
    bool glare = false;             // stage 07's glare pass; on exactly when drawShadow is 2
};
void SetFieldSettings(const FieldSettings& settings);
const FieldSettings& GetFieldSettings();

}  // namespace game
