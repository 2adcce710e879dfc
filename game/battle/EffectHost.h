// The few things effects ask of the running battle. The battle object answers them once it exists
// (it sets itself as the host while its code runs); until then tests install their own host.
#pragma once

#include "framework/SmartPtr.h"
#include "game/battle/Extra.h"
#include "graphics/Mesh.h"

namespace game {

class IEffectHost {
public:
    virtual ~IEffectHost() = default;
    // Appends `object` to the translucent queue, keyed by its distance from the camera.
    virtual void AddAlphaDrawable(const D3DXVECTOR3& position, IAlphaDrawable* object) = 0;
    // The character of `side`'s position and movement vector; null when no character is loaded.
    virtual const D3DXVECTOR3* GetCharacterPosition(int side) = 0;
    virtual const D3DXVECTOR3* GetCharacterMovement(int side) = 0;
    // The character's `index`-th mesh; empty when there is none.
    virtual gmlib::smart_ptr<dxlib::Mesh> GetCharacterMesh(int side, int index) = 0;
    // The yaw of a direction (the battle's shared yaw function).
    virtual float CalcYaw(const D3DXVECTOR3& direction) = 0;
};

// The running host, or null. Game thread only.
IEffectHost* GetEffectHost();
void SetEffectHost(IEffectHost* host);

}  // namespace game
