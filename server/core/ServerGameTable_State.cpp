// Entering the table's states, match results, and the records sent to players and spectators.
#include "platform/win32/Time.h"
#include "server/core/ServerGameCenter.h"
#include "server/core/ServerGameTable.h"
#include "server/core/ServerSend.h"

namespace game {

namespace P = MatchServerProtocol;

namespace {

// Wire records carry each boolean as a 32-bit word: true becomes 1 and false becomes 0.
std::uint32_t Flag(bool value) {
    return value ? 1u : 0u;
}

// The settings that end all three records.
P::TableSettings WireSettings(const TableSettings& settings) {
    // The meter pair is converted one flag per side. For example, meter {true, false} goes out as
    // {1, 0}.
    P::TableSettings wire;
    wire.speed = settings.speed;
    wire.hp = settings.hp;
    wire.weaponRecovery = settings.weaponRecovery;
    wire.meter = {Flag(settings.meter[0]), Flag(settings.meter[1])};
    return wire;
}

// Character select and match start both use these terms. The match id is passed in, so both
// records of one match carry the same id, because SetState increments matchId only on entering
// character select. Rounds to win is fixed at 2 here.
P::MatchTerms Terms(const TableSettings& settings, std::uint32_t matchId) {
    P::MatchTerms terms;
    terms.matchId = matchId;
    terms.rec = Flag(settings.rec);
    terms.reserved = 0;
    terms.roundsToWin = 2;
    terms.settings = WireSettings(settings);
    return terms;
}

}  // namespace

// An empty seat leaves its name field value-initialized. Only occupied seats get their name as a
// 12-wide text field.
std::array<P::NameField, 2> CServerGameTable::SeatNames() const {
    std::array<P::NameField, 2> names{};
    for (int seat = 0; seat < 2; ++seat) {
        if (!seats[seat].IsEmpty()) names[seat] = P::MakeTextField<12>(seats[seat]->name);
    }
    return names;
}

P::TableInfoRecord CServerGameTable::BuildTableInfo() const {
    P::TableInfoRecord record;
    record.table = index;
    record.title = P::MakeTextField<48>(settings.title);
    record.eventMode = Flag(settings.eventMode);
    record.watch = Flag(settings.watch);
    record.reserved = 0;
    record.rec = Flag(settings.rec);
    record.mirror = Flag(settings.mirror);
    record.settings = WireSettings(settings);
    return record;
}

// stateTime is set before the switch, so the records built on entering character select or loading
// carry the same instant as their start time.
void CServerGameTable::SetState(std::uint32_t newState) {
    const std::uint32_t oldState = state;
    state = newState;
    stateTime = timeGetTime();
    switch (newState) {
        case kWaiting: {
            // Spectators are served only while loading or in a match, so only leaving one of those
            // states has anyone to release.
            if (oldState != kLoading && oldState != kMatch) break;
            const auto watchEnded = P::Build(P::S2C_WatchEnded{});
            for (const UserPtr& user : servedSpectators) {
                if (user->mirror) {
                    // A mirror client keeps watching: it waits for the next match from its start.
                    joiningSpectators.push_back(user);
                } else {
                    user->watchTable = -1;
                    SendBytes(*user, watchEnded);
                }
            }
            // The set is cleared only after the loop, so every served spectator is first either
            // moved or released.
            servedSpectators.clear();
            break;
        }
        case kCharacterSelect: {
            // Both seats are dereferenced from here on, so both must be filled on entry. Each
            // player stops watching before its own match starts.
            for (const UserPtr& user : seats) center.StopWatching(*user);
            // A new id per character select makes ReportResult ignore reports that carry an
            // earlier match's id.
            ++matchId;
            lastInput = {};
            P::CharacterSelectRecord record;
            record.players.names = SeatNames();
            record.players.characters = character;
            record.controlTypes = {seats[0]->controlType, seats[1]->controlType};
            record.selectStartTime = stateTime;
            record.table = index;
            record.buildTime = timeGetTime();
            record.terms = Terms(settings, matchId);
            // Both players get the same record and only the seat field differs, so each client
            // learns which seat is its own.
            for (int seat = 0; seat < 2; ++seat) {
                record.players.seat = static_cast<std::uint32_t>(seat);
                SendWithCrc(*seats[seat], record);
            }
            // Resetting result to -1 reopens ReportResult for exactly one result of this match.
            result = -1;
            for (const UserPtr& user : seats) user->ready = false;
            selected = {false, false};
            loaded = {false, false};
            break;
        }
        case kLoading: {
            for (const UserPtr& user : seats) center.StopWatching(*user);
            // Kept as is: nextInt(8) by rejection on 31-bit draws, never the power-of-two shortcut,
            // so that the stage follows the generator exactly as every server has drawn it.
            const auto stage = static_cast<std::uint32_t>(center.GetRandom().NextInt(8));
            P::MatchStartRecord record;
            record.players.names = SeatNames();
            record.players.characters = character;
            record.stage = stage;
            record.controlTypes = {seats[0]->controlType, seats[1]->controlType};
            record.loadStartTime = stateTime;
            record.table = index;
            record.terms = Terms(settings, matchId);
            for (int seat = 0; seat < 2; ++seat) {
                record.players.seat = static_cast<std::uint32_t>(seat);
                SendWithCrc(*seats[seat], record);
            }
            // The stored copy names seat 2, which is neither player's seat 0 or 1, and is kept
            // after both players received theirs.
            record.players.seat = 2;
            storedMatchStart = record;
            break;
        }
        case kMatch: {
            const auto battleStart = P::Build(P::S2C_BattleStart{});
            SendToSeats(battleStart);
            SendToServed(battleStart);
            // Clearing the frame record here leaves it holding only this match's frames.
            frameRecord.clear();
            break;
        }
        default:
            break;
    }
}

void CServerGameTable::ReportResult(const UserData& user, std::int32_t winner,
                                    std::uint32_t reportedMatchId) {
    // Reports are dropped if a result is already set, the winner is -1, the table is not in a
    // match, or the id is stale.
    if (result != -1 || winner == -1 || state != kMatch || reportedMatchId != matchId) return;
    const int seat = FindSeat(&user);
    if (seat < 0) return;
    // Only one report counts: the seat with the longer streak (seat 0 on equal streaks) settles it.
    const int countingSeat = winStreak[0] < winStreak[1] ? 1 : 0;
    if (seat != countingSeat) return;
    ApplyResult(winner);
}

void CServerGameTable::ApplyResult(std::int32_t winner) {
    result = winner;
    const auto matchResult = P::Build(P::S2C_MatchResult{static_cast<std::uint32_t>(winner), index});
    for (int seat = 0; seat < 2; ++seat) {
        // The local copy keeps a hold on the user after EmptySeat clears the seat, so the result
        // still reaches a loser.
        const UserPtr user = seats[seat];
        if (user.IsEmpty()) continue;
        // Winner 0 costs seat 1 its place and winner 1 costs seat 0. Winner 2, or any result in
        // event mode, unseats both players.
        const bool lost =
            settings.eventMode || winner == 2 || (winner == 0 && seat == 1) || (winner == 1 && seat == 0);
        if (lost) {
            SendWithCrc(*user, P::S2C_SeatLost{});
            selected[seat] = true;
            character[seat] = -1;
            EmptySeat(seat);
        }
        SendBytes(*user, matchResult);
    }
    // The result goes to served spectators before SetState(kWaiting) releases or requeues them; in
    // the other order they would never get it.
    SendToServed(matchResult);
    SetState(kWaiting);
    // Streaks are updated only outside event mode. Winner 0 turns {2, 1} into {3, 0}, and winner 2
    // resets both to 0. Other winners leave streaks unchanged, but seatsChanged is still set.
    if (!settings.eventMode) {
        if (winner == 0) {
            winStreak = {winStreak[0] + 1, 0};
            streaksChanged = true;
        } else if (winner == 1) {
            winStreak = {0, winStreak[1] + 1};
            streaksChanged = true;
        } else if (winner == 2) {
            winStreak = {0, 0};
            streaksChanged = true;
        }
    }
    seatsChanged = true;
}

}  // namespace game
