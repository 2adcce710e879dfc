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
// counters, state, clock, wins, life gauges, seed and the random generator's state.
std::uint64_t HashBattleState(CBattle& battle);

}  // namespace game
