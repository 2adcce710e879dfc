// The short-lived effects that characters and weapons hand to the battle.
#pragma once

#include <cstdint>

#include "game/battle/AlphaDrawable.h"
#include "platform/d3dx9/D3DXMath.h"

namespace game {

// An effect: updated once per simulated frame, removed by the battle once `dead` is set.
class IExtra : public IAlphaDrawable {
public:
    IExtra() = default;
    IExtra(const IExtra&) = delete;
    IExtra& operator=(const IExtra&) = delete;
    ~IExtra() override = default;

    // Most effects have a translucent part; the others draw nothing here.
    void DrawAlpha() override {}

    // Queues the effect at its position on the running battle's translucent queue.
    virtual void Draw();
    // One frame of the effect; returns the new age.
    virtual std::uint32_t Update() = 0;

    std::int32_t owner = -1;  // creating side, set by the factory
    bool dead = false;
    std::uint32_t age = 0;
    D3DXVECTOR3 position{0, 0, 0};
    D3DXVECTOR3 previousPosition{0, 0, 0};
    float pitch = 0;
    float yaw = 0;
    float roll = 0;
};

}  // namespace game
