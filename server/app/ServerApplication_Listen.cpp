// The listening socket and the admission of connections: start and stop, the socket events, and the
// checks that admit or refuse each new connection.
#include "framework/EncryptedSocket.h"
#include "platform/win32/Time.h"
#include "platform/winsock/AsyncSelect.h"
#include "server/app/ServerAppShared.h"
#include "server/app/ServerApplication.h"
#include "server/app/ServerSettings.h"
#include "server/core/ServerLogText.h"
#include "server/diag/ServerLog.h"

namespace game {

namespace {

std::string SocketErrorText(int error) {
    switch (error) {
        case WSAEADDRINUSE:
            return "the port is in use";
        case WSAEACCES:
            return "permission denied";
        case WSAEADDRNOTAVAIL:
            return "the address is not available";
        case WSAEMFILE:
        case WSAENOBUFS:
            return "out of descriptors or buffers";
        default:
            return FormatString("socket error %d", error);
    }
}

// A log text that takes the address's four numbers (or its first two, which the text then uses alone).
std::string AddressText(const LogText& text, std::uint32_t key) {
    return FormatString(text, static_cast<int>(key >> 24), static_cast<int>((key >> 16) & 0xFF),
                        static_cast<int>((key >> 8) & 0xFF), static_cast<int>(key & 0xFF));
}

}  // namespace

void CServerApplication::OnSocketEvent(SOCKET s, WORD event) {
    // Only the listener is selected: the frame itself reads the connections (see OnAccept).
    if (s == listenSocket && event == FD_ACCEPT) OnAccept();
}

void CServerApplication::OnAccept() {
    sockaddr_in peer{};
    int length = sizeof peer;
    const SOCKET s = accept(listenSocket, reinterpret_cast<sockaddr*>(&peer), &length);
    if (s == INVALID_SOCKET) {
        // Out of descriptors or buffers, the connection stays queued and this event would come
        // again at once; other failures concern one connection, or none.
        const int error = WSAGetLastError();
        if (error == WSAEMFILE || error == WSAENOBUFS) PauseAccepting(error);
        return;
    }
    acceptFailing = false;
    // The connection inherited the listener's selection. Its bytes and its end are the frame's to
    // find, all connections at once in one wait at its tick; as window messages they would wake this
    // thread, and take the lock from the frame, once for every message that arrives.
    WSAAsyncSelect(s, mainWindow, 0, 0);
    const DWORD now = timeGetTime();
    const std::uint32_t key = ntohl(peer.sin_addr.s_addr);

    if (!recentAccepts.Admit(now, key)) {
        closesocket(s);
        ::WriteLog(AddressText(kLogTooSoon, key));
        return;
    }
    if (ngSet.count(key) != 0) {
        closesocket(s);
        ::WriteLog(AddressText(kLogNgRefused, key));
        return;
    }
    const BOOL noDelay = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
    const std::uint64_t seed = gmlib::EncryptedStream::MakeSeed(timeGetTime());

    ScopedLock lock(*this, kLockIdAccept);
    CServerGameCenter* center = core.GetGameCenter();
    if (SameAddressLimitReached(*center, key, sameAddressLimit)) {
        closesocket(s);
        ::WriteLog(AddressText(kLogSameAddressLimit, key));
        return;
    }
    UserPtr user(new UserData);
    user->socket = gmlib::smart_ptr<gmlib::ISocket>(new gmlib::CEncryptedSocket(
        s, static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)));
    user->socket->SetReceiveTimeout(7000);
    CApplication::PrepareSocket(*user->socket);
    user->address = peer;
    // Held apart from the users until it logs in (the user limit is applied then); a socket already
    // closed by a failed handshake is dropped.
    if (center->AddConnection(user, now)) ::WriteLog(AddressText(kLogConnected, key));
}

void CServerApplication::PauseAccepting(int error) {
    // Without the listener's selection the wait does not see it; the timer step selects it again.
    WSAAsyncSelect(listenSocket, mainWindow, 0, 0);
    acceptPaused = true;
    acceptPauseStart = timeGetTime();
    ++acceptFailures;
    if (!acceptFailing) {
        dialog.Print(
            FormatString("error accept failed (error %d); new connections wait and are retried every %u ms",
                         error, kAcceptPauseMs));
    }
    acceptFailing = true;
}

void CServerApplication::ResumeAccepting() {
    if (!acceptPaused || timeGetTime() - acceptPauseStart < kAcceptPauseMs) return;
    acceptPaused = false;
    if (listenSocket != INVALID_SOCKET) WSAAsyncSelect(listenSocket, mainWindow, kMsgSocket, kListenEvents);
}

void CServerApplication::StopServer() {
    {
        ScopedLock lock(*this, kLockIdStop);
        shutdown(listenSocket, SD_BOTH);
        closesocket(listenSocket);
        listenSocket = INVALID_SOCKET;
        acceptPaused = false;
        acceptFailing = false;
        core.GetGameCenter()->Reset();
        core.PendingLinesToAdd().clear();
        core.PendingLinesToRemove().clear();
    }
    dialog.ResetContent(kListUsers);
    SetLogText(Message(kMessageStop));
    dialog.SetCaption(kButtonStart, texts.captions[0]);
    dialog.EnablePort(true);
    running = false;
}

void CServerApplication::StartServer() {
    const std::wstring portText = dialog.GetText(kEditPort).substr(0, 256);
    wchar_t* end = nullptr;
    const long port = std::wcstol(portText.c_str(), &end, 10);
    if (portText.empty() || *end != L'\0' || port < 1 || port > 65535)
        return StartFailed(kMessagePortError, Narrow(portText), "not a number from 1 to 65535");

    const SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    if (s == INVALID_SOCKET)
        return StartFailed(kMessageSocketError, std::to_string(port), SocketErrorText(WSAGetLastError()));
    // Stop/start and a restart after a fault must listen again at once, whatever
    // TIME_WAIT remains.
    const BOOL reuse = TRUE;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse), sizeof reuse);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(static_cast<u_short>(port));
    // The system's largest backlog: a burst of connects must not wait, connected but never
    // accepted, behind a short queue.
    if (bind(s, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 || listen(s, SOMAXCONN) != 0 ||
        WSAAsyncSelect(s, mainWindow, kMsgSocket, kListenEvents) != 0) {
        const int error = WSAGetLastError();
        closesocket(s);
        return StartFailed(kMessageBindError, std::to_string(port), SocketErrorText(error));
    }
    listenSocket = s;
    if (!SavePort(programFolder + L"server.ini", static_cast<int>(port))) ReportUnsavedSettings();
    {
        ScopedLock lock(*this, kLockIdStart);
        core.PendingLinesToAdd().clear();
        core.PendingLinesToRemove().clear();
        core.GetGameCenter()->SetRunning(true);
    }
    SetLogText(Message(kMessageRun));
    dialog.SetCaption(kButtonStart, texts.stopCaption);
    dialog.EnablePort(false);
    running = true;
    // Due at once: the next timer step registers.
    lastRegistration = timeGetTime() - 60000;
}

void CServerApplication::StartFailed(int message, const std::string& port, const std::string& reason) {
    SetLogText(Message(message));
    // The log box's text is the operator's own; this line is for whoever watches the process.
    dialog.Print("error the server could not start on port " + port + ": " + reason);
}

}  // namespace game
