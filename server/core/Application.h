// The match server's application object, as far as the server's frame needs it: the application
// lock, the game center, the queues of user-list lines for the operator's list, the spectator delay,
// the mirror address list, the notice, the shared random generator, and Update, the server frame that
// the main thread runs 60 times a second.
//
// The program adds the rest around it (start-up, the window procedure, the listening socket, the
// settings files). It drains what Update tells the user interface through TakePostedMessages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "framework/Random.h"
#include "framework/SmartPtr.h"
#include "framework/SocketBatch.h"
#include "platform/win32/Sync.h"
#include "platform/win32/WinTypes.h"
#include "platform/win32/Window.h"
#include "platform/winsock/WinSock.h"
#include "server/core/ServerGameCenter.h"
#include "server/core/ServerLog.h"
#include "server/core/UserData.h"

namespace game {

class CApplication {
public:
    // Window messages that Update posts to the main window; the program handles them there, and
    // posts kMsgTableChanged itself when the table list's selection changes.
    static constexpr UINT kMsgTableChanged = WM_APP + 3;  // wParam = table index
    static constexpr UINT kMsgUserLinesAdded = WM_APP + 5;
    static constexpr UINT kMsgUserLinesRemoved = WM_APP + 6;
    // Lock id of Update (the ids name call sites for the freeze report).
    static constexpr int kLockIdUpdate = 1475;
    static constexpr int kLockIdTakePosts = 1476;
    // A client that sends nothing (no C2S_Ping) for longer than this is dropped.
    static constexpr std::uint32_t kPingTimeout = 7000;
    // Messages read per user per frame.
    static constexpr int kMessagesPerFrame = 10;
    // Bytes a connection may hold unconsumed (received) or unsent before it is dropped. Far above
    // anything a client that follows the protocol reaches: 10 messages a frame are consumed, and the
    // largest burst sent is a spectator's catch-up of a whole match.
    static constexpr std::size_t kInputCap = 64 * 1024;
    static constexpr std::size_t kOutputCap = 1024 * 1024;
    // Versions accepted at login: 0x20400 to 0x204FF.
    static constexpr std::uint32_t kVersionBase = 0x20400;

    struct PostedMessage {
        UINT message;
        WPARAM wParam;
        bool operator==(const PostedMessage&) const = default;
    };

    // `log` receives the connection log and Update's faults; it outlives the application.
    explicit CApplication(IServerLog& log);
    ~CApplication();
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    // One server frame: sends what the last frame's table pass left (the relayed frames leave at
    // the tick), receives on every connection that has bytes waiting (or has ended), reads
    // every user's messages in serial order and handles them, then those of the connections that
    // have not logged in, closing those past their login deadline; enforces the PING time-out and the
    // buffer caps, flushes the sockets (spectators of a running match in batches of WatchingDelay
    // frames) and judges their receive time-out, runs the game center's pass and posts what changed.
    // Takes the application lock itself. Returns 0, also after a fault, which goes to the log's
    // ReportUpdateFault.
    int Update();

    // The application lock: one re-entrant lock over the game center, its users and tables, and the
    // line queues. `id` names the call site; both calls push progress texts to the freeze watchdog
    // ("LK<id>", "LOK", "UL", "UOK").
    void Lock(int id);
    void Unlock();

    // Readies a new connection's socket for the core: one receive reads little more than kInputCap,
    // so that no read runs unbounded under the lock. Call before the user is added.
    static void PrepareSocket(gmlib::ISocket& socket);
    // Tells which of the frame's connections to receive on: sets revents of each entry (one per open
    // connection, asking POLLRDNORM). By default one WSAPoll over all of them that does not wait;
    // tests whose sockets have no system behind them mark every entry.
    using ReadinessCheck = std::function<void(std::vector<WSAPOLLFD>&)>;
    void SetReadinessCheck(ReadinessCheck check) { readiness = std::move(check); }

    // Makes the game center with its tables (numbered from 0); the caller then sets each table's
    // settings. Call under the lock.
    CServerGameCenter& CreateGameCenter(std::uint32_t tableCount, std::uint32_t userLimit);
    // The game center, or null before CreateGameCenter. Use under the lock.
    CServerGameCenter* GetGameCenter() const { return gameCenter.get(); }

    // Spectator delay in frames, clamped to 1..60 (0 gives 1).
    void SetWatchingDelay(std::uint32_t frames);
    std::uint32_t GetWatchingDelay() const { return watchingDelay; }
    // Addresses (keys a << 24 | b << 16 | c << 8 | d) allowed to log in as mirror clients. Under the
    // lock.
    void SetMirrorIpList(std::set<std::uint32_t> keys) { mirrorIpList = std::move(keys); }
    // The notice sent in the login burst while it is on (at most 63 bytes are sent). Under the lock.
    void SetNotice(const std::string& text, bool on);
    // The generator the tables draw stages from; the program seeds it once at start-up.
    gmlib::IRandom& GetRandom() { return random; }

    // Lines for the operator's user list that Update queued to add (posting kMsgUserLinesAdded) and to
    // remove (kMsgUserLinesRemoved). The user-interface side takes them under the lock and clears them.
    std::vector<std::string>& PendingLinesToAdd() { return linesToAdd; }
    std::vector<std::string>& PendingLinesToRemove() { return linesToRemove; }
    // Hands over the window messages that Update posted since the last call, oldest first; the
    // program drains them after each Update and posts them to its window. Takes the lock.
    std::vector<PostedMessage> TakePostedMessages();

private:
    void RunFrame();
    void ReceivePass();
    void ReadMessages(const UserPtr& user);
    void SendOutput();
    void FlushSockets();
    // Closes the user's connection when its unconsumed input has passed kInputCap.
    void EnforceInputCap(const UserData& user);
    bool IsHeldBack(const UserData& user) const;
    void HandleBeforeLogin(const UserPtr& user, std::uint32_t id, const std::uint8_t* message);
    void HandleLogin(const UserPtr& user, const std::uint8_t* message);
    void SendLoginBurst(const UserData& user) const;
    void HandleAfterLogin(const UserPtr& user, std::uint32_t id, const std::uint8_t* message);
    // Closes the user's connection and logs `format` with its name.
    void DisconnectWithReason(const UserData& user, const char* format);
    void Refuse(const UserData& user);
    void Post(UINT message, WPARAM wParam);

    IServerLog& log;
    CRITICAL_SECTION lock;
    gmlib::smart_ptr<CServerGameCenter> gameCenter;
    std::vector<std::string> linesToAdd;
    std::vector<std::string> linesToRemove;
    std::uint32_t watchingDelay = 1;
    std::set<std::uint32_t> mirrorIpList;
    std::string notice;
    bool noticeOn = false;
    gmlib::CRandomMT random{0};
    std::vector<PostedMessage> posted;
    ReadinessCheck readiness;
    // The frame's sends and receives, kept from frame to frame.
    gmlib::SocketBatch socketBatch;
    // The receive pass's entries and their users, kept from frame to frame.
    std::vector<WSAPOLLFD> polled;
    std::vector<UserData*> polledUsers;
    // Where Update was, for the fault report: a step marker and the id of the last message that
    // passed the serial check in this frame.
    int step = 0;
    std::uint32_t lastMessageId = 0;
};

}  // namespace game
