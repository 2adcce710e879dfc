// The battle's place in the device's reset list: the main battle and its mirror each drop the two
// shared textures on a lost device; the main battle makes them again on a reset.
#pragma once

#include <memory>

#include "graphics/Direct3D.h"

namespace game {

class CBattle;

class BattleResetCallback final : public dxlib::ICallbackResetDirect3D {
public:
    explicit BattleResetCallback(CBattle& battle) : battle(battle) {}
    BattleResetCallback(const BattleResetCallback&) = delete;
    BattleResetCallback& operator=(const BattleResetCallback&) = delete;
    void OnLostDevice() override;
    void OnResetDevice() override;

private:
    CBattle& battle;
};

std::unique_ptr<BattleResetCallback> MakeBattleResetCallback(CBattle& battle);

}  // namespace game
