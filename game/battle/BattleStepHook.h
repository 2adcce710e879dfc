// A hook after each step of a main battle (never of a mirror), with the pads the scene gave the step:
// for recording tests and the test client. Set while no battle steps; an empty hook removes it.
#pragma once

#include <cstdint>
#include <functional>

namespace game {

class CBattle;

using BattleStepHook = std::function<void(CBattle& battle, std::uint32_t pad0, std::uint32_t pad1)>;
void SetBattleStepHookForTests(BattleStepHook hook);

}  // namespace game
