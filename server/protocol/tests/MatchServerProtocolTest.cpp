/*
 * Unit tests for the match protocol codec: golden bytes for a sample of built messages, agreement
 * of the size table with every struct, build-then-parse round trips, rejection of malformed input,
 * record field offsets, text field cutting, pad word packing and the client header. ForEachMessage
 * runs one generic lambda per type in the ClientMessages and ServerMessages tuples. Patterned
 * fills a type's scalars with changing values so round trips can tell fields apart. BuildAny
 * chooses the client Build, which takes a serial, or the server Build by the id's direction.
 */
#include <gtest/gtest.h>

#include <vector>

#include "server/protocol/MatchServerProtocol.h"

namespace msp = game::MatchServerProtocol;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Only the first size bytes of the message buffer belong to the message.
Bytes ToBytes(const msp::Message& m) {
    return Bytes(m.bytes.begin(), m.bytes.begin() + m.size);
}

// Fills every scalar of a message with a distinct value, so that a field that is skipped, swapped
// or truncated shows in a round trip.
template <class M>
M Patterned() {
    M m{};
    // Each step multiplies and adds modulo 2^32, so neighbouring scalars get unrelated values; the
    // cast keeps only the scalar's width, e.g. a one-byte field gets 0x04 from the first value.
    std::uint32_t next = 0x01020304;
    M::Fields(m, [&](auto& field) {
        // The second argument of the scalar callback is ignored here.
        msp::detail::VisitScalars(field, [&](auto& scalar, auto) {
            using S = std::remove_reference_t<decltype(scalar)>;
            scalar = static_cast<S>(next);
            next = next * 2654435761u + 0x9E3779B9u;
        });
    });
    return m;
}

template <class M>
msp::Message BuildAny(const M& m) {
    // Client messages need a serial; a fixed 7 makes every build of the same message give the same
    // bytes.
    if constexpr (msp::IsClientId(static_cast<std::uint32_t>(M::kId)))
        return msp::Build(7u, m);
    else
        return msp::Build(m);
}

template <class Tuple, class F>
void ForEachType(F&& f) {
    // The fold calls f once per tuple element and passes a type_identity tag, so the lambda gets
    // the type without building a message.
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (f(std::type_identity<std::tuple_element_t<I, Tuple>>{}), ...);
    }
    (std::make_index_sequence<std::tuple_size_v<Tuple>>{});
}

template <class F>
void ForEachMessage(F&& f) {
    ForEachType<msp::ClientMessages>(f);
    ForEachType<msp::ServerMessages>(f);
}

// Worked out independently of this code from the CRC-32/MPEG-2 definition.
TEST(MatchServerProtocol, Build_MatchesGoldenBytes) {
    struct Case {
        const char* name;
        msp::Message built;
        Bytes expected;
    };
    msp::S2C_SeatNames seats;
    seats.table = 5;
    seats.names[1] = msp::MakeTextField<12>("bob         ");
    // Server messages other than Disconnect end in four trailer bytes, e.g. Pong is 4 id + 4 field
    // + 4 trailer = 12 bytes, and Disconnect is only its id. The client Login starts with serial
    // 3, then id 0x81000001, and has no trailer: 4+4+4+12+3×4 = 36 bytes. PackPadWords(0x10, 0x3)
    // gives 0x00030010, written as 10 00 03 00.
    const Case cases[] = {
        {"BattleStart", msp::Build(msp::S2C_BattleStart{}), {0x09, 0x00, 0x00, 0x80, 0x28, 0x3F, 0x8F, 0x8B}},
        {"LoginRefused",
         msp::Build(msp::S2C_LoginRefused{}),
         {0x01, 0x00, 0x00, 0x80, 0x22, 0xA7, 0x65, 0x72}},
        {"TableLeft", msp::Build(msp::S2C_TableLeft{}), {0x0D, 0x00, 0x00, 0x80, 0x2D, 0x73, 0x7A, 0xF7}},
        {"Disconnect", msp::Build(msp::S2C_Disconnect{}), {0x02, 0x00, 0x00, 0x80}},
        {"Pong",
         msp::Build(msp::S2C_Pong{0x12345678}),
         {0x00, 0x00, 0x00, 0x80, 0x78, 0x56, 0x34, 0x12, 0xC8, 0xB0, 0xA3, 0x0E}},
        {"InputFrame",
         msp::Build(msp::S2C_InputFrame{msp::PackPadWords(0x10, 0x3), 1000}),
         {0x14, 0x00, 0x00, 0x80, 0x10, 0x00, 0x03, 0x00, 0xE8, 0x03, 0x00, 0x00, 0xC8, 0x00, 0x3E, 0x4D}},
        // Only seat 1 occupied: seat 0's name is 12 zero bytes.
        {"SeatNames", msp::Build(seats), {0x04, 0x00, 0x00, 0x80, 0x05, 0x00, 0x00, 0x00, 0,
                                          0,    0,    0,    0,    0,    0,    0,    0,    0,
                                          0,    0,    0x62, 0x6F, 0x62, 0x20, 0x20, 0x20, 0x20,
                                          0x20, 0x20, 0x20, 0x20, 0x20, 0x6B, 0xF8, 0x57, 0x9F}},
        {"Login",
         msp::Build(3u, msp::C2S_Login{0x20404, msp::MakeTextField<12>("ab"), 1, 0, 0}),
         {3, 0, 0, 0, 0x01, 0x00, 0x00, 0x81, 0x04, 0x04, 0x02, 0x00, 'a', 'b', 0, 0, 0, 0,
          0, 0, 0, 0, 0,    0,    1,    0,    0,    0,    0,    0,    0,   0,   0, 0, 0, 0}},
    };
    // Vector equality compares both length and contents, so an extra or missing byte fails too.
    for (const Case& c : cases) EXPECT_EQ(c.expected, ToBytes(c.built)) << c.name;
}

TEST(MatchServerProtocol, MessageSize_AgreesWithEveryStructAndRejectsUnknownIds) {
    ForEachMessage([](auto type) {
        using M = typename decltype(type)::type;
        // The size table used for framing must equal the size each struct actually builds to.
        EXPECT_EQ(msp::SizeOf<M>(), msp::MessageSize(static_cast<std::uint32_t>(M::kId)));
    });
    // 108 is the match record plus its trailer, as asserted further down.
    EXPECT_EQ(36u, msp::MessageSize(0x81000001));
    EXPECT_EQ(4u, msp::MessageSize(0x80000002));
    EXPECT_EQ(108u, msp::MessageSize(0x80000008));
    // Ids with an unknown direction byte, zero, all ones, and ids with a known direction but no
    // message must all report size 0.
    for (std::uint32_t id : {0x8100000Bu, 0x80000019u, 0x81000100u, 0x00000000u, 0x82000000u, 0xFFFFFFFFu})
        EXPECT_EQ(0u, msp::MessageSize(id)) << std::hex << id;
}

TEST(MatchServerProtocol, Parse_ReadsBackWhatBuildWrote) {
    ForEachMessage([](auto type) {
        using M = typename decltype(type)::type;
        const M original = Patterned<M>();
        const msp::Message built = BuildAny(original);
        M parsed{};
        // ASSERT returns only from this lambda, so a failed parse skips the comparison for this
        // type while the remaining types still run.
        ASSERT_TRUE(msp::Parse(built.span(), parsed)) << std::hex << static_cast<std::uint32_t>(M::kId);
        EXPECT_TRUE(parsed == original) << std::hex << static_cast<std::uint32_t>(M::kId);
    });
}

// Every message must be rejected when cut short, extended, given a neighbour's id or (server
// messages) changed in any bit; a rejected parse leaves the output alone.
TEST(MatchServerProtocol, Parse_RejectsMalformedMessages) {
    ForEachMessage([](auto type) {
        using M = typename decltype(type)::type;
        constexpr auto id = static_cast<std::uint32_t>(M::kId);
        const Bytes good = ToBytes(BuildAny(Patterned<M>()));
        // A client id sits after the 4-byte serial.
        const std::size_t idOffset = msp::IsClientId(id) ? 4 : 0;

        std::vector<std::pair<const char*, Bytes>> bad;
        bad.emplace_back("empty", Bytes{});
        bad.emplace_back("one short", Bytes(good.begin(), good.end() - 1));
        Bytes longer = good;
        longer.push_back(0);
        bad.emplace_back("one long", longer);
        // A doubled message shows that Parse wants the exact size, not just a valid prefix.
        bad.emplace_back("doubled", [&] {
            Bytes twice = good;
            twice.insert(twice.end(), good.begin(), good.end());
            return twice;
        }());
        Bytes otherId = good;
        // Flipping the lowest bit gives a different id in the same direction.
        msp::WriteU32(otherId.data() + idOffset, id ^ 1);
        bad.emplace_back("neighbour id", otherId);
        Bytes otherDirection = good;
        // Toggling 0x01000000 switches the top byte between 0x80 and 0x81, i.e. between server and
        // client.
        msp::WriteU32(otherDirection.data() + idOffset, id ^ 0x01000000u);
        bad.emplace_back("other direction", otherDirection);
        // Only server messages with a trailer can catch a changed field; Disconnect has no bytes
        // past its id, and client messages carry no trailer.
        if (msp::IsServerId(id) && M::kId != msp::MessageId::S2C_Disconnect) {
            // Starts past the id, which the cases above already cover, and flips a different bit
            // per byte, e.g. byte 5 gets 0x20.
            for (std::size_t i = 4; i < good.size(); ++i) {
                Bytes flipped = good;
                flipped[i] ^= static_cast<std::uint8_t>(1u << (i % 8));
                bad.emplace_back("bit flip", flipped);
            }
        }
        for (const auto& [what, bytes] : bad) {
            // Starting from the patterned value shows that a failed parse wrote nothing into the
            // output.
            M out = Patterned<M>();
            EXPECT_FALSE(msp::Parse(bytes, out)) << std::hex << id << " " << what;
            EXPECT_TRUE(out == Patterned<M>()) << std::hex << id << " " << what;
        }
    });
}

TEST(MatchServerProtocol, Parse_DisconnectIsTheBareId) {
    msp::S2C_Disconnect out;
    const Bytes id = {0x02, 0x00, 0x00, 0x80};
    EXPECT_TRUE(msp::Parse(id, out));
}

TEST(MatchServerProtocol, Records_PlaceFieldsAtTheirOffsets) {
    msp::MatchStartRecord match;
    match.players.seat = 2;
    match.players.names = {msp::MakeTextField<12>("left"), msp::MakeTextField<12>("right")};
    match.players.characters = {3, -1};
    match.stage = 7;
    match.controlTypes = {0, 1};
    match.loadStartTime = 0xAABBCCDD;
    match.table = 63;
    match.terms.matchId = 9;
    match.terms.rec = 1;
    match.terms.settings.speed = 50;
    match.terms.settings.hp = {100, 80};
    match.terms.settings.weaponRecovery = {90, 70};
    match.terms.settings.meter = {1, 0};
    const msp::Message built = msp::Build(match);
    // The record is built as a server message, so its size includes the trailer.
    ASSERT_EQ(msp::kRecordSize + msp::kTrailerSize, built.size);
    struct Word {
        std::size_t offset;
        std::uint32_t value;
    };
    // Character -1 reads as 0xFFFFFFFF at offset 36. Offsets 68 and 72 hold 0 and 2 although the
    // test never sets them, so they come from Build or the record defaults.
    const Word words[] = {{0, 0x80000008},  {4, 2},   {32, 3},  {36, 0xFFFFFFFF}, {40, 7}, {44, 0}, {48, 1},
                          {52, 0xAABBCCDD}, {56, 63}, {60, 9},  {64, 1},          {68, 0}, {72, 2}, {76, 50},
                          {80, 100},        {84, 80}, {88, 90}, {92, 70},         {96, 1}, {100, 0}};
    for (const Word& w : words) EXPECT_EQ(w.value, msp::ReadU32(built.data() + w.offset)) << w.offset;
    // The two 12-byte names start at offsets 8 and 20.
    EXPECT_EQ('l', built.bytes[8]);
    EXPECT_EQ('r', built.bytes[20]);

    msp::CharacterSelectRecord select;
    select.selectStartTime = 11;
    select.table = 12;
    select.buildTime = 13;
    select.controlTypes = {1, 0};
    const msp::Message s = msp::Build(select);
    EXPECT_EQ(0x80000007u, msp::ReadU32(s.data()));
    EXPECT_EQ(0xFFFFFFFFu, msp::ReadU32(s.data() + 32));  // no character yet
    EXPECT_EQ(1u, msp::ReadU32(s.data() + 40));
    EXPECT_EQ(11u, msp::ReadU32(s.data() + 48));
    EXPECT_EQ(12u, msp::ReadU32(s.data() + 52));
    EXPECT_EQ(13u, msp::ReadU32(s.data() + 56));
    // Offset 72 reads 2 here as well, without being set by the test.
    EXPECT_EQ(2u, msp::ReadU32(s.data() + 72));

    msp::TableInfoRecord info;
    info.title = msp::MakeTextField<48>(std::string(60, 'T'));
    info.settings.speed = 50;
    info.settings.meter = {1, 1};
    const msp::Message t = msp::Build(info);
    EXPECT_EQ('T', t.bytes[8 + 47]);  // a 60-byte title keeps 48 bytes and no terminator
    // The table field was not set, so it keeps its zero default.
    EXPECT_EQ(0u, msp::ReadU32(t.data() + 56));
    EXPECT_EQ(50u, msp::ReadU32(t.data() + 76));
    EXPECT_EQ(1u, msp::ReadU32(t.data() + 100));
}

TEST(MatchServerProtocol, TextFields_CutAndTerminateAsEachFieldWants) {
    const auto title = msp::MakeTextField<48>(std::string(60, 'x'));
    EXPECT_EQ(std::string(48, 'x'), msp::FieldText(title));

    // With a limit of 63, at most 63 characters are kept and byte 63 holds the terminator.
    const auto notice = msp::MakeTextField<64>(std::string(70, 'n'), 63);
    EXPECT_EQ('\0', notice[63]);
    EXPECT_EQ(std::string(63, 'n'), msp::FieldText(notice, 63));
    std::array<char, 64> unterminated;
    unterminated.fill('z');
    // Reading stops at the limit even when no terminator is present.
    EXPECT_EQ(std::string(63, 'z'), msp::FieldText(unterminated, 63));

    const auto name = msp::MakeTextField<12>("ab");
    EXPECT_EQ("ab", msp::FieldText(name));
    EXPECT_EQ('\0', name[2]);
    // "twelve chars" is exactly 12 characters, so the cut leaves no room for a terminator.
    EXPECT_EQ("twelve chars", msp::FieldText(msp::MakeTextField<12>("twelve chars and more")));
}

TEST(MatchServerProtocol, PackPadWords_KeepsTheLow16BitsOfEachSeat) {
    // The low halves 0x5678 and 0x1001 go to seat 0 and seat 1, giving 0x10015678.
    const std::uint32_t packed = msp::PackPadWords(0x12345678, 0xFFFF1001);
    EXPECT_EQ(0x10015678u, packed);
    EXPECT_EQ(0x5678u, msp::UnpackPadWord(packed, 0));
    EXPECT_EQ(0x1001u, msp::UnpackPadWord(packed, 1));
}

TEST(MatchServerProtocol, ReadClientHeader_TakesSerialThenId) {
    const msp::Message m = msp::Build(0x01020304u, msp::C2S_Input{0x10, 55});
    const msp::ClientHeader header = msp::ReadClientHeader(m.data());
    EXPECT_EQ(0x01020304u, header.serial);
    // 0x81000008 is the C2S_Input id, read from the 4 bytes after the serial.
    EXPECT_EQ(0x81000008u, header.id);
}

}  // namespace
