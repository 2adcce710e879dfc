// libFuzzer entry for the match protocol codec. It reads a byte stream the way a receiver does and
// checks the codec's promises on every message it meets: a whole message of a known id parses (server
// messages: exactly when the trailer matches), and building the parsed message gives back the same
// bytes. Also compiled into the protocol tests, which replay the checked-in corpus through it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "server/protocol/MatchServerProtocol.h"

namespace {

namespace msp = game::MatchServerProtocol;

template <class M>
void CheckMessage(std::span<const std::uint8_t> bytes) {
    M message{};
    const bool parsed = msp::Parse(bytes, message);
    constexpr auto id = static_cast<std::uint32_t>(M::kId);
    if constexpr (msp::IsServerId(id) && M::kId != msp::MessageId::S2C_Disconnect) {
        if (parsed != msp::HasValidTrailer(bytes)) std::abort();
    } else if (!parsed) {
        std::abort();
    }
    if (!parsed) return;
    msp::Message rebuilt;
    if constexpr (msp::IsClientId(id))
        rebuilt = msp::Build(msp::ReadClientHeader(bytes.data()).serial, message);
    else
        rebuilt = msp::Build(message);
    if (rebuilt.size != bytes.size() || !std::equal(bytes.begin(), bytes.end(), rebuilt.bytes.begin()))
        std::abort();
}

template <class Tuple>
void CheckById(std::uint32_t id, std::span<const std::uint8_t> bytes) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((static_cast<std::uint32_t>(std::tuple_element_t<I, Tuple>::kId) == id
              ? CheckMessage<std::tuple_element_t<I, Tuple>>(bytes)
              : void()),
         ...);
    }
    (std::make_index_sequence<std::tuple_size_v<Tuple>>{});
}

}  // namespace

// The first byte picks the direction (odd: client to server); the rest is the stream.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool fromClient = data[0] & 1;
    std::span<const std::uint8_t> stream(data + 1, size - 1);
    const std::size_t idOffset = fromClient ? 4 : 0;
    while (stream.size() >= idOffset + 4) {
        const std::uint32_t id = msp::ReadU32(stream.data() + idOffset);
        const std::size_t length = msp::MessageSize(id);
        if (length == 0 || msp::IsClientId(id) != fromClient || stream.size() < length) return 0;
        if (fromClient)
            CheckById<msp::ClientMessages>(id, stream.first(length));
        else
            CheckById<msp::ServerMessages>(id, stream.first(length));
        stream = stream.subspan(length);
    }
    return 0;
}
