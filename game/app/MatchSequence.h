// Where in a match the client stands, as the server's messages lead it there, and which of the
// messages that start, step or end a match the real server can send at each point. Anything else is
// a broken or hostile server. The sequences the server sends:
//
//   player:     CharacterSelectStart (seat 0/1), InputFrame..., MatchStart (seat 0/1), InputFrame...,
//               BattleStart, InputFrame..., MatchResult; OpponentLost at any point after the first
//   spectator:  MatchStart (seat 2), BattleStart, WatchFrame... (a late one gets the match so far at
//               once), then MatchResult, or WatchEnded, or OpponentLost at any point after the first
//   watching while seated elsewhere: a spectator's sequence cut short by the own table's
//               CharacterSelectStart (the server stops the watch without a WatchEnded)
//   WatchEnded also answers a stop-watching request outside any match, even a second time.
//
// The lobby's messages (tables, queue, notice, requests' answers) change no scene and may come
// anywhere.
#pragma once

#include <cstdint>
#include <optional>

namespace game {

enum class MatchPhase {
    None,          // the game center
    Selecting,     // character select of the own match
    Loading,       // the own match loads
    Playing,       // the own battle runs
    WatchLoading,  // a watched match loads
    Watching,      // a watched battle runs
};

// The phase after message `id` (a server id) arrives in `phase`; `spectatorRecord` tells a match
// start's seat 2 from seats 0 and 1. Empty when the real server never sends `id` there.
std::optional<MatchPhase> NextMatchPhase(MatchPhase phase, std::uint32_t id, bool spectatorRecord);

// Relayed frames are due: the server relays one each of its frames in these phases.
bool RelayedFramesDue(MatchPhase phase);

}  // namespace game
