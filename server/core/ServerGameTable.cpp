/*
 * Runs one table's per-frame state machine. Update works in a fixed order: it drops closed users,
 * sends a table whose seat emptied mid-game back to waiting, advances or times out character
 * select and loading, relays pad words in every state but waiting, refills empty seats from the
 * queue, checks readiness while waiting, and sends queue positions. Each step may set
 * seatsChanged, queueChanged or streaksChanged, and Update returns these as bits and clears them.
 * Spectators wait in joiningSpectators until they have been sent the stored match start and any
 * recorded frames, then move to servedSpectators. A time-out only closes the late player's
 * connection, and a later DropClosedUsers frees the seat once the socket reads as closed.
 */
#include "server/core/ServerGameTable.h"

#include <algorithm>

#include "framework/StringUtil.h"
#include "platform/win32/Time.h"
#include "server/core/ServerGameCenter.h"
#include "server/core/ServerLogText.h"
#include "server/core/ServerSend.h"

namespace game {

namespace P = MatchServerProtocol;

namespace {

// Compares the object's address, so any pointer to the same user matches.
template <class Container>
bool Contains(const Container& users, const UserData& user) {
    return std::any_of(users.begin(), users.end(), [&](const UserPtr& u) { return u.get() == &user; });
}

template <class Container>
bool Erase(Container& users, const UserData& user) {
    const auto it =
        std::find_if(users.begin(), users.end(), [&](const UserPtr& u) { return u.get() == &user; });
    // Only the first match is removed.
    if (it == users.end()) return false;
    users.erase(it);
    return true;
}

}  // namespace

CServerGameTable::CServerGameTable(std::uint32_t index, CServerGameCenter& center)
    : center(center), index(index) {}

void CServerGameTable::AddToQueue(const UserPtr& user) {
    queue.push_back(user);
    queueChanged = true;
}

void CServerGameTable::RemoveUser(const UserPtr& user) {
    // Cleared even when the user is neither seated nor queued here.
    user->table = -1;
    RemoveSpectator(*user);
    const int seat = FindSeat(user.get());
    if (seat >= 0) {
        EmptySeat(seat);
        // Only a seated user's streak restarts. The state is left alone here, because the next
        // Update's HandleVanishedPlayer sees the empty seat.
        winStreak[seat] = 0;
        streaksChanged = true;
    } else if (Erase(queue, *user)) {
        queueChanged = true;
    }
}

void CServerGameTable::AddSpectator(const UserPtr& user) {
    // Any watched table, this one included, makes the call a no-op, so a user never joins twice.
    if (user->watchTable != -1) return;
    user->watchTable = static_cast<std::int32_t>(index);
    joiningSpectators.push_back(user);
}

void CServerGameTable::RemoveSpectator(UserData& user) {
    // Only this table's spectator: clearing watchTable for a user that another table still serves
    // would leave that table sending to someone who no longer counts as watching.
    if (user.watchTable != static_cast<std::int32_t>(index)) return;
    Erase(servedSpectators, user);
    Erase(joiningSpectators, user);
    user.watchTable = -1;
}

int CServerGameTable::FindSeat(const UserData* user) const {
    if (user == nullptr) return -1;
    for (int seat = 0; seat < 2; ++seat) {
        if (seats[seat].get() == user) return seat;
    }
    return -1;
}

int CServerGameTable::CountSeated() const {
    return static_cast<int>(!seats[0].IsEmpty()) + static_cast<int>(!seats[1].IsEmpty());
}

bool CServerGameTable::IsSpectator(const UserData& user) const {
    return Contains(servedSpectators, user) || Contains(joiningSpectators, user);
}

bool CServerGameTable::IsServedSpectator(const UserData& user) const {
    return Contains(servedSpectators, user);
}

void CServerGameTable::SelectCharacter(int seat, std::int32_t characterNumber) {
    selected[seat] = true;
    character[seat] = characterNumber;
}

void CServerGameTable::MarkLoaded(int seat) {
    loaded[seat] = true;
}

bool CServerGameTable::HasHandicap() const {
    const auto& s = settings;
    // For example, hp 100/100, recovery 100/100 and both meters on gives false, while hp[0] at 90
    // gives true.
    return !(s.hp[0] == 100 && s.hp[1] == 100 && s.weaponRecovery[0] == 100 && s.weaponRecovery[1] == 100 &&
             s.meter[0] && s.meter[1]);
}

std::uint32_t CServerGameTable::Update() {
    // Closed users go first so that HandleVanishedPlayer sees the freed seat in this same pass.
    DropClosedUsers();
    HandleVanishedPlayer();
    if (state == kCharacterSelect) UpdateCharacterSelect();
    if (state == kLoading) UpdateLoading();
    if (state != kWaiting) Relay();
    // Refill runs after Relay, so a player seated from the queue gets no input frame this pass,
    // and UpdateWaiting then sees the filled seats.
    Refill();
    if (state == kWaiting) UpdateWaiting();
    // Reads the change flags before they are cleared below.
    SendPositions();

    const std::uint32_t flags = (seatsChanged ? kSeatsChanged : 0) | (queueChanged ? kQueueChanged : 0) |
                                (streaksChanged ? kStreaksChanged : 0);
    seatsChanged = queueChanged = streaksChanged = false;
    return flags;
}

void CServerGameTable::EmptySeat(int seat) {
    // The seat must be occupied; both callers check this first.
    seats[seat]->table = -1;
    seats[seat].Release();
    seatsChanged = true;
}

template <class Container>
bool CServerGameTable::EraseClosed(Container& users) {
    const auto end =
        std::remove_if(users.begin(), users.end(), [](const UserPtr& u) { return u->IsClosed(); });
    const bool erased = end != users.end();
    users.erase(end, users.end());
    return erased;
}

void CServerGameTable::DropClosedUsers() {
    for (int seat = 0; seat < 2; ++seat) {
        if (seats[seat].IsEmpty() || !seats[seat]->IsClosed()) continue;
        EmptySeat(seat);
        winStreak[seat] = 0;
        streaksChanged = true;
    }
    if (EraseClosed(queue)) queueChanged = true;
    // Spectator removals raise no flag, since only seats, queue and streaks are reported.
    EraseClosed(servedSpectators);
    EraseClosed(joiningSpectators);
}

void CServerGameTable::HandleVanishedPlayer() {
    // Acts only while a game is under way and a seat is empty. For example, if seat 0 closes
    // mid-match while seat 1 holds, then outside event mode seat 1's streak goes up by 1, seat 0's
    // becomes 0, and seat 1 is sent S2C_OpponentLost.
    if (state == kWaiting || CountSeated() == 2) return;
    const int remaining = !seats[0].IsEmpty() ? 0 : (!seats[1].IsEmpty() ? 1 : -1);
    if (remaining < 0) {
        winStreak = {0, 0};
        streaksChanged = true;
    } else {
        if (!settings.eventMode) {
            winStreak[remaining] += 1;
            winStreak[1 - remaining] = 0;
            streaksChanged = true;
        }
        SendWithCrc(*seats[remaining], P::S2C_OpponentLost{});
    }
    // Served spectators hear of it only during loading or the match.
    if (state == kLoading || state == kMatch) SendToServed(P::Build(P::S2C_OpponentLost{}));
    if (settings.eventMode) {
        selected = {true, true};
        character = {-1, -1};
    }
    SetState(kWaiting);
}

template <class Late>
void CServerGameTable::CloseLateSeats(Late late, const char* format) {
    for (int seat = 0; seat < 2; ++seat) {
        const UserPtr& user = seats[seat];
        // The seat is not emptied here; each late player is disconnected and logged by name.
        if (user.IsEmpty() || !late(seat)) continue;
        user->Disconnect();
        center.GetLog().WriteLog(FormatString(format, user->name.c_str()));
    }
}

void CServerGameTable::UpdateCharacterSelect() {
    if (selected[0] && selected[1]) {
        SetState(kLoading);
    } else if (timeGetTime() - stateTime > kCharacterSelectTimeout) {
        CloseLateSeats([&](int seat) { return !selected[seat]; }, kLogCharacterSelectTimeout);
    }
}

void CServerGameTable::UpdateLoading() {
    // While loading, joining spectators get the match start only, with no battle start and no
    // frames.
    ServeJoiningSpectators(false);
    if (loaded[0] && loaded[1]) {
        SetState(kMatch);
    } else if (timeGetTime() - stateTime > kLoadingTimeout) {
        CloseLateSeats([&](int seat) { return !loaded[seat]; }, kLogLoadingTimeout);
    }
}

void CServerGameTable::Relay() {
    // The limit is checked before recording, so frameRecord never grows past kMaxMatchFrames.
    if (state == kMatch && frameRecord.size() >= kMaxMatchFrames) {
        ApplyResult(2);
        return;
    }
    for (int seat = 0; seat < 2; ++seat) {
        if (!seats[seat].IsEmpty()) lastInput[seat] = {seats[seat]->inputWord, seats[seat]->inputTime};
    }
    const std::uint32_t packed = P::PackPadWords(lastInput[0].word, lastInput[1].word);
    for (int seat = 0; seat < 2; ++seat) {
        if (!seats[seat].IsEmpty())
            SendWithCrc(*seats[seat], P::S2C_InputFrame{packed, lastInput[seat].time});
    }
    // Before the match, the seats get frames but nothing is recorded or sent to spectators.
    if (state != kMatch) return;
    SendToServed(P::Build(P::S2C_WatchFrame{packed}));
    frameRecord.push_back(packed);
    // Joiners are served after the current frame is recorded and after SendToServed, so their
    // catch-up holds this frame exactly once.
    ServeJoiningSpectators(true);
}

void CServerGameTable::ServeJoiningSpectators(bool battleRunning) {
    if (joiningSpectators.empty()) return;
    // Each message is built once and sent to every joiner.
    const auto matchStart = P::Build(storedMatchStart);
    for (const UserPtr& user : joiningSpectators) SendBytes(*user, matchStart);
    if (battleRunning) {
        const auto battleStart = P::Build(P::S2C_BattleStart{});
        for (const UserPtr& user : joiningSpectators) SendBytes(*user, battleStart);
        for (const std::uint32_t packed : frameRecord) {
            const auto frame = P::Build(P::S2C_WatchFrame{packed});
            for (const UserPtr& user : joiningSpectators) SendBytes(*user, frame);
        }
    }
    for (const UserPtr& user : joiningSpectators) {
        user->ready = false;
        servedSpectators.push_back(user);
    }
    joiningSpectators.clear();
}

void CServerGameTable::Refill() {
    while (CountSeated() < 2 && !queue.empty()) {
        // Seat 0 fills first. For example, with both seats empty and a queue of A then B, A takes
        // seat 0 and B takes seat 1.
        const int seat = seats[0].IsEmpty() ? 0 : 1;
        seats[seat] = queue.front();
        queue.pop_front();
        selected[seat] = true;
        character[seat] = -1;
        seatsChanged = true;
        queueChanged = true;
        // Stamped at each seating, so the ready time-out counts from the latest player seated.
        seatedTime = timeGetTime();
    }
}

void CServerGameTable::UpdateWaiting() {
    const std::uint32_t now = timeGetTime();
    // For example, after entering waiting at 10000 ms, nothing happens before 12001 ms, and
    // nothing happens while a seat is empty.
    if (now - stateTime <= kStartDelay || CountSeated() < 2) return;
    if (seats[0]->ready && seats[1]->ready) {
        SetState(kCharacterSelect);
    } else if (now - seatedTime > kReadyTimeout) {
        CloseLateSeats([&](int seat) { return !seats[seat]->ready; }, kLogReadyTimeout);
    }
}

void CServerGameTable::SendPositions() {
    if (seatsChanged) {
        for (const UserPtr& user : seats) {
            // A seated player is sent -1 as its position, and queued players are sent their
            // 0-based places.
            if (!user.IsEmpty()) SendWithCrc(*user, P::S2C_QueuePosition{index, -1});
        }
    }
    if (queueChanged) {
        std::int32_t place = 0;
        // The whole queue is resent on any change, so each place stays current after a removal.
        for (const UserPtr& user : queue) SendWithCrc(*user, P::S2C_QueuePosition{index, place++});
    }
}

void CServerGameTable::SendToSeats(const P::Message& message) const {
    for (const UserPtr& user : seats) {
        if (!user.IsEmpty()) SendBytes(*user, message);
    }
}

void CServerGameTable::SendToServed(const P::Message& message) const {
    for (const UserPtr& user : servedSpectators) SendBytes(*user, message);
}

}  // namespace game
