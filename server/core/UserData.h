// One connected client of the match server, as the game center and the tables see it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "framework/SmartPtr.h"
#include "framework/Socket.h"

namespace game {

// Plain record, held through gmlib::smart_ptr by the game center's user map and, while the user
// queues, sits or watches, by that table as well. Touched only under the application lock.
class UserData {
public:
    // lastPing starts at the current time, so the PING clock runs from the user's creation.
    UserData();

    // True once the connection is gone (no socket, or its handle reads INVALID_SOCKET); the center's
    // next pass then drops the user.
    bool IsClosed() const;
    // Closes the connection; the user stays known until the center's next pass.
    void Disconnect() const;
    // The peer's IPv4 address as its four bytes in network order (a.b.c.d gives {a, b, c, d}).
    std::array<std::uint8_t, 4> AddressBytes() const;
    // The address as the key a << 24 | b << 16 | c << 8 | d of the address lists.
    std::uint32_t AddressKey() const;

    std::int32_t id = -1;  // -1 until the center registers the user
    gmlib::smart_ptr<gmlib::ISocket> socket;
    sockaddr_in address{};
    std::string name;  // empty until login; then 12 characters, padded with spaces
    std::uint32_t controlType = 0;
    bool mirror = false;
    std::uint32_t inputWord = 0;
    std::uint32_t inputTime = 0;
    std::int32_t table = -1;       // the table the user queues or sits at
    std::int32_t watchTable = -1;  // the table the user watches
    bool ready = false;
    bool loggedIn = false;
    std::uint32_t expectedSerial = 0;
    std::uint32_t lastPing = 0;
};

using UserPtr = gmlib::smart_ptr<UserData>;

// The user's line in the operator's user list: "[%04d]%s:%s(%d.%d.%d.%d)" with the id, the name, an
// empty text and the address. The same text adds and later removes the line, so it must not change
// while the user is listed.
std::string FormatUserLine(const UserData& user);

}  // namespace game
