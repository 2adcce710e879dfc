/*
 * Maps each server message id, together with the phase the client is in, to the phase that message
 * leads to, or to nothing when that message cannot arrive there. OwnMatch and WatchedMatch group
 * the phases of a match the client plays and of one it watches. NextMatchPhase checks every match
 * message against these groups, and RelayedFramesDue uses the same grouping to say when frames
 * must keep arriving.
 */
#include "game/app/MatchSequence.h"

#include "server/protocol/MatchServerProtocol.h"

namespace game {

namespace {

using Id = MatchServerProtocol::MessageId;

bool OwnMatch(MatchPhase phase) {
    return phase == MatchPhase::Selecting || phase == MatchPhase::Loading || phase == MatchPhase::Playing;
}

bool WatchedMatch(MatchPhase phase) {
    return phase == MatchPhase::WatchLoading || phase == MatchPhase::Watching;
}

}  // namespace

std::optional<MatchPhase> NextMatchPhase(MatchPhase phase, std::uint32_t id, bool spectatorRecord) {
    switch (static_cast<Id>(id)) {
        case Id::S2C_CharacterSelectStart:
            if (OwnMatch(phase)) return std::nullopt;
            return MatchPhase::Selecting;
        case Id::S2C_MatchStart:
            // Seat 2 starts a watch only from None, while a player's start is accepted only right
            // after its own character select.
            if (spectatorRecord) {
                if (phase == MatchPhase::None) return MatchPhase::WatchLoading;
            } else if (phase == MatchPhase::Selecting) {
                return MatchPhase::Loading;
            }
            return std::nullopt;
        case Id::S2C_BattleStart:
            if (phase == MatchPhase::Loading) return MatchPhase::Playing;
            if (phase == MatchPhase::WatchLoading) return MatchPhase::Watching;
            return std::nullopt;
        case Id::S2C_InputFrame:
            if (OwnMatch(phase)) return phase;
            return std::nullopt;
        case Id::S2C_WatchFrame:
            if (phase == MatchPhase::Watching) return phase;
            return std::nullopt;
        case Id::S2C_MatchResult:
            if (phase == MatchPhase::Playing || phase == MatchPhase::Watching) return MatchPhase::None;
            return std::nullopt;
        case Id::S2C_OpponentLost:
            if (OwnMatch(phase) || WatchedMatch(phase)) return MatchPhase::None;
            return std::nullopt;
        case Id::S2C_WatchEnded:
            // Outside an own match WatchEnded always leads to None, even from None, so a repeated
            // stop-watching answer passes.
            if (OwnMatch(phase)) return std::nullopt;
            return MatchPhase::None;
        // Any other id, such as a lobby message, keeps the phase as it is.
        default:
            return phase;
    }
}

bool RelayedFramesDue(MatchPhase phase) {
    return OwnMatch(phase) || phase == MatchPhase::Watching;
}

}  // namespace game
