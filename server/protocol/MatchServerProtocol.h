// The match protocol between the game and the match server: message ids and sizes, one struct per
// message, and the builders and parsers that turn them into the plain bytes under the encrypted
// stream (which is the socket's business, not this codec's).
//
// Framing. Client messages: u32 serial, u32 id, payload; no checksum. Server messages: u32 id, payload,
// u32 CRC-32/MPEG-2 of everything before it (S2C_Disconnect alone is its bare id). Every integer is
// 32-bit little-endian; text fields are fixed-size byte arrays. Every message has one fixed size,
// known from its id: a receiver that meets an unknown id cannot skip it.
//
// All functions are pure and thread-safe.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace game::MatchServerProtocol {

enum class MessageId : std::uint32_t {
    C2S_Ping = 0x81000000,
    C2S_Login = 0x81000001,
    C2S_JoinTable = 0x81000002,
    C2S_LeaveTable = 0x81000003,
    C2S_Ready = 0x81000004,
    C2S_SelectCharacter = 0x81000005,
    C2S_LoadingDone = 0x81000006,
    C2S_MatchResult = 0x81000007,
    C2S_Input = 0x81000008,
    C2S_Watch = 0x81000009,
    C2S_StopWatching = 0x8100000A,

    S2C_Pong = 0x80000000,
    S2C_LoginRefused = 0x80000001,
    S2C_Disconnect = 0x80000002,
    S2C_TableInfo = 0x80000003,
    S2C_SeatNames = 0x80000004,
    S2C_QueueLength = 0x80000005,
    S2C_WinStreaks = 0x80000006,
    S2C_CharacterSelectStart = 0x80000007,
    S2C_MatchStart = 0x80000008,
    S2C_BattleStart = 0x80000009,
    S2C_QueuePosition = 0x8000000A,
    S2C_SeatLost = 0x8000000B,
    S2C_TableJoined = 0x8000000C,
    S2C_TableLeft = 0x8000000D,
    S2C_WatchStarted = 0x8000000E,
    S2C_WatchEnded = 0x8000000F,
    S2C_OpponentLost = 0x80000010,
    S2C_MatchResult = 0x80000011,
    S2C_Notice = 0x80000012,
    S2C_NoticeOff = 0x80000013,
    S2C_InputFrame = 0x80000014,
    S2C_UserCount = 0x80000015,
    S2C_LeaveRefused = 0x80000016,
    S2C_MirrorMode = 0x80000017,
    S2C_WatchFrame = 0x80000018,
};

constexpr std::uint32_t kProtocolVersion = 0x20404;  // what the game sends in C2S_Login
constexpr std::size_t kClientHeaderSize = 8;         // serial + id
constexpr std::size_t kTrailerSize = 4;              // CRC of a server message
constexpr std::size_t kRecordSize = 104;             // the three records, id included, trailer not
constexpr std::size_t kMaxMessageSize = 108;
// The most frames a match runs: a network match is at most three rounds of 120 + 4800 + 120 + 240 +
// 180 frames plus a 240-frame ending (16620 frames); the server ends one still running at about twice
// that as a draw. A late spectator's catch-up is at most this many watch frames.
constexpr std::uint32_t kMaxMatchFrames = 36000;

// Whole size of the message with this id (client header or server trailer included), or 0 for an id
// that is not part of the protocol.
std::size_t MessageSize(std::uint32_t id);
constexpr bool IsClientId(std::uint32_t id) {
    return (id & 0xFF000000u) == 0x81000000u;
}
constexpr bool IsServerId(std::uint32_t id) {
    return (id & 0xFF000000u) == 0x80000000u;
}

constexpr std::uint32_t ReadU32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}
constexpr void WriteU32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

// The first 8 bytes of a client message (the caller makes sure they are there).
struct ClientHeader {
    std::uint32_t serial;
    std::uint32_t id;
};
constexpr ClientHeader ReadClientHeader(const std::uint8_t* p) {
    return {ReadU32(p), ReadU32(p + 4)};
}

// The CRC that a server message of `size` bytes (trailer included) must end with.
std::uint32_t ComputeTrailer(const std::uint8_t* message, std::size_t size);
// True when the last 4 bytes hold the CRC of the bytes before them (false when size < 4).
bool HasValidTrailer(std::span<const std::uint8_t> message);

// Relayed pad words: seat 1's low 16 bits in the high half, seat 0's low 16 bits in the low half.
constexpr std::uint32_t PackPadWords(std::uint32_t seat0, std::uint32_t seat1) {
    return (seat1 << 16) | (seat0 & 0xFFFFu);
}
constexpr std::uint32_t UnpackPadWord(std::uint32_t packed, int seat) {
    return seat == 0 ? (packed & 0xFFFFu) : (packed >> 16);
}

using NameField = std::array<char, 12>;

// A text field of N bytes: the first min(text length, maxLength) bytes of text, zero bytes after.
// Names use maxLength 12 (no terminator), titles 48, the notice 63 (always terminated).
template <std::size_t N>
std::array<char, N> MakeTextField(std::string_view text, std::size_t maxLength = N) {
    std::array<char, N> field{};
    std::copy_n(text.begin(), std::min({text.size(), maxLength, N}), field.begin());
    return field;
}
// The text of a field: its bytes up to the first zero byte, at most maxLength of them.
template <std::size_t N>
std::string FieldText(const std::array<char, N>& field, std::size_t maxLength = N) {
    std::size_t n = 0;
    while (n < N && n < maxLength && field[n] != '\0') ++n;
    return std::string(field.data(), n);
}

// One struct per message. Fields lists the payload in wire order (id, serial and trailer excluded).
// A message with no payload.
template <MessageId Id>
struct EmptyMessage {
    static constexpr MessageId kId = Id;
    template <class M, class F>
    static constexpr void Fields(M&, F&&) {}
    bool operator==(const EmptyMessage&) const = default;
};

struct C2S_Ping {
    static constexpr MessageId kId = MessageId::C2S_Ping;
    std::uint32_t clientTime = 0;
    template <class M, class F>
    static constexpr void Fields(M& m, F&& f) {
        f(m.clientTime);
    }
    bool operator==(const C2S_Ping&) const = default;
};

struct C2S_Login {
    static constexpr MessageId kId = MessageId::C2S_Login;
    std::uint32_t version = 0;
    NameField name{};
    std::uint32_t controlType = 0;  // 1 TwinStick, else 0
    std::uint32_t reserved = 0;
    std::uint32_t mirror = 0;  // non-zero: a mirror client
    template <class M, class F>
    static constexpr void Fields(M& m, F&& f) {
        f(m.version);
        f(m.name);
        f(m.controlType);
        f(m.reserved);
        f(m.mirror);
    }
    bool operator==(const C2S_Login&) const = default;
};

struct C2S_JoinTable {
    static constexpr MessageId kId = MessageId::C2S_JoinTable;
    std::uint32_t table = 0;
    template <class M, class F>
    static constexpr void Fields(M& m, F&& f) {
        f(m.table);
    }
    bool operator==(const C2S_JoinTable&) const = default;
};

using C2S_LeaveTable = EmptyMessage<MessageId::C2S_LeaveTable>;
using C2S_Ready = EmptyMessage<MessageId::C2S_Ready>;

struct C2S_SelectCharacter {
    static constexpr MessageId kId = MessageId::C2S_SelectCharacter;
    std::uint32_t character = 0;
    template <class M, class F>
    static constexpr void Fields(M& m, F&& f) {
        f(m.character);
    }
    bool operator==(const C2S_SelectCharacter&) const = default;
};

using C2S_LoadingDone = EmptyMessage<MessageId::C2S_LoadingDone>;

struct C2S_MatchResult {
    static constexpr MessageId kId = MessageId::C2S_MatchResult;
    std::uint32_t winner = 0;  // 0 seat 0, 1 seat 1, 2 draw
    std::uint32_t matchId = 0;
    template <class M, class F>
    static constexpr void Fields(M& m, F&& f) {
        f(m.winner);
        f(m.matchId);
    }
    bool operator==(const C2S_MatchResult&) const = default;
};

struct C2S_Input {
    static constexpr MessageId kId = MessageId::C2S_Input;
    std::uint32_t pad = 0;
    std::uint32_t clientTime = 0;
    template <class M, class F>
    static constexpr void Fields(M& m, F&& f) {
        f(m.pad);
        f(m.clientTime);
    }
    bool operator==(const C2S_Input&) const = default;
};

struct C2S_Watch {
    static constexpr MessageId kId = MessageId::C2S_Watch;
    std::uint32_t table = 0;
    template <class M, class F>
    static constexpr void Fields(M& m, F&& f) {
        f(m.table);
    }
    bool operator==(const C2S_Watch&) const = default;
};

using C2S_StopWatching = EmptyMessage<MessageId::C2S_StopWatching>;

struct S2C_Pong {
    static constexpr MessageId kId = MessageId::S2C_Pong;
    std::uint32_t clientTime = 0;
    template <class M, class F>
    static constexpr void Fields(M& m, F&& f) {
        f(m.clientTime);
    }
    bool operator==(const S2C_Pong&) const = default;
};

using S2C_LoginRefused = EmptyMessage<MessageId::S2C_LoginRefused>;
using S2C_Disconnect = EmptyMessage<MessageId::S2C_Disconnect>;  // the bare id: no trailer

// The table settings that end all three records (their last 28 bytes).
struct TableSettings {
    // The range of the life (hp) and weapon recovery percents: the server clamps its settings to it.
    static constexpr std::uint32_t kMinPercent = 50;
    static constexpr std::uint32_t kMaxPercent = 150;
    std::uint32_t speed = 60;  // frames per second: 60, or 50 on a Slow table
    std::array<std::uint32_t, 2> hp{100, 100};
    std::array<std::uint32_t, 2> weaponRecovery{100, 100};
    std::array<std::uint32_t, 2> meter{1, 1};
    template <class M, class F>
    static constexpr void Fields(M& m, F&& f) {
        f(m.speed);
        f(m.hp);
        f(m.weaponRecovery);
        f(m.meter);
    }
    bool operator==(const TableSettings&) const = default;
};

// The whole of S2C_TableInfo before its trailer.
struct TableInfoRecord {
    static constexpr MessageId kId = MessageId::S2C_TableInfo;
    std::uint32_t table = 0;
    std::array<char, 48> title{};  // MakeTextField<48>(title): cut to 48 bytes, no terminator then
    std::uint32_t eventMode = 0;
    std::uint32_t watch = 0;
    std::uint32_t reserved = 0;
    std::uint32_t rec = 0;
    std::uint32_t mirror = 0;
    TableSettings settings;
    template <class M, class F>
    static constexpr void Fields(M& m, F&& f) {
        f(m.table);
        f(m.title);
        f(m.eventMode);
        f(m.watch);
        f(m.reserved);
        f(m.rec);
        f(m.mirror);
        f(m.settings);
    }
    bool operator==(const TableInfoRecord&) const = default;
};
using S2C_TableInfo = TableInfoRecord;

struct S2C_SeatNames {
    static constexpr MessageId kId = MessageId::S2C_SeatNames;
    std::uint32_t table = 0;
    std::array<NameField, 2> names{};  // an empty seat's name is 12 zero bytes
    template <class M, class F>
    static constexpr void Fields(M& m, F&& f) {
        f(m.table);
        f(m.names);
    }
    bool operator==(const S2C_SeatNames&) const = default;
};

struct S2C_QueueLength {
    static constexpr MessageId kId = MessageId::S2C_QueueLength;
    std::uint32_t table = 0;
    std::uint32_t length = 0;
    template <class M, class F>
    static constexpr void Fields(M& m, F&& f) {
        f(m.table);
        f(m.length);
    }
    bool operator==(const S2C_QueueLength&) const = default;
};

struct S2C_WinStreaks {
    static constexpr MessageId kId = MessageId::S2C_WinStreaks;
    std::uint32_t table = 0;
    std::array<std::uint32_t, 2> streaks{};
    template <class M, class F>
    static constexpr void Fields(M& m, F&& f) {
        f(m.table);
        f(m.streaks);
    }
    bool operator==(const S2C_WinStreaks&) const = default;
};

// The first 36 bytes after the id of both match records.
struct MatchPlayers {
    std::uint32_t seat = 0;  // the receiver's seat; 2 in the spectators' copy of MatchStartRecord
    std::array<NameField, 2> names{};
    std::array<std::int32_t, 2> characters{-1, -1};  // -1 = none (character select only)
    template <class M, class F>
    static constexpr void Fields(M& m, F&& f) {
        f(m.seat);
        f(m.names);
        f(m.characters);
    }
    bool operator==(const MatchPlayers&) const = default;
};

// The last 44 bytes of both match records.
struct MatchTerms {
    std::uint32_t matchId = 0;
    std::uint32_t rec = 0;
    std::uint32_t reserved = 0;
    std::uint32_t roundsToWin = 2;
    TableSettings settings;
    template <class M, class F>
    static constexpr void Fields(M& m, F&& f) {
        f(m.matchId);
        f(m.rec);
        f(m.reserved);
        f(m.roundsToWin);
        f(m.settings);
    }
    bool operator==(const MatchTerms&) const = default;
};

// The whole of S2C_CharacterSelectStart before its trailer.
struct CharacterSelectRecord {
    static constexpr MessageId kId = MessageId::S2C_CharacterSelectStart;
    MatchPlayers players;
    std::array<std::uint32_t, 2> controlTypes{};
    std::uint32_t selectStartTime = 0;  // server ms when character select began
    std::uint32_t table = 0;
    std::uint32_t buildTime = 0;  // server ms when the record was built
    MatchTerms terms;
    template <class M, class F>
    static constexpr void Fields(M& m, F&& f) {
        f(m.players);
        f(m.controlTypes);
        f(m.selectStartTime);
        f(m.table);
        f(m.buildTime);
        f(m.terms);
    }
    bool operator==(const CharacterSelectRecord&) const = default;
};
using S2C_CharacterSelectStart = CharacterSelectRecord;

// The whole of S2C_MatchStart before its trailer.
struct MatchStartRecord {
    static constexpr MessageId kId = MessageId::S2C_MatchStart;
    MatchPlayers players;
    std::uint32_t stage = 0;
    std::array<std::uint32_t, 2> controlTypes{};
    std::uint32_t loadStartTime = 0;  // server ms when loading began
    std::uint32_t table = 0;
    MatchTerms terms;
    template <class M, class F>
    static constexpr void Fields(M& m, F&& f) {
        f(m.players);
        f(m.stage);
        f(m.controlTypes);
        f(m.loadStartTime);
        f(m.table);
        f(m.terms);
    }
    bool operator==(const MatchStartRecord&) const = default;
};
using S2C_MatchStart = MatchStartRecord;

using S2C_BattleStart = EmptyMessage<MessageId::S2C_BattleStart>;

struct S2C_QueuePosition {
    static constexpr MessageId kId = MessageId::S2C_QueuePosition;
    std::uint32_t table = 0;
    std::int32_t position = -1;  // -1 = seated, else the 0-based place in the queue
    template <class M, class F>
    static constexpr void Fields(M& m, F&& f) {
        f(m.table);
        f(m.position);
    }
    bool operator==(const S2C_QueuePosition&) const = default;
};

using S2C_SeatLost = EmptyMessage<MessageId::S2C_SeatLost>;

struct S2C_TableJoined {
    static constexpr MessageId kId = MessageId::S2C_TableJoined;
    std::uint32_t table = 0;
    std::uint32_t position = 0;  // queue length after joining, minus 1
    template <class M, class F>
    static constexpr void Fields(M& m, F&& f) {
        f(m.table);
        f(m.position);
    }
    bool operator==(const S2C_TableJoined&) const = default;
};

using S2C_TableLeft = EmptyMessage<MessageId::S2C_TableLeft>;
using S2C_WatchStarted = EmptyMessage<MessageId::S2C_WatchStarted>;
using S2C_WatchEnded = EmptyMessage<MessageId::S2C_WatchEnded>;
using S2C_OpponentLost = EmptyMessage<MessageId::S2C_OpponentLost>;

struct S2C_MatchResult {
    static constexpr MessageId kId = MessageId::S2C_MatchResult;
    std::uint32_t winner = 0;  // 0, 1, or 2 for a draw
    std::uint32_t table = 0;
    template <class M, class F>
    static constexpr void Fields(M& m, F&& f) {
        f(m.winner);
        f(m.table);
    }
    bool operator==(const S2C_MatchResult&) const = default;
};

struct S2C_Notice {
    static constexpr MessageId kId = MessageId::S2C_Notice;
    std::array<char, 64> text{};  // MakeTextField<64>(notice, 63): always terminated
    template <class M, class F>
    static constexpr void Fields(M& m, F&& f) {
        f(m.text);
    }
    bool operator==(const S2C_Notice&) const = default;
};

using S2C_NoticeOff = EmptyMessage<MessageId::S2C_NoticeOff>;

struct S2C_InputFrame {
    static constexpr MessageId kId = MessageId::S2C_InputFrame;
    std::uint32_t packedPad = 0;   // PackPadWords
    std::uint32_t clientTime = 0;  // of the receiving seat's latest C2S_Input
    template <class M, class F>
    static constexpr void Fields(M& m, F&& f) {
        f(m.packedPad);
        f(m.clientTime);
    }
    bool operator==(const S2C_InputFrame&) const = default;
};

struct S2C_UserCount {
    static constexpr MessageId kId = MessageId::S2C_UserCount;
    std::uint32_t count = 0;
    template <class M, class F>
    static constexpr void Fields(M& m, F&& f) {
        f(m.count);
    }
    bool operator==(const S2C_UserCount&) const = default;
};

using S2C_LeaveRefused = EmptyMessage<MessageId::S2C_LeaveRefused>;
using S2C_MirrorMode = EmptyMessage<MessageId::S2C_MirrorMode>;

struct S2C_WatchFrame {
    static constexpr MessageId kId = MessageId::S2C_WatchFrame;
    std::uint32_t packedPad = 0;
    template <class M, class F>
    static constexpr void Fields(M& m, F&& f) {
        f(m.packedPad);
    }
    bool operator==(const S2C_WatchFrame&) const = default;
};

// Every message type, client messages first, each list in id order.
using ClientMessages =
    std::tuple<C2S_Ping, C2S_Login, C2S_JoinTable, C2S_LeaveTable, C2S_Ready, C2S_SelectCharacter,
               C2S_LoadingDone, C2S_MatchResult, C2S_Input, C2S_Watch, C2S_StopWatching>;
using ServerMessages =
    std::tuple<S2C_Pong, S2C_LoginRefused, S2C_Disconnect, S2C_TableInfo, S2C_SeatNames, S2C_QueueLength,
               S2C_WinStreaks, S2C_CharacterSelectStart, S2C_MatchStart, S2C_BattleStart, S2C_QueuePosition,
               S2C_SeatLost, S2C_TableJoined, S2C_TableLeft, S2C_WatchStarted, S2C_WatchEnded,
               S2C_OpponentLost, S2C_MatchResult, S2C_Notice, S2C_NoticeOff, S2C_InputFrame, S2C_UserCount,
               S2C_LeaveRefused, S2C_MirrorMode, S2C_WatchFrame>;

// A built message: `size` bytes at the front of `bytes`.
struct Message {
    std::array<std::uint8_t, kMaxMessageSize> bytes{};
    std::size_t size = 0;
    const std::uint8_t* data() const { return bytes.data(); }
    std::span<const std::uint8_t> span() const { return {bytes.data(), size}; }
};

namespace detail {

template <class T>
constexpr void VisitScalars(T& value, auto&& scalar) {
    using V = std::remove_const_t<T>;
    if constexpr (std::is_same_v<V, char>) {
        scalar(value, std::integral_constant<std::size_t, 1>{});
    } else if constexpr (std::is_same_v<V, std::uint32_t> || std::is_same_v<V, std::int32_t>) {
        scalar(value, std::integral_constant<std::size_t, 4>{});
    } else if constexpr (requires { V::Fields(value, [](auto&) {}); }) {
        V::Fields(value, [&](auto& field) { VisitScalars(field, scalar); });
    } else {
        for (auto& element : value) VisitScalars(element, scalar);
    }
}

template <class M>
constexpr std::size_t PayloadSize() {
    std::size_t size = 0;
    M message{};
    M::Fields(message, [&](auto& field) { VisitScalars(field, [&](auto&, auto width) { size += width; }); });
    return size;
}

template <class M>
constexpr std::size_t FramingSize() {
    constexpr auto id = static_cast<std::uint32_t>(M::kId);
    if constexpr (IsClientId(id)) return kClientHeaderSize;
    if constexpr (M::kId == MessageId::S2C_Disconnect) return 4;
    return 4 + kTrailerSize;
}

template <class M>
void WritePayload(const M& message, std::uint8_t* out) {
    M::Fields(message, [&](const auto& field) {
        VisitScalars(field, [&](const auto& scalar, auto width) {
            if constexpr (width == 1) {
                *out++ = static_cast<std::uint8_t>(scalar);
            } else {
                WriteU32(out, static_cast<std::uint32_t>(scalar));
                out += 4;
            }
        });
    });
}

template <class M>
void ReadPayload(M& message, const std::uint8_t* in) {
    M::Fields(message, [&](auto& field) {
        VisitScalars(field, [&](auto& scalar, auto width) {
            using S = std::remove_reference_t<decltype(scalar)>;
            if constexpr (width == 1) {
                scalar = static_cast<S>(*in++);
            } else {
                scalar = static_cast<S>(ReadU32(in));
                in += 4;
            }
        });
    });
}

}  // namespace detail

// The whole size of message type M on the wire.
template <class M>
constexpr std::size_t SizeOf() {
    return detail::FramingSize<M>() + detail::PayloadSize<M>();
}

// A server message with its CRC trailer.
template <class M>
Message Build(const M& message) {
    static_assert(IsServerId(static_cast<std::uint32_t>(M::kId)), "client messages take a serial");
    Message out;
    out.size = SizeOf<M>();
    WriteU32(out.bytes.data(), static_cast<std::uint32_t>(M::kId));
    detail::WritePayload(message, out.bytes.data() + 4);
    if constexpr (M::kId != MessageId::S2C_Disconnect)
        WriteU32(out.bytes.data() + out.size - kTrailerSize, ComputeTrailer(out.data(), out.size));
    return out;
}

// A client message with its serial.
template <class M>
Message Build(std::uint32_t serial, const M& message) {
    static_assert(IsClientId(static_cast<std::uint32_t>(M::kId)), "server messages take no serial");
    Message out;
    out.size = SizeOf<M>();
    WriteU32(out.bytes.data(), serial);
    WriteU32(out.bytes.data() + 4, static_cast<std::uint32_t>(M::kId));
    detail::WritePayload(message, out.bytes.data() + kClientHeaderSize);
    return out;
}

// Reads one whole message of type M. False, leaving `out` untouched, when the bytes are not exactly
// one M: another id, another size, or (server messages) a trailer that does not match.
template <class M>
bool Parse(std::span<const std::uint8_t> bytes, M& out) {
    constexpr auto id = static_cast<std::uint32_t>(M::kId);
    if (bytes.size() != SizeOf<M>()) return false;
    const std::size_t idOffset = IsClientId(id) ? 4 : 0;
    if (ReadU32(bytes.data() + idOffset) != id) return false;
    if constexpr (IsServerId(id) && M::kId != MessageId::S2C_Disconnect) {
        if (!HasValidTrailer(bytes)) return false;
    }
    detail::ReadPayload(out, bytes.data() + idOffset + 4);
    return true;
}

}  // namespace game::MatchServerProtocol
