// The client's side of the match protocol: the connection, the network state, the client game center,
// the relayed and watched frames and their schedule. The game thread owns one and steps it from its
// frame loop; the scenes reach it through the game thread (GetNetwork). What it needs of the game
// thread is INetworkHost, so that it runs without one in tests.
//
// Threads: the host's lock guards the socket, the message serial, the relay phase and the frame
// queues (the input thread sends its pad words through PushInput, which reads the phase); the lock is
// re-entrant. Everything else is the game thread's.
#pragma once

#include <cstdint>
#include <deque>
#include <span>

#include "framework/Scene.h"
#include "framework/Socket.h"
#include "game/app/ClientGameCenter.h"
#include "game/app/MatchSequence.h"
#include "game/app/ServerFrameScheduler.h"
#include "game/battle/Battle.h"
#include "game/battle/BattleInfo.h"
#include "server/protocol/MatchServerProtocol.h"

namespace game {

// Where the player is in the game center.
enum LobbyState : int {
    kBrowsing = 0,        // the table list
    kMenuOpen = 1,        // a table's menu
    kQueued = 2,          // queued at a table, or seated at it
    kWatching = 3,        // watching a table
    kWatchingQueued = 4,  // watching while queued
};

// The client's network state: set to these values by the network scene when a connection comes up.
struct ClientNetworkState {
    // A join, watch, leave or stop-watching request waits for its answer.
    bool requestPending = false;
    // The serial of the next client message; every sender takes it and adds 1.
    std::uint32_t messageSerial = 0;
    LobbyState lobbyState = kBrowsing;
    // The table under the cursor, or the one the player is queued at or plays at.
    int currentTable = 0;
    int firstRowShown = 0;
    // The place in the table's queue; -1 when not queued.
    int queuePosition = -1;
    bool mirror = false;
};

// One frame of a watched match: the two sides' pad words.
struct WatchFrame {
    std::uint32_t pad0 = 0;
    std::uint32_t pad1 = 0;
};

// What the network client uses of the game thread.
class INetworkHost {
public:
    virtual ~INetworkHost() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    // The thread runs and no stop was asked for.
    virtual bool IsActive() const = 0;
    virtual gmlib::ISceneManager* GetSceneManager() = 0;
    virtual BattleInfo& GetBattleInfo() = 0;
    // Lets go of the dialog background and takes a new picture of the screen.
    virtual void RetakeDialogBackground() = 0;
    // The local input queue, from which the frame loop runs the scenes; under the lock.
    virtual std::deque<InputEntry>& InputQueue() = 0;
    virtual gmlib::smart_ptr<IBattle> GetBattle() = 0;
};

class CNetworkClient {
public:
    // Bounds of what a server may have waiting: each frame queue holds two matches' worth (a late
    // spectator's catch-up is one whole match, more frames come while it loads), and the receive
    // buffer four catch-ups' bytes. Past them the server is broken or hostile: the connection ends.
    static constexpr std::size_t kMaxQueuedFrames = 2 * MatchServerProtocol::kMaxMatchFrames;
    static constexpr std::size_t kReceiveCapacity =
        4 * MatchServerProtocol::kMaxMatchFrames *
        MatchServerProtocol::SizeOf<MatchServerProtocol::S2C_WatchFrame>();

    explicit CNetworkClient(INetworkHost& host) : host(host) {}
    CNetworkClient(const CNetworkClient&) = delete;
    CNetworkClient& operator=(const CNetworkClient&) = delete;

    // Called while a socket is held, under the lock: sends the keep-alive, handles the server's whole
    // messages and, when the connection is gone, ends it as lost (LoseConnection).
    void Step();
    // The one way a connection ends as lost (on the game thread; it takes the lock): releases the
    // socket, drops the server's frames still queued (the input queue with them), opens the
    // connection-lost dialog over the title unless one for a refused login or a lost connection is
    // already open, and stops a battle that is still loading.
    void LoseConnection();
    // The frame loop's pass, under the lock while connected: moves the relayed frames that are due
    // into the input queue (ServerFrameScheduler).
    void ScheduleFrames(std::deque<InputEntry>& inputs, int delay, bool reportOn, bool battleOnTop,
                        INetworkReport& report);

    // Input thread, under the lock: in a network battle sends the pad word at once and answers true;
    // otherwise false (the caller queues it). A live connection is pumped either way.
    bool PushInput(std::uint32_t pad);
    // Under the lock: whether PushInput sends the pad word now rather than leaving it to the queue.
    bool SendsInput() const { return HasConnection() && relayPhase == 1; }
    // Sends `length` bytes when connected (nothing for 0), under the lock so that the input thread's
    // sends do not interleave.
    void Send(const void* bytes, std::uint32_t length);
    // Builds a client message with the next serial and sends it (flushed), under the lock; the serial
    // is taken also when nothing is connected. Every scene's send goes through here.
    template <class M>
    void SendWithSerial(const M& message) {
        host.Lock();
        const MatchServerProtocol::Message built =
            MatchServerProtocol::Build(networkState.messageSerial++, message);
        Send(built.data(), static_cast<std::uint32_t>(built.size));
        host.Unlock();
    }

    // Under the lock: the connection that Send and the step use (the one held before is released),
    // relay phase 0, outside any match; its receive buffer gets kReceiveCapacity.
    void SetSocket(const gmlib::smart_ptr<gmlib::ISocket>& connection);
    bool HoldsSocket() const { return !socket.IsEmpty(); }
    bool HasConnection() const;

    ClientNetworkState& GetNetworkState() { return networkState; }
    const ClientNetworkState& GetNetworkState() const { return networkState; }
    gmlib::smart_ptr<CClientGameCenter> GetClientGameCenter() const { return clientGameCenter; }
    void SetClientGameCenter(const gmlib::smart_ptr<CClientGameCenter>& center) { clientGameCenter = center; }
    // The frames of the watched match, taken from the front by the loading and battle scenes.
    std::deque<WatchFrame>& GetWatchFrames() { return watchFrames; }
    // 0 none, 1 the opponent was lost, 2 the connection was lost, 3 the login was refused.
    int GetErrorKind() const { return errorKind; }
    void SetErrorKind(int kind) { errorKind = kind; }
    // The round trip of the last keep-alive in ms; -1 before the first answer.
    int GetPing() const { return ping; }
    // 0 outside a match, 1 relayed frames are taken, 2 watching a battle. Set under the lock.
    int GetRelayPhase() const { return relayPhase; }
    void SetRelayPhase(int phase);
    // After the result of a network match: true (counting it) while a relayed frame queued before the
    // result is still to be stepped; the battle scene leaves on the result once it answers false.
    bool TakeRelayedFrame();

    // For tests.
    const std::deque<ServerFrame>& GetServerFrames() const { return serverFrames; }
    const std::deque<DWORD>& GetArrivalTimes() const { return arrivalTimes; }

private:
    enum class Handled { Next, Stop, Error };
    Handled HandleMessage(std::uint32_t id, std::span<const std::uint8_t> message);
    // Sets the error kind and takes a new dialog background.
    void OpenErrorDialog(int kind);
    // The same, then the stack becomes title and dialog.
    void OpenErrorDialogOverTitle(int kind);
    // Empties the relayed and watched frame queues and the host's input queue, which holds the relayed
    // frames that are due: when a match ends without its result, none may reach the scenes that follow.
    void DropServerFrames();
    void CheckConnection();
    // Moves the match phase on for message `id`; false when the real server never sends it now.
    bool EnterMatchPhase(std::uint32_t id, bool spectatorRecord);
    // Releases the socket when relayed frames are due but none came for the receive time-out.
    void CheckRelayedFrames();

    INetworkHost& host;
    gmlib::smart_ptr<gmlib::ISocket> socket;  // under the lock
    std::deque<ServerFrame> serverFrames;     // under the lock
    std::deque<WatchFrame> watchFrames;
    std::deque<DWORD> arrivalTimes;  // the two newest server receptions, newest first
    ServerFrameScheduler scheduler;
    ClientNetworkState networkState;
    gmlib::smart_ptr<CClientGameCenter> clientGameCenter;
    int ping = -1;
    int errorKind = 0;
    int relayPhase = 0;          // written under the lock
    bool framesArrived = false;  // a relayed frame was queued in this step
    MatchPhase matchPhase = MatchPhase::None;
    int matchTable = -1;                 // the table of the match in progress or watched
    DWORD lastRelayedFrame = 0;          // the newest relayed or watch frame, or when frames became due
    std::size_t relayedFramesToRun = 0;  // relayed frames queued before the result, not yet stepped
};

}  // namespace game
