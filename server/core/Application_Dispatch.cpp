// Handling of one client message, before and after login.
#include <algorithm>
#include <cassert>
#include <span>

#include "framework/StringUtil.h"
#include "platform/win32/Time.h"
#include "server/core/Application.h"
#include "server/core/ServerLogText.h"
#include "server/core/ServerSend.h"

namespace game {

namespace P = MatchServerProtocol;

namespace {

constexpr std::size_t kNameLength = 12;
// The highest character number; 8 to 11 would make the opponent's and the spectators' clients load
// a character that does not exist.
constexpr std::uint32_t kLastCharacter = 7;

template <class M>
M ParseKnown(const std::uint8_t* message) {
    M parsed{};
    // The dispatcher took exactly this id's size from the buffer, so the parse cannot fail.
    [[maybe_unused]] const bool ok = P::Parse(std::span<const std::uint8_t>(message, P::SizeOf<M>()), parsed);
    assert(ok);
    return parsed;
}

bool IsNameCharacter(char c) {
    return c >= 32 && c <= 126;
}

// The login name: the bytes up to the first zero; empty when it is refused (a character outside the
// printable ASCII set, or nothing but spaces).
std::string TakeName(const P::NameField& field) {
    const std::string name = P::FieldText(field);
    if (!std::all_of(name.begin(), name.end(), IsNameCharacter)) return {};
    if (name.find_first_not_of(' ') == std::string::npos) return {};
    return name;
}

}  // namespace

void CApplication::Refuse(const UserData& user) {
    SendWithCrc(user, P::S2C_LoginRefused{});
    user.socket->Update(gmlib::SocketUpdateFlags::FlushAndReceive);
    user.Disconnect();
}

void CApplication::HandleBeforeLogin(const UserPtr& user, std::uint32_t id, const std::uint8_t* message) {
    switch (static_cast<P::MessageId>(id)) {
        case P::MessageId::C2S_Ping:
            SendWithCrc(*user, P::S2C_Pong{ParseKnown<P::C2S_Ping>(message).clientTime});
            user->lastPing = timeGetTime();
            break;
        case P::MessageId::C2S_Login:
            HandleLogin(user, message);
            break;
        default:
            Refuse(*user);
            break;
    }
}

void CApplication::HandleLogin(const UserPtr& user, const std::uint8_t* message) {
    const auto login = ParseKnown<P::C2S_Login>(message);
    if (login.version - kVersionBase >= 256) {
        Refuse(*user);
        return;
    }
    std::string name = TakeName(login.name);
    if (name.empty()) {
        user->Disconnect();
        return;
    }
    name.resize(kNameLength, ' ');
    const bool mirror = login.mirror != 0;
    CServerGameTable* mirrorTable = nullptr;
    if (mirror) {
        const auto a = user->AddressBytes();
        if (mirrorIpList.count(user->AddressKey()) == 0) {
            log.WriteLog(FormatString(kLogMirrorRefused, a[0], a[1], a[2], a[3]));
            user->Disconnect();
            return;
        }
        for (std::uint32_t i = 0; i < gameCenter->GetTableCount() && mirrorTable == nullptr; ++i) {
            if (gameCenter->GetTable(i).Settings().mirror) mirrorTable = &gameCenter->GetTable(i);
        }
        if (mirrorTable == nullptr) {
            user->Disconnect();
            return;
        }
    }
    // Only a login takes one of the seats that the user limit counts; a connection never did.
    if (!gameCenter->AddUser(user)) {
        const auto a = user->AddressBytes();
        log.WriteLog(FormatString(kLogUserLimit, a[0], a[1]));
        Refuse(*user);
        return;
    }
    user->name = name;
    user->loggedIn = true;
    user->controlType = login.controlType;
    user->mirror = mirror;
    if (mirrorTable != nullptr) mirrorTable->AddSpectator(user);

    SendLoginBurst(*user);
    linesToAdd.push_back(FormatUserLine(*user));
    Post(kMsgUserLinesAdded, 0);
}

void CApplication::SendLoginBurst(const UserData& user) const {
    const CServerGameCenter& center = *gameCenter;
    const std::uint32_t count = center.GetTableCount();
    for (std::uint32_t i = 0; i < count; ++i) SendWithCrc(user, center.GetTable(i).BuildTableInfo());
    for (std::uint32_t i = 0; i < count; ++i) {
        const CServerGameTable& table = center.GetTable(i);
        if (table.CountSeated() > 0) SendWithCrc(user, P::S2C_SeatNames{i, table.SeatNames()});
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto length = static_cast<std::uint32_t>(center.GetTable(i).GetQueue().size());
        if (length > 0) SendWithCrc(user, P::S2C_QueueLength{i, length});
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const CServerGameTable& table = center.GetTable(i);
        if (table.GetWinStreak(0) != 0 || table.GetWinStreak(1) != 0)
            SendWithCrc(user, P::S2C_WinStreaks{i, {table.GetWinStreak(0), table.GetWinStreak(1)}});
    }
    if (noticeOn) SendWithCrc(user, P::S2C_Notice{P::MakeTextField<64>(notice, 63)});
    SendWithCrc(user, P::S2C_UserCount{static_cast<std::uint32_t>(center.GetUsers().size())});
}

void CApplication::HandleAfterLogin(const UserPtr& user, std::uint32_t id, const std::uint8_t* message) {
    CServerGameCenter& center = *gameCenter;
    // The user's table, or null when it is at none.
    CServerGameTable* table =
        user->table >= 0 ? &center.GetTable(static_cast<std::uint32_t>(user->table)) : nullptr;
    const int seat = table != nullptr ? table->FindSeat(user.get()) : -1;

    switch (static_cast<P::MessageId>(id)) {
        case P::MessageId::C2S_Ping:
            SendWithCrc(*user, P::S2C_Pong{ParseKnown<P::C2S_Ping>(message).clientTime});
            user->lastPing = timeGetTime();
            break;
        case P::MessageId::C2S_JoinTable: {
            const std::uint32_t index = ParseKnown<P::C2S_JoinTable>(message).table;
            if (index >= center.GetTableCount()) return DisconnectWithReason(*user, kLogInvalidTable);
            if (table != nullptr) return DisconnectWithReason(*user, kLogInvalidSeat);
            CServerGameTable& joined = center.GetTable(index);
            joined.AddToQueue(user);
            user->table = static_cast<std::int32_t>(index);
            SendWithCrc(*user,
                        P::S2C_TableJoined{index, static_cast<std::uint32_t>(joined.GetQueue().size() - 1)});
            break;
        }
        case P::MessageId::C2S_LeaveTable:
            if (table == nullptr) return DisconnectWithReason(*user, kLogInvalidLeave);
            if (table->GetState() == CServerGameTable::kWaiting || seat < 0) {
                table->RemoveUser(user);
                SendWithCrc(*user, P::S2C_TableLeft{});
            } else {
                SendWithCrc(*user, P::S2C_LeaveRefused{});
            }
            break;
        case P::MessageId::C2S_Ready:
            user->ready = true;
            break;
        case P::MessageId::C2S_SelectCharacter: {
            if (seat < 0) return DisconnectWithReason(*user, kLogInvalidCharacterSelect);
            const std::uint32_t character = ParseKnown<P::C2S_SelectCharacter>(message).character;
            if (character > kLastCharacter) return user->Disconnect();
            table->SelectCharacter(seat, static_cast<std::int32_t>(character));
            break;
        }
        case P::MessageId::C2S_LoadingDone:
            if (seat < 0) return DisconnectWithReason(*user, kLogInvalidLoading);
            table->MarkLoaded(seat);
            break;
        case P::MessageId::C2S_MatchResult: {
            if (table == nullptr || table->GetState() == CServerGameTable::kWaiting) break;
            const auto report = ParseKnown<P::C2S_MatchResult>(message);
            table->ReportResult(*user, static_cast<std::int32_t>(report.winner), report.matchId);
            break;
        }
        case P::MessageId::C2S_Input: {
            const auto input = ParseKnown<P::C2S_Input>(message);
            user->inputWord = input.pad;
            user->inputTime = input.clientTime;
            break;
        }
        case P::MessageId::C2S_Watch: {
            const std::uint32_t index = ParseKnown<P::C2S_Watch>(message).table;
            // One table is watched at a time. A player of a running match must not be a spectator
            // too: held-back spectator output would hold back its own frames. A seated player whose
            // table waits may watch (it stops when its match begins).
            const bool playing = seat >= 0 && table->GetState() != CServerGameTable::kWaiting;
            if (index >= center.GetTableCount() || !center.GetTable(index).Settings().watch ||
                user->watchTable != -1 || playing)
                return DisconnectWithReason(*user, kLogInvalidWatch);
            center.GetTable(index).AddSpectator(user);
            SendWithCrc(*user, P::S2C_WatchStarted{});
            break;
        }
        case P::MessageId::C2S_StopWatching:
            // A stop that crossed the match's end (its S2C_WatchEnded already sent) finds nothing to
            // stop: the same answer again, not a disconnect.
            if (user->watchTable != -1) center.StopWatching(*user);
            SendWithCrc(*user, P::S2C_WatchEnded{});
            break;
        default:
            DisconnectWithReason(*user, kLogInvalidMessage);
            break;
    }
}

}  // namespace game
