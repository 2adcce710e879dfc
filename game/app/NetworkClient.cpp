// The receiving side: keep-alive, server messages in their sequences, connection check; and the
// sending side that the scenes and the input thread share.
#include "game/app/NetworkClient.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "game/app/SceneId.h"
#include "game/app/SceneManager.h"
#include "platform/win32/Time.h"

namespace game {

namespace P = MatchServerProtocol;

namespace {

// The keep-alive ping goes out once more than this many ms have passed since the last one.
constexpr DWORD kKeepAliveMs = 1000;
// The host's activity is asked on the 1st, 1025th, 2049th message of a step, and so on.
constexpr std::size_t kMessagesPerActivityCheck = 1024;

// One for the whole program, never reset by a new connection.
std::atomic<DWORD> keepAliveClock{0};

bool IsTableIndex(std::uint32_t table) {
    return table < static_cast<std::uint32_t>(CClientGameCenter::kMaxTables);
}

// Compared as unsigned, so any value above `high`, even one negative as an int, becomes `high`;
// for example rounds 0 give 1, 12 give 9 and 0xFFFFFFFF give 9. Both bounds must be non-negative.
int Clamp(std::uint32_t value, int low, int high) {
    return static_cast<int>(
        std::clamp<std::uint32_t>(value, static_cast<std::uint32_t>(low), static_cast<std::uint32_t>(high)));
}

// Ids 0 to 7 are characters; -1 passes only where `noneAllowed` is set, which is the character
// select start.
bool IsCharacter(std::int32_t id, bool noneAllowed) {
    return (id >= 0 && id <= 7) || (noneAllowed && id == -1);
}

// The fields that both match records give the battle description; seat and stage are the caller's.
void FillBattleInfo(BattleInfo& info, const P::MatchPlayers& players,
                    const std::array<std::uint32_t, 2>& controlTypes, std::uint32_t seed,
                    const P::MatchTerms& terms) {
    for (int side = 0; side < 2; ++side) {
        info.playerName[side] = P::FieldText(players.names[side]);
        info.characterId[side] = players.characters[side];
        // Any nonzero control type counts as 1.
        info.inputFlag[side] = controlTypes[side] != 0 ? 1 : 0;
        info.lifePercent[side] =
            Clamp(terms.settings.hp[side], P::TableSettings::kMinPercent, P::TableSettings::kMaxPercent);
        info.secondPercent[side] = Clamp(terms.settings.weaponRecovery[side], P::TableSettings::kMinPercent,
                                         P::TableSettings::kMaxPercent);
        info.sideFlag[side] = terms.settings.meter[side] != 0;
    }
    // The caller passes the select or load start time as the seed.
    info.seed = static_cast<int>(seed);
    info.matchNumber = static_cast<int>(terms.matchId);
    info.roundsToWin = Clamp(terms.roundsToWin, 1, 9);
    info.recordReplay = terms.rec != 0;
    info.gameSpeed = Clamp(terms.settings.speed, 30, 60);
}

}  // namespace

void CNetworkClient::OpenErrorDialog(int kind) {
    errorKind = kind;
    host.RetakeDialogBackground();
}

// ClearScenes drops whatever stack was up, battle or game center alike, so the dialog always lands
// on the title alone.
void CNetworkClient::OpenErrorDialogOverTitle(int kind) {
    OpenErrorDialog(kind);
    gmlib::ISceneManager* scenes = host.GetSceneManager();
    scenes->ClearScenes();
    scenes->PushScene(kTitleScene);
    scenes->PushScene(kNetworkErrorDialogScene);
}

// Step is a no-op without a socket. Otherwise it pings, reads whole messages from the receive
// buffer, hands each to HandleMessage, and then turns any release made during the pass into
// LoseConnection through CheckConnection.
void CNetworkClient::Step() {
    if (socket.IsEmpty()) return;

    const DWORD now = timeGetTime();
    // Unsigned subtraction keeps the interval right across the wrap of timeGetTime.
    if (now - keepAliveClock.load() > kKeepAliveMs) {
        // The ping takes a serial like every client message, and its send time comes back in the
        // pong for the round trip.
        const P::Message ping =
            P::Build(networkState.messageSerial++, P::C2S_Ping{.clientTime = timeGetTime()});
        socket->Send(ping.data(), static_cast<int>(ping.size));
        keepAliveClock.store(now);
    }

    socket->Update(gmlib::SocketUpdateFlags::Receive);
    framesArrived = false;
    // Held for the pass: a message's action may release the socket, and its buffer with it. The
    // handled bytes leave the front of the buffer once, after the loop, so that a burst costs the
    // same per message as a single one.
    const gmlib::smart_ptr<gmlib::ISocket> held = socket;
    std::vector<std::uint8_t>& buffer = held->GetInputBuffer();
    std::size_t at = 0;
    std::size_t handled = 0;
    // The socket is re-checked each time because the checks and HandleMessage may release it; 4
    // bytes are enough for the id read next.
    while (!socket.IsEmpty() && buffer.size() - at >= 4) {
        // The thread's state is a system call: asked once per batch of messages, not per message.
        if (handled++ % kMessagesPerActivityCheck == 0 && !host.IsActive()) break;
        const std::uint8_t* front = buffer.data() + at;
        const std::uint32_t id = P::ReadU32(front);
        // An id the server may not send counts as size 0, and that ends the connection.
        const std::size_t size = P::IsServerId(id) ? P::MessageSize(id) : 0;
        if (size == 0) {
            socket.Release();
            break;
        }
        // A message not yet fully received stays from `at` on and is read again in a later step.
        if (buffer.size() - at < size) break;
        // Any disconnect message opens the connection-lost dialog (kind 2) over the title.
        if (id == static_cast<std::uint32_t>(P::MessageId::S2C_Disconnect)) {
            // Neither taken nor checked: the release drops the buffer with it.
            OpenErrorDialogOverTitle(2);
            socket.Release();
            break;
        }
        // Taken before the check, so that a message that fails it is gone too.
        at += size;
        const std::span<const std::uint8_t> message(front, size);
        if (!P::HasValidTrailer(message)) {
            socket.Release();
            break;
        }
        // Next reads on, Stop ends the pass with the rest left in the buffer for a later step,
        // after the scene change this message made, and Error ends the connection.
        const Handled result = HandleMessage(id, message);
        if (result == Handled::Error) {
            socket.Release();
            break;
        }
        if (result == Handled::Stop) break;
    }
    // After a release the buffer goes with the socket; `held` only keeps it alive until the end of
    // the step.
    if (!socket.IsEmpty()) buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(at));
    // The two newest steps that queued a relayed frame are kept, newest first, for the scheduler.
    if (framesArrived) {
        arrivalTimes.push_front(timeGetTime());
        if (arrivalTimes.size() > 2) arrivalTimes.pop_back();
    }
    // A release by the relayed-frame time-out is caught by the connection check in the same step.
    CheckRelayedFrames();
    CheckConnection();
}

void CNetworkClient::CheckConnection() {
    if (!HasConnection()) LoseConnection();
}

// Takes the re-entrant lock, so it works both from Step, already under it, and on its own.
void CNetworkClient::LoseConnection() {
    host.Lock();
    socket.Release();
    // Before the dialog: a burst's frames already in the input queue would otherwise run the dialog
    // at the loop's speed and then press the title's buttons ahead of the player's.
    DropServerFrames();
    // Kind 0 has no dialog and kind 1 is the opponent-lost one, which this replaces; kinds 2 and 3
    // already show theirs.
    if (errorKind == 0 || errorKind == 1) OpenErrorDialogOverTitle(2);
    const gmlib::smart_ptr<IBattle> battle = host.GetBattle();
    // Only a battle that is still loading is stopped here.
    if (!battle.IsEmpty() && battle->IsLoading()) battle->StopLoading(false);
    host.Unlock();
}

void CNetworkClient::DropServerFrames() {
    serverFrames.clear();
    watchFrames.clear();
    arrivalTimes.clear();
    host.InputQueue().clear();
    relayedFramesToRun = 0;
}

bool CNetworkClient::EnterMatchPhase(std::uint32_t id, bool spectatorRecord) {
    const std::optional<MatchPhase> next = NextMatchPhase(matchPhase, id, spectatorRecord);
    if (!next) return false;
    // The relayed frames' time-out counts from the moment they become due.
    if (!RelayedFramesDue(matchPhase) && RelayedFramesDue(*next)) lastRelayedFrame = timeGetTime();
    matchPhase = *next;
    return true;
}

void CNetworkClient::CheckRelayedFrames() {
    // A server that answers the keep-alive but relays nothing while frames are due would leave the
    // picture frozen for ever: the socket's receive time-out applies to the relayed frames too.
    if (socket.IsEmpty() || !RelayedFramesDue(matchPhase)) return;
    const std::uint32_t timeout = socket->GetReceiveTimeout();
    // A receive time-out of 0 turns this check off.
    if (timeout != 0 && timeGetTime() - lastRelayedFrame >= timeout) socket.Release();
}

// Each case parses and checks its record. Any failure answers Error, and the caller then releases
// the socket. Messages that change scenes answer Stop.
CNetworkClient::Handled CNetworkClient::HandleMessage(std::uint32_t id, std::span<const std::uint8_t> bytes) {
    CClientGameCenter* center = clientGameCenter.get();
    BattleInfo& battleInfo = host.GetBattleInfo();
    gmlib::ISceneManager& scenes = *host.GetSceneManager();
    std::deque<InputEntry>& inputQueue = host.InputQueue();
    // A table named by a message that expects it: absent (or no center) is a protocol error.
    auto existingTable = [center](std::uint32_t table) -> CClientGameTable* {
        if (center == nullptr || !IsTableIndex(table)) return nullptr;
        return center->FindTable(static_cast<int>(table)).get();
    };
    // Used for table info, seat names and queue length, which may name a table the client has not
    // seen yet and create it.
    auto madeTable = [center](std::uint32_t table) -> CClientGameTable* {
        if (center == nullptr || !IsTableIndex(table)) return nullptr;
        return center->MakeTable(static_cast<int>(table)).get();
    };

    switch (static_cast<P::MessageId>(id)) {
        case P::MessageId::S2C_Pong: {
            P::S2C_Pong m;
            if (!P::Parse(bytes, m)) return Handled::Error;
            // The pong carries back the client time its ping was sent with, so the difference is
            // the round trip in ms.
            ping = static_cast<int>(timeGetTime() - m.clientTime);
            return Handled::Next;
        }
        // Refused login shows dialog kind 3 over the title and ends the connection without the
        // lost-connection path opening a second dialog.
        case P::MessageId::S2C_LoginRefused:
            OpenErrorDialogOverTitle(3);
            socket.Release();
            return Handled::Stop;
        case P::MessageId::S2C_TableInfo: {
            P::S2C_TableInfo m;
            if (!P::Parse(bytes, m)) return Handled::Error;
            CClientGameTable* table = madeTable(m.table);
            if (table == nullptr) return Handled::Error;
            table->SetInfo(m);
            return Handled::Next;
        }
        case P::MessageId::S2C_SeatNames: {
            P::S2C_SeatNames m;
            if (!P::Parse(bytes, m)) return Handled::Error;
            CClientGameTable* table = madeTable(m.table);
            if (table == nullptr) return Handled::Error;
            table->SetSeatNames(m.names);
            return Handled::Next;
        }
        case P::MessageId::S2C_QueueLength: {
            P::S2C_QueueLength m;
            if (!P::Parse(bytes, m)) return Handled::Error;
            CClientGameTable* table = madeTable(m.table);
            if (table == nullptr) return Handled::Error;
            table->queueLength = static_cast<int>(m.length);
            return Handled::Next;
        }
        case P::MessageId::S2C_WinStreaks: {
            P::S2C_WinStreaks m;
            if (!P::Parse(bytes, m)) return Handled::Error;
            CClientGameTable* table = existingTable(m.table);
            if (table == nullptr) return Handled::Error;
            table->winStreaks[0] = static_cast<int>(m.streaks[0]);
            table->winStreaks[1] = static_cast<int>(m.streaks[1]);
            return Handled::Next;
        }
        case P::MessageId::S2C_CharacterSelectStart: {
            P::S2C_CharacterSelectStart m;
            if (!P::Parse(bytes, m)) return Handled::Error;
            CClientGameTable* table = existingTable(m.table);
            // A player's select record must name seat 0 or 1, and each character must be 0 to 7 or
            // -1.
            if (table == nullptr || m.players.seat > 1 || !IsCharacter(m.players.characters[0], true) ||
                !IsCharacter(m.players.characters[1], true) || !EnterMatchPhase(id, false))
                return Handled::Error;
            matchTable = static_cast<int>(m.table);
            // The match starts from a fresh battle description, with no leftover frames to run
            // from an earlier result.
            relayedFramesToRun = 0;
            battleInfo = BattleInfo();
            battleInfo.mode = kNetworkMode;
            FillBattleInfo(battleInfo, m.players, m.controlTypes, m.selectStartTime, m.terms);
            battleInfo.localSide = static_cast<int>(m.players.seat);
            host.RetakeDialogBackground();
            // The stack becomes game center, character select, then matching on top.
            PopScenesDownTo(scenes, kNetworkGameCenterScene);
            scenes.PushScene(kNetworkCharacterSelectScene);
            scenes.PushScene(kNetworkMatchingScene);
            table->lastWinner = -1;
            // From here PushInput sends the pad words straight to the server.
            relayPhase = 1;
            inputQueue.clear();
            arrivalTimes.clear();
            // The server ends a watch without a WatchEnded when the own table's select starts, so
            // the watch is dropped here.
            if (networkState.lobbyState == kWatchingQueued) networkState.lobbyState = kQueued;
            return Handled::Stop;
        }
        case P::MessageId::S2C_MatchStart: {
            P::S2C_MatchStart m;
            if (!P::Parse(bytes, m)) return Handled::Error;
            CClientGameTable* table = existingTable(m.table);
            if (table == nullptr || m.players.seat > 2 || m.stage > 7 ||
                !IsCharacter(m.players.characters[0], false) || !IsCharacter(m.players.characters[1], false))
                return Handled::Error;
            // Seat 2 is the spectator record; the check above already refused any seat past 2.
            const bool spectator = m.players.seat >= 2;
            // A player's match start belongs to the table of its character select.
            if ((!spectator && static_cast<int>(m.table) != matchTable) || !EnterMatchPhase(id, spectator))
                return Handled::Error;
            matchTable = static_cast<int>(m.table);
            battleInfo = BattleInfo();
            battleInfo.mode = m.players.seat >= 2 ? kWatchMode : kNetworkMode;
            FillBattleInfo(battleInfo, m.players, m.controlTypes, m.loadStartTime, m.terms);
            battleInfo.stageId = static_cast<int>(m.stage);
            // A spectator watches from side 0.
            battleInfo.localSide = m.players.seat == 1 ? 1 : 0;
            table->lastWinner = -1;
            PopScenesDownTo(scenes, kNetworkGameCenterScene);
            scenes.PushScene(kLoadingScene);
            return Handled::Stop;
        }
        // Carries no fields to parse: only its place in the match sequence is checked.
        case P::MessageId::S2C_BattleStart:
            if (!EnterMatchPhase(id, false)) return Handled::Error;
            // The loading scene moves on by itself once loaded; the step changes no scene.
            battleInfo.loadingDone = true;
            battleInfo.startAllowed = true;
            inputQueue.clear();
            serverFrames.clear();
            watchFrames.clear();
            // A player's relay phase stays 1, and only a spectator moves to 2.
            if (battleInfo.mode == kWatchMode) relayPhase = 2;
            // A pass of its own for the loading scene to make way for the battle: a player's first
            // relayed frame is then the battle's first step, as a spectator's first watched frame is.
            inputQueue.push_back({0, 0});
            return Handled::Stop;
        case P::MessageId::S2C_QueuePosition: {
            P::S2C_QueuePosition m;
            if (!P::Parse(bytes, m) || !IsTableIndex(m.table)) return Handled::Error;
            networkState.currentTable = static_cast<int>(m.table);
            networkState.queuePosition = m.position;
            return Handled::Next;
        }
        // Losing the seat sends the player back to the table list, out of the queue.
        case P::MessageId::S2C_SeatLost:
            networkState.lobbyState = kBrowsing;
            networkState.queuePosition = -1;
            return Handled::Next;
        case P::MessageId::S2C_TableJoined: {
            P::S2C_TableJoined m;
            if (!P::Parse(bytes, m) || !IsTableIndex(m.table)) return Handled::Error;
            networkState.lobbyState = kQueued;
            networkState.currentTable = static_cast<int>(m.table);
            networkState.queuePosition = static_cast<int>(m.position);
            networkState.requestPending = false;
            return Handled::Next;
        }
        case P::MessageId::S2C_TableLeft:
            networkState.lobbyState = kBrowsing;
            networkState.queuePosition = -1;
            networkState.requestPending = false;
            return Handled::Next;
        case P::MessageId::S2C_WatchStarted:
            // Watching is added to queued, or the open menu becomes a watch; other lobby states
            // stay as they are.
            if (networkState.lobbyState == kQueued) networkState.lobbyState = kWatchingQueued;
            if (networkState.lobbyState == kMenuOpen) networkState.lobbyState = kWatching;
            networkState.requestPending = false;
            return Handled::Next;
        case P::MessageId::S2C_WatchEnded: {
            if (!EnterMatchPhase(id, false)) return Handled::Error;
            if (networkState.lobbyState == kWatching) networkState.lobbyState = kMenuOpen;
            if (networkState.lobbyState == kWatchingQueued) networkState.lobbyState = kQueued;
            networkState.requestPending = false;
            // Popping stops at the game center, and a dialog on top is left in place.
            const int top = scenes.GetTopSceneId();
            if (top != kNetworkErrorDialogScene && top != kNetworkGameCenterScene)
                PopScenesDownTo(scenes, kNetworkGameCenterScene);
            return Handled::Stop;
        }
        case P::MessageId::S2C_OpponentLost:
            // Accepted in any own or watched phase, so the match can be lost at any point.
            if (!EnterMatchPhase(id, false)) return Handled::Error;
            // The match is over: its frames are for neither the dialog nor the game center.
            DropServerFrames();
            PopScenesDownTo(scenes, kNetworkGameCenterScene);
            OpenErrorDialog(1);
            scenes.PushScene(kNetworkErrorDialogScene);
            return Handled::Stop;
        case P::MessageId::S2C_MatchResult: {
            P::S2C_MatchResult m;
            if (!P::Parse(bytes, m)) return Handled::Error;
            CClientGameTable* table = existingTable(m.table);
            // "No result" would leave the battle scene waiting for ever.
            if (table == nullptr || m.winner == 0xFFFFFFFFu || static_cast<int>(m.table) != matchTable ||
                !EnterMatchPhase(id, false))
                return Handled::Error;
            table->lastWinner = static_cast<int>(m.winner);
            // Only a player's match has relayed frames waiting; a spectator's result skips this.
            if (relayPhase == 1) {
                // The relayed frames that wait are the match's last: they run next, ahead of the
                // local words that are queued from now on, and the battle scene steps them all
                // before it leaves on the result.
                for (const ServerFrame& frame : serverFrames) inputQueue.push_back(frame.input);
                serverFrames.clear();
                relayedFramesToRun = inputQueue.size();
            }
            // Relay phase 0 stops PushInput from sending, so later pad words only go to the local
            // queue.
            relayPhase = 0;
            return Handled::Next;
        }
        case P::MessageId::S2C_Notice: {
            P::S2C_Notice m;
            if (!P::Parse(bytes, m)) return Handled::Error;
            // The text is read with a bound of 63 before it is shown; with no game center the
            // notice is dropped.
            if (center != nullptr) center->notice = ShownText(P::FieldText(m.text, 63));
            return Handled::Next;
        }
        case P::MessageId::S2C_NoticeOff:
            if (center != nullptr) center->notice.clear();
            return Handled::Next;
        case P::MessageId::S2C_InputFrame: {
            P::S2C_InputFrame m;
            if (!P::Parse(bytes, m) || !EnterMatchPhase(id, false)) return Handled::Error;
            // Outside relay phase 1 a valid frame is read, checked and dropped.
            if (relayPhase != 1) return Handled::Next;
            // More than two matches' worth of waiting frames means the server is broken or
            // hostile, and the connection ends.
            if (serverFrames.size() >= kMaxQueuedFrames) return Handled::Error;
            lastRelayedFrame = timeGetTime();
            // Each frame keeps both sides' pad words and its arrival time, which also restarts the
            // relayed-frame time-out.
            serverFrames.push_back(
                {{P::UnpackPadWord(m.packedPad, 0), P::UnpackPadWord(m.packedPad, 1)}, lastRelayedFrame});
            framesArrived = true;
            return Handled::Next;
        }
        case P::MessageId::S2C_UserCount: {
            P::S2C_UserCount m;
            if (!P::Parse(bytes, m)) return Handled::Error;
            if (center != nullptr)
                center->userCount =
                    static_cast<int>(std::min<std::uint32_t>(m.count, CClientGameCenter::kMaxShownUsers));
            return Handled::Next;
        }
        case P::MessageId::S2C_LeaveRefused:
            networkState.requestPending = false;
            return Handled::Next;
        case P::MessageId::S2C_MirrorMode:
            networkState.mirror = true;
            return Handled::Next;
        case P::MessageId::S2C_WatchFrame: {
            P::S2C_WatchFrame m;
            if (!P::Parse(bytes, m) || !EnterMatchPhase(id, false)) return Handled::Error;
            if (battleInfo.mode != kWatchMode) return Handled::Next;
            // Watched frames have the same cap as relayed ones. Each one also restarts the
            // time-out.
            if (watchFrames.size() >= kMaxQueuedFrames) return Handled::Error;
            lastRelayedFrame = timeGetTime();
            watchFrames.push_back({P::UnpackPadWord(m.packedPad, 0), P::UnpackPadWord(m.packedPad, 1)});
            return Handled::Next;
        }
        default:
            return Handled::Error;
    }
}

void CNetworkClient::ScheduleFrames(std::deque<InputEntry>& inputs, int delay, bool reportOn,
                                    bool battleOnTop, INetworkReport& report) {
    // The scheduler moves the due relayed frames from serverFrames into `inputs`, timed by the
    // arrival times.
    scheduler.Schedule(serverFrames, inputs, delay, reportOn, battleOnTop, arrivalTimes, report);
}

void CNetworkClient::SetRelayPhase(int phase) {
    // The lock is needed because PushInput reads the phase on the input thread.
    host.Lock();
    relayPhase = phase;
    host.Unlock();
}

bool CNetworkClient::TakeRelayedFrame() {
    // Counts down what the result queued; once it reaches 0 the battle scene may leave.
    if (relayedFramesToRun == 0) return false;
    --relayedFramesToRun;
    return true;
}

bool CNetworkClient::HasConnection() const {
    return !socket.IsEmpty() && socket->GetStatus() == gmlib::SocketStatus::Connected;
}

bool CNetworkClient::PushInput(std::uint32_t pad) {
    host.Lock();
    const bool connected = HasConnection();
    // Both values are taken under the lock, so a phase change or release cannot land between the
    // check and the send.
    const bool sent = SendsInput();
    if (sent) {
        const P::Message message =
            P::Build(networkState.messageSerial++, P::C2S_Input{.pad = pad, .clientTime = timeGetTime()});
        socket->Send(message.data(), static_cast<int>(message.size));
    }
    // Any live connection is flushed and read even when nothing was sent, which keeps the input
    // thread pumping it.
    if (connected) socket->Update(gmlib::SocketUpdateFlags::FlushAndReceive);
    host.Unlock();
    return sent;
}

void CNetworkClient::Send(const void* bytes, std::uint32_t length) {
    host.Lock();
    // A released or unconnected socket makes this send nothing.
    if (length != 0 && HasConnection()) {
        socket->Send(bytes, static_cast<int>(length));
        socket->Update(gmlib::SocketUpdateFlags::FlushAndReceive);
    }
    host.Unlock();
}

void CNetworkClient::SetSocket(const gmlib::smart_ptr<gmlib::ISocket>& connection) {
    // `previous` holds the old socket until this method returns, after the unlock, so its release
    // runs outside the lock.
    gmlib::smart_ptr<gmlib::ISocket> previous;  // released outside the lock
    // The capacity is set before the socket is shared, so Step never reads it with the default
    // buffer.
    if (!connection.IsEmpty()) connection->SetInputCapacity(kReceiveCapacity);
    host.Lock();
    previous = socket;
    socket = connection;
    // Only the match state is reset here; the lobby's network state is left to the scene that set
    // up the connection.
    relayPhase = 0;
    matchPhase = MatchPhase::None;
    matchTable = -1;
    relayedFramesToRun = 0;
    host.Unlock();
}

}  // namespace game
