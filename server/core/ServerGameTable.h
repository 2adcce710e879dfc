// One table of the match server: two seats, a waiting queue that refills them, spectators, and the
// state machine that takes the two seated players through character select, loading and the match,
// relaying their pad words in lock step once per server frame.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "server/core/UserData.h"
#include "server/protocol/MatchServerProtocol.h"

namespace game {

class CServerGameCenter;

// The operator's settings of a table, set once after construction and kept by the center's Reset.
struct TableSettings {
    std::string title;  // 8-bit text; the records carry its first 48 bytes
    bool eventMode = false;
    bool watch = false;  // spectators admitted
    bool rec = false;
    std::uint32_t speed = 60;                               // frames per second: 60, or 50 on a Slow table
    bool mirror = false;                                    // the table that mirror clients watch
    std::array<std::uint32_t, 2> hp{100, 100};              // percent, per seat
    std::array<std::uint32_t, 2> weaponRecovery{100, 100};  // percent, per seat
    std::array<bool, 2> meter{true, true};
};

// Touched only under the application lock, from the center's Update and the message dispatch.
class CServerGameTable {
public:
    enum State : std::uint32_t { kWaiting = 0, kCharacterSelect = 1, kLoading = 2, kMatch = 3 };
    // Bits of Update's result.
    static constexpr std::uint32_t kSeatsChanged = 1;
    static constexpr std::uint32_t kQueueChanged = 2;
    static constexpr std::uint32_t kStreaksChanged = 4;
    // Time-outs in milliseconds; each counts as expired once strictly exceeded.
    static constexpr std::uint32_t kStartDelay = 2000;
    static constexpr std::uint32_t kReadyTimeout = 8000;
    static constexpr std::uint32_t kCharacterSelectTimeout = 25000;
    static constexpr std::uint32_t kLoadingTimeout = 20000;
    // Bound of the frame record: a match that reaches it is ended as a draw. Its catch-up (12 bytes a
    // frame) stays well below the output cap.
    static constexpr std::uint32_t kMaxMatchFrames = MatchServerProtocol::kMaxMatchFrames;

    // `center` gives the log, the shared random generator and the other tables (a player who is seated
    // stops watching whichever table it watches); it outlives the table.
    CServerGameTable(std::uint32_t index, CServerGameCenter& center);

    // Appends the user to the waiting queue. The caller has checked that the user is at no table.
    void AddToQueue(const UserPtr& user);
    // Takes the user off this table: out of its seat (its streak restarts) or out of the queue, and
    // out of this table's spectators. The user's table becomes -1.
    void RemoveUser(const UserPtr& user);
    // Makes the user a joining spectator, served from the next match start; ignored while the user
    // already watches a table.
    void AddSpectator(const UserPtr& user);
    // Takes the user out of this table's spectators when it watches this table; watchTable becomes -1.
    void RemoveSpectator(UserData& user);
    // 0 or 1 for the seat that holds the user, -1 otherwise (also for null).
    int FindSeat(const UserData* user) const;
    int CountSeated() const;
    // Stores the state, stamps the time and does the work of entering it (records to the seats,
    // spectators served or released, the stage draw).
    void SetState(std::uint32_t state);
    // A C2S_MatchResult from a seated player: applied once per match, from the seat whose report counts.
    void ReportResult(const UserData& user, std::int32_t winner, std::uint32_t matchId);
    // The per-frame pass; returns the change flags (kSeatsChanged, kQueueChanged, kStreaksChanged) and
    // clears them.
    std::uint32_t Update();
    // True unless all four percentages are 100 and both meters are on.
    bool HasHandicap() const;
    // The table's S2C_TableInfo record (the login burst).
    MatchServerProtocol::TableInfoRecord BuildTableInfo() const;
    // The seated users' names as the records carry them; 12 zero bytes for an empty seat.
    std::array<MatchServerProtocol::NameField, 2> SeatNames() const;
    // C2S_SelectCharacter and C2S_LoadingDone from the user in `seat` (the caller checked the seat).
    void SelectCharacter(int seat, std::int32_t characterNumber);
    void MarkLoaded(int seat);

    TableSettings& Settings() { return settings; }
    const TableSettings& Settings() const { return settings; }
    std::uint32_t GetIndex() const { return index; }
    std::uint32_t GetState() const { return state; }
    std::uint32_t GetMatchId() const { return matchId; }
    const UserPtr& GetSeat(int seat) const { return seats[seat]; }
    const std::deque<UserPtr>& GetQueue() const { return queue; }
    const std::vector<UserPtr>& GetServedSpectators() const { return servedSpectators; }
    const std::vector<UserPtr>& GetJoiningSpectators() const { return joiningSpectators; }
    std::uint32_t GetWinStreak(int seat) const { return winStreak[seat]; }
    std::int32_t GetCharacter(int seat) const { return character[seat]; }
    std::size_t GetFrameCount() const { return frameRecord.size(); }
    // True when the user is one of this table's spectators, served or joining.
    bool IsSpectator(const UserData& user) const;
    // True when the user is served the running match (its socket is then flushed in batches).
    bool IsServedSpectator(const UserData& user) const;

private:
    struct SeatInput {
        std::uint32_t word = 0;
        std::uint32_t time = 0;
    };

    void DropClosedUsers();
    void HandleVanishedPlayer();
    void UpdateCharacterSelect();
    void UpdateLoading();
    void Relay();
    void ServeJoiningSpectators(bool battleRunning);
    void Refill();
    void UpdateWaiting();
    void SendPositions();
    // Applies a result without the checks of ReportResult: seats lost, results sent, back to waiting,
    // streaks.
    void ApplyResult(std::int32_t winner);
    void EmptySeat(int seat);
    // Closes the connection of each seated user for whom `late` holds, logging `format` with its name.
    template <class Late>
    void CloseLateSeats(Late late, const char* format);
    void SendToSeats(const MatchServerProtocol::Message& message) const;
    void SendToServed(const MatchServerProtocol::Message& message) const;
    // Removes the users whose socket is closed; true when one was removed.
    template <class Container>
    static bool EraseClosed(Container& users);

    CServerGameCenter& center;
    std::array<UserPtr, 2> seats;
    std::array<SeatInput, 2> lastInput{};
    std::vector<std::uint32_t> frameRecord;
    MatchServerProtocol::MatchStartRecord storedMatchStart{};
    std::deque<UserPtr> queue;
    // Insertion order, so that every run serves spectators in the same order.
    std::vector<UserPtr> servedSpectators;
    std::vector<UserPtr> joiningSpectators;
    std::uint32_t index;
    std::uint32_t matchId = 0;
    TableSettings settings;
    std::array<std::uint32_t, 2> winStreak{};
    std::uint32_t state = kWaiting;
    std::uint32_t stateTime = 0;
    std::int32_t result = -1;
    std::uint32_t seatedTime = 0;
    std::array<std::int32_t, 2> character{-1, -1};
    std::array<bool, 2> selected{};
    std::array<bool, 2> loaded{};
    bool seatsChanged = false;
    bool queueChanged = false;
    bool streaksChanged = false;
};

}  // namespace game
