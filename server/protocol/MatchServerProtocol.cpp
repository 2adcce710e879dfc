/*
 * Keeps the size of every message id, checks at compile time that these sizes agree with the
 * message structs in the header, and computes the CRC trailer of server messages. MessageSize lets
 * a receiver frame a message from its id alone. ComputeTrailer and HasValidTrailer run
 * CRC-32/MPEG-2 over every byte before the last 4, and the header's Build and Parse both use them.
 */
#include "server/protocol/MatchServerProtocol.h"

#include "framework/Crc32.h"

namespace game::MatchServerProtocol {

namespace {

// The id and size table: whole sizes, indexed by the low byte of the id.
constexpr std::array<std::size_t, 11> kClientSizes = {12, 36, 12, 8, 8, 12, 8, 16, 16, 12, 8};
// Index 2, S2C_Disconnect, is 4: the bare id with no trailer. The three records are 108 bytes,
// which is kMaxMessageSize.
constexpr std::array<std::size_t, 25> kServerSizes = {12, 8, 4, 108, 36, 16, 20, 108, 108, 8, 16, 8, 16,
                                                      8,  8, 8, 8,   16, 72, 8,  16,  12,  8, 8,  12};

template <class Tuple, std::size_t... I>
constexpr bool MatchesTable(const auto& sizes, std::index_sequence<I...>) {
    auto entryMatches = [&]<class M>(std::type_identity<M>, std::size_t index) {
        return (static_cast<std::uint32_t>(M::kId) & 0xFFu) == index && SizeOf<M>() == sizes[index];
    };
    return (entryMatches(std::type_identity<std::tuple_element_t<I, Tuple>>{}, I) && ...);
}

// The structs and the table must describe the same wire format.
static_assert(std::tuple_size_v<ClientMessages> == kClientSizes.size());
static_assert(std::tuple_size_v<ServerMessages> == kServerSizes.size());
static_assert(MatchesTable<ClientMessages>(kClientSizes, std::make_index_sequence<kClientSizes.size()>{}));
static_assert(MatchesTable<ServerMessages>(kServerSizes, std::make_index_sequence<kServerSizes.size()>{}));
// 108 - 4 = 104 for each record.
static_assert(SizeOf<TableInfoRecord>() - kTrailerSize == kRecordSize);
static_assert(SizeOf<CharacterSelectRecord>() - kTrailerSize == kRecordSize);
static_assert(SizeOf<MatchStartRecord>() - kTrailerSize == kRecordSize);

}  // namespace

std::size_t MessageSize(std::uint32_t id) {
    // The low 24 bits are kept, not just the low byte, so 0x81000100 gives index 256 and size 0
    // instead of matching entry 0. For 0x80000003 the index is 3 and the size 108.
    const std::uint32_t index = id & 0x00FFFFFFu;
    if (IsClientId(id)) return index < kClientSizes.size() ? kClientSizes[index] : 0;
    if (IsServerId(id)) return index < kServerSizes.size() ? kServerSizes[index] : 0;
    return 0;
}

std::uint32_t ComputeTrailer(const std::uint8_t* message, std::size_t size) {
    // The caller must pass a size of at least kTrailerSize; HasValidTrailer checks this before it
    // calls.
    return gmlib::Crc32Mpeg2(message, size - kTrailerSize);
}

bool HasValidTrailer(std::span<const std::uint8_t> message) {
    if (message.size() < kTrailerSize) return false;
    // The stored trailer is read little-endian, like every other integer in the protocol.
    return ReadU32(message.data() + message.size() - kTrailerSize) ==
           ComputeTrailer(message.data(), message.size());
}

}  // namespace game::MatchServerProtocol
