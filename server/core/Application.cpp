#include "server/core/Application.h"

#include <algorithm>

#include "framework/StringUtil.h"
#include "platform/win32/Time.h"
#include "server/core/ServerLogText.h"
#include "server/diag/DebugThread.h"
#include "server/protocol/MatchServerProtocol.h"

namespace game {

namespace P = MatchServerProtocol;

namespace {

// Step markers of Update for the fault report.
enum Step : int {
    kStepStart = 0,
    kStepLocked = 1,
    kStepMessagePass = 2,
    kStepPingCheck = 3,
    kStepReadHeader = 4,
    kStepHandleMessage = 5,
    kStepInputCap = 6,
    kStepFlushPass = 7,
    kStepOutputCap = 8,
    kStepCenterPass = 9,
    kStepPosts = 10,
    kStepDone = 11,
    kStepReceivePass = 12,
    kStepPendingSweep = 13,
    kStepSendOutput = 14,
};

// The frame's readiness check: one WSAPoll over all connections, without waiting.
void PollReadiness(std::vector<WSAPOLLFD>& entries) {
    if (WSAPoll(entries.data(), static_cast<ULONG>(entries.size()), 0) == SOCKET_ERROR) {
        // Nothing tells which are ready: every connection is read (a receive that finds nothing
        // costs only itself).
        for (WSAPOLLFD& entry : entries) entry.revents = POLLRDNORM;
    }
}

}  // namespace

CApplication::CApplication(IServerLog& log) : log(log), readiness(PollReadiness) {
    InitializeCriticalSection(&lock);
}

CApplication::~CApplication() {
    gameCenter.Release();
    DeleteCriticalSection(&lock);
}

// The texts feed the freeze watchdog: a main thread that stops locking and unlocking is frozen.
void CApplication::Lock(int id) {
    DebugThread& watchdog = GetDebugThread();
    watchdog.PushText(FormatString("LK%d", id));
    EnterCriticalSection(&lock);
    watchdog.PushText("LOK");
}

void CApplication::Unlock() {
    DebugThread& watchdog = GetDebugThread();
    watchdog.PushText("UL");
    LeaveCriticalSection(&lock);
    watchdog.PushText("UOK");
}

CServerGameCenter& CApplication::CreateGameCenter(std::uint32_t tableCount, std::uint32_t userLimit) {
    gameCenter =
        gmlib::smart_ptr<CServerGameCenter>(new CServerGameCenter(tableCount, userLimit, log, random));
    return *gameCenter;
}

void CApplication::SetWatchingDelay(std::uint32_t frames) {
    watchingDelay = std::clamp<std::uint32_t>(frames, 1, 60);
}

void CApplication::SetNotice(const std::string& text, bool on) {
    notice = text;
    noticeOn = on;
}

std::vector<CApplication::PostedMessage> CApplication::TakePostedMessages() {
    Lock(kLockIdTakePosts);
    std::vector<PostedMessage> taken;
    taken.swap(posted);
    Unlock();
    return taken;
}

void CApplication::Post(UINT message, WPARAM wParam) {
    posted.push_back({message, wParam});
}

int CApplication::Update() {
    Lock(kLockIdUpdate);
    step = kStepLocked;
    lastMessageId = 0;
    try {
        if (gameCenter.get() != nullptr && gameCenter->IsRunning()) RunFrame();
    } catch (...) {
        // No fault may end the main thread: report it and go on with the next frame (the receiver
        // decides whether the server stops or restarts).
        const int failedStep = step;
        Unlock();
        log.ReportUpdateFault(
            FormatString("RunningError:%x:%d,%d", P::kProtocolVersion, failedStep, lastMessageId));
        return 0;
    }
    step = kStepDone;
    Unlock();
    return 0;
}

void CApplication::RunFrame() {
    step = kStepSendOutput;
    SendOutput();
    step = kStepReceivePass;
    ReceivePass();

    step = kStepMessagePass;
    // The pass adds and removes no users (only the center's pass below does), so the map can be
    // walked directly. Logins then add users, but to the map that is no longer walked.
    for (const auto& [socket, user] : gameCenter->GetUsers()) ReadMessages(user);
    PendingConnections& pending = gameCenter->GetPending();
    for (const auto& [socket, entry] : pending.Entries()) ReadMessages(entry.user);
    step = kStepPendingSweep;
    pending.Sweep(timeGetTime());

    step = kStepFlushPass;
    FlushSockets();

    step = kStepCenterPass;
    const std::size_t queuedRemovals = linesToRemove.size();
    std::vector<std::uint32_t> changedTables;
    gameCenter->Update(linesToRemove, changedTables);
    step = kStepPosts;
    if (linesToRemove.size() != queuedRemovals) Post(kMsgUserLinesRemoved, 0);
    for (const std::uint32_t index : changedTables) Post(kMsgTableChanged, index);
}

void CApplication::ReadMessages(const UserPtr& user) {
    step = kStepPingCheck;
    const std::uint32_t now = timeGetTime();
    if (now - user->lastPing > kPingTimeout) {
        DisconnectWithReason(*user, kLogPingTimeout);
        return;
    }
    const bool wasClosed = user->IsClosed();
    auto& input = user->socket->GetInputBuffer();
    for (int count = 0; count < kMessagesPerFrame; ++count) {
        step = kStepReadHeader;
        if (input.size() < P::kClientHeaderSize) break;
        const P::ClientHeader header = P::ReadClientHeader(input.data());
        if (header.serial != user->expectedSerial) {
            DisconnectWithReason(*user, kLogSerialError);
            return;
        }
        lastMessageId = header.id;
        // An id that is not a client message is handled at once (it is refused), so its size is the
        // header alone.
        const std::size_t known = P::IsClientId(header.id) ? P::MessageSize(header.id) : 0;
        const std::size_t size = known != 0 ? known : P::kClientHeaderSize;
        if (input.size() < size) break;
        std::uint8_t message[P::kMaxMessageSize];
        std::copy_n(input.begin(), size, message);
        input.erase(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(size));
        ++user->expectedSerial;
        step = kStepHandleMessage;
        if (user->loggedIn) {
            HandleAfterLogin(user, header.id, message);
        } else {
            HandleBeforeLogin(user, header.id, message);
        }
        if (!wasClosed && user->IsClosed()) return;
    }
}

void CApplication::PrepareSocket(gmlib::ISocket& socket) {
    socket.SetInputLimit(kInputCap);
}

void CApplication::ReceivePass() {
    // One wait for the readiness of every connection, at the frame's tick: the bytes that came since
    // the last frame are read here, before the messages are handled, and the thread wakes once a
    // frame rather than once for every message that comes. SendOutput listed the open connections.
    if (polled.empty()) return;
    readiness(polled);
    // The receives' first reads go to the system together, as the sends do.
    socketBatch.Clear();
    for (std::size_t i = 0; i < polled.size(); ++i) {
        if (polled[i].revents != 0) polledUsers[i]->socket->QueueReceive(socketBatch);
    }
    socketBatch.Receive();
    for (std::size_t i = 0; i < polled.size(); ++i) {
        // A flood is closed here, logged in or not, before any of it is handled.
        if (polled[i].revents != 0) EnforceInputCap(*polledUsers[i]);
    }
}

void CApplication::EnforceInputCap(const UserData& user) {
    if (user.IsClosed() || user.socket->GetInputBuffer().size() <= kInputCap) return;
    DisconnectWithReason(user, kLogInputOverflow);
    // Nothing of a flood is handled.
    user.socket->GetInputBuffer().clear();
}

bool CApplication::IsHeldBack(const UserData& user) const {
    if (user.mirror || user.watchTable < 0) return false;
    const CServerGameTable& table = gameCenter->GetTable(static_cast<std::uint32_t>(user.watchTable));
    if (table.GetState() != CServerGameTable::kMatch || !table.IsServedSpectator(user)) return false;
    const std::size_t frames = table.GetFrameCount();
    return !(frames >= watchingDelay + 10 && (frames - 10) % watchingDelay == 0);
}

void CApplication::SendOutput() {
    // What the last frame's table pass left for each user (the frames it relays) goes out first, at
    // the tick itself, so that the frames leave one tick apart whatever this frame then reads and
    // handles. It is what the flush pass below would send first; that pass then sends only what the
    // messages of this frame added (the same bytes, in the same order). The same walk lists the open
    // connections for the receive pass: a send touches only its own connection. The sends go to the
    // system together, one submission for all connections where it allows that.
    polled.clear();
    polledUsers.clear();
    // A fault in the last frame's walk may have left sends that point into buffers changed since.
    socketBatch.Clear();
    gameCenter->ForEachConnection([this](const UserPtr& user) {
        if (user->IsClosed()) return;
        if (user->socket->GetOutputSize() != 0 && !IsHeldBack(*user)) {
            user->socket->QueueFlush(socketBatch);
            if (user->IsClosed()) return;
        }
        polled.push_back({user->socket->GetSocket(), POLLRDNORM, 0});
        polledUsers.push_back(user.get());
    });
    socketBatch.Flush();
}

void CApplication::FlushSockets() {
    // No receive here: the receive pass read every socket that had bytes waiting. The time-out of a
    // silent connection is judged as a receive here would have judged it.
    constexpr auto kFlags = gmlib::SocketUpdateFlags::Flush | gmlib::SocketUpdateFlags::CheckTimeout;
    gameCenter->ForEachConnection([this](const UserPtr& user) {
        if (user->socket.IsEmpty()) return;
        if (!IsHeldBack(*user)) user->socket->Update(kFlags);
        step = kStepInputCap;
        EnforceInputCap(*user);
        step = kStepOutputCap;
        if (!user->IsClosed() && user->socket->GetOutputSize() > kOutputCap)
            DisconnectWithReason(*user, kLogOutputOverflow);
        step = kStepFlushPass;
    });
}

void CApplication::DisconnectWithReason(const UserData& user, const char* format) {
    user.Disconnect();
    log.WriteLog(FormatString(format, user.name.c_str()));
}

}  // namespace game
