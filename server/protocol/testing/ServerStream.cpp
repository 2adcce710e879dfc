/*
 * Walks the buffer from the front with a running offset, checks each message's id, size and
 * trailer before copying it out, and erases the consumed prefix in one step at the end.
 */
#include "server/protocol/testing/ServerStream.h"

namespace protocoltest {

namespace P = game::MatchServerProtocol;

bool TakeServerMessages(std::vector<std::uint8_t>& stream, std::vector<ServerMessage>& out,
                        bool (*allowed)(std::uint32_t id)) {
    bool wellFormed = true;
    std::size_t offset = 0;
    while (stream.size() - offset >= 4) {
        const std::uint32_t id = P::ReadU32(stream.data() + offset);
        const std::size_t size = P::IsServerId(id) ? P::MessageSize(id) : 0;
        if (size == 0 || (allowed != nullptr && !allowed(id))) {
            wellFormed = false;
            break;
        }
        // A partial message ends the loop without clearing wellFormed, so the caller can append
        // more bytes and call again.
        if (stream.size() - offset < size) break;
        const std::span<const std::uint8_t> bytes(stream.data() + offset, size);
        if (!P::HasValidTrailer(bytes)) {
            wellFormed = false;
            break;
        }
        out.push_back({id, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
        offset += size;
    }
    stream.erase(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(offset));
    return wellFormed;
}

}  // namespace protocoltest
