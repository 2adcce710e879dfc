// Splitting what a client received into whole server messages, each checked for id, size and
// trailer. Shared by the in-process scenario tests and the loopback clients of the real server.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "server/protocol/MatchServerProtocol.h"

namespace protocoltest {

// One server message as a client received it.
struct ServerMessage {
    std::uint32_t id = 0;
    std::vector<std::uint8_t> bytes;  // the whole message, trailer included

    game::MatchServerProtocol::MessageId Id() const {
        return static_cast<game::MatchServerProtocol::MessageId>(id);
    }
    // The message parsed as M; a test failure's worth of garbage when it is not an M.
    template <class M>
    M As() const {
        M parsed{};
        game::MatchServerProtocol::Parse(std::span<const std::uint8_t>(bytes), parsed);
        return parsed;
    }
};

// Moves every whole message at the front of `stream` into `out`. Each must carry a server id that
// `allowed` accepts (every server id when null), that id's size and a valid trailer. At the first
// message that does not, returns false and leaves it, and what follows, in `stream`; an incomplete
// last message stays there too.
bool TakeServerMessages(std::vector<std::uint8_t>& stream, std::vector<ServerMessage>& out,
                        bool (*allowed)(std::uint32_t id) = nullptr);

}  // namespace protocoltest
