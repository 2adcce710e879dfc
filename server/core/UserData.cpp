#include "server/core/UserData.h"

#include "framework/StringUtil.h"
#include "platform/win32/Time.h"

namespace game {

UserData::UserData() : lastPing(timeGetTime()) {}

bool UserData::IsClosed() const {
    return socket.IsEmpty() || socket->GetSocket() == INVALID_SOCKET;
}

void UserData::Disconnect() const {
    if (!socket.IsEmpty()) socket->Close();
}

std::array<std::uint8_t, 4> UserData::AddressBytes() const {
    // s_addr holds the address in network order, so its bytes in memory are a, b, c, d.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&address.sin_addr.s_addr);
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
}

std::uint32_t UserData::AddressKey() const {
    const auto b = AddressBytes();
    return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}

std::string FormatUserLine(const UserData& user) {
    const auto b = user.AddressBytes();
    return FormatString("[%04d]%s:%s(%d.%d.%d.%d)", user.id, user.name.c_str(), "", b[0], b[1], b[2], b[3]);
}

}  // namespace game
