// A fingerprint of a battle's simulation state after a frame: what two runs of the same match must
// agree on, frame by frame (replays, network play, the mirror battle, sanitizer builds).
#pragma once

#include <cstdint>

namespace game {

class CBattle;
class IPlayer;

// The character's place, facing, camera angles, velocity, life, gauges, timers, motion and pad
// history length.
std::uint64_t HashCharacterState(IPlayer& player, std::uint64_t hash = 14695981039346656037ull);

// Both characters, the weapons (positions, ages, flags) and effects of both sides, the round
// counters, state, clock, wins, life gauges, seed and the random generator's state; then the battle
// camera.
std::uint64_t HashBattleState(CBattle& battle);
// The same without the camera, which follows the local side: what the two seats of a network match
// and its spectators agree on.
std::uint64_t HashSimulationState(CBattle& battle);

}  // namespace game
