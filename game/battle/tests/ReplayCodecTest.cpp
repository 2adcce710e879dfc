/*
 * Checks the replay codec against fixed answers: the key stream for two seeds, the scramble that
 * XORs that stream over bytes 8 onward, the 108-byte header layout, and the run-length coding of
 * pad logs. Scrambling and header storing are also run back to their starting bytes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "game/battle/ReplayCodec.h"

namespace {

using game::ReplayKeyStream;

// A fresh stream is built for each seed, so no state carries between cases, and each must give
// these eight bytes from Next in order.
TEST(ReplayCodec, KeyStream_KnownAnswers) {
    struct Case {
        std::uint32_t seed;
        std::uint8_t key[8];
    };
    const Case cases[] = {
        {0, {0x60, 0x38, 0x7A, 0xBE, 0xF6, 0x3A, 0xB7, 0x03}},
        {1, {0x73, 0xD8, 0x6F, 0x92, 0xFC, 0xF0, 0xE5, 0xDD}},
    };
    for (const Case& c : cases) {
        ReplayKeyStream keys(c.seed);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(c.key[i], keys.Next()) << "seed " << c.seed << " byte " << i;
    }
}

TEST(ReplayCodec, Scramble_KeepsTheFirstEightBytesAndUndoesItself) {
    std::vector<std::uint8_t> bytes(40);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
    const std::vector<std::uint8_t> plain = bytes;
    game::ScrambleReplay(bytes, 1);
    EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + 8, bytes.begin()));
    // Seed 1's first key byte, 0x73, lands on byte 8 and its eighth, 0xDD, on byte 15: the stream
    // begins where the eight kept bytes end.
    EXPECT_EQ(plain[8] ^ 0x73, bytes[8]);  // the stream starts at offset 8
    EXPECT_EQ(plain[15] ^ 0xDD, bytes[15]);
    // XOR with the same stream twice gives back the plain bytes.
    game::ScrambleReplay(bytes, 1);
    EXPECT_EQ(plain, bytes);
}

// The seed's low byte 0x04 sits at byte 4, so words are stored low byte first. The two 12-byte
// names lie back to back from 20 with no terminator: twelve letters fill the first and 'z' opens
// the second at 32.
TEST(ReplayCodec, Header_FieldsAtTheirOffsets) {
    game::ReplayHeader header;
    header.magic = game::ReplayFile::kMagic;
    header.seed = 0x01020304;
    header.headerSize = 108;
    header.mode = 2;
    std::memcpy(header.playerName[0], "ABCDEFGHIJKL", 12);
    header.playerName[1][0] = 'z';
    header.characterId[1] = 7;
    header.stageId = 6;
    header.gameSpeed = 50;
    header.sideFlag[1] = 1;
    std::uint8_t bytes[108];
    game::StoreReplayHeader(header, bytes);
    EXPECT_EQ(0, std::memcmp(bytes, "\0REP", 4));
    EXPECT_EQ(0x04, bytes[4]);
    EXPECT_EQ(108u, game::ReadReplayWord(bytes + 12));
    EXPECT_EQ(2u, game::ReadReplayWord(bytes + 16));
    EXPECT_EQ(0, std::memcmp(bytes + 20, "ABCDEFGHIJKLz", 13));
    EXPECT_EQ(7u, game::ReadReplayWord(bytes + 48));
    EXPECT_EQ(6u, game::ReadReplayWord(bytes + 60));
    EXPECT_EQ(50u, game::ReadReplayWord(bytes + 80));
    EXPECT_EQ(1u, game::ReadReplayWord(bytes + 104));

    const game::ReplayHeader back = game::LoadReplayHeader(bytes);
    std::uint8_t again[108];
    game::StoreReplayHeader(back, again);
    EXPECT_EQ(0, std::memcmp(bytes, again, 108));
}

// Pairs are (word, count) from the oldest frame on, and only a change starts a new run, so 5,6,5
// gives three runs.
TEST(ReplayCodec, EncodePadLog_MaximalRunsInFrameOrder) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> frames;  // frame order
        std::vector<std::uint32_t> pairs;
    };
    const Case cases[] = {
        {"empty", {}, {}},
        {"never changed", {0x10, 0x10, 0x10, 0x10}, {0x10, 4}},
        {"changes", {0, 0, 1, 2, 2, 2, 0}, {0, 2, 1, 1, 2, 3, 0, 1}},
        {"alternating", {5, 6, 5}, {5, 1, 6, 1, 5, 1}},
    };
    for (const Case& c : cases) {
        std::deque<std::uint32_t> newestFirst;
        // The log holds its newest frame first, so pushing each to the front leaves the first
        // listed frame at the back.
        for (std::uint32_t word : c.frames) newestFirst.push_front(word);
        EXPECT_EQ(c.pairs, game::EncodePadLog(newestFirst)) << c.name;
    }
}

// The log starts as {42}. On success it becomes exactly frameCount words, with missing frames set
// to 0 and runs of count 0 skipped. On failure it is left empty.
TEST(ReplayCodec, DecodePadLog_ChecksRunsBeforeSizing) {
    auto bytesOf = [](const std::vector<std::uint32_t>& words) {
        std::vector<std::uint8_t> bytes;
        for (std::uint32_t word : words) game::AppendReplayWord(bytes, word);
        return bytes;
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::uint32_t frameCount;
        bool ok;
        std::deque<std::uint32_t> log;
    };
    // Seven bytes cannot be whole words.
    std::vector<std::uint8_t> ragged = bytesOf({1, 2});
    ragged.pop_back();
    const Case cases[] = {
        {"exact", bytesOf({7, 2, 9, 1}), 3, true, {7, 7, 9}},
        {"short runs leave zeros", bytesOf({7, 1}), 3, true, {7, 0, 0}},
        {"no runs", {}, 2, true, {0, 0}},
        {"zero count", bytesOf({7, 0, 9, 1}), 1, true, {9}},
        {"one frame too many", bytesOf({7, 2, 9, 2}), 3, false, {}},
        {"count overflows 32 bits", bytesOf({7, 0xFFFFFFFF, 9, 2}), 3, false, {}},
        {"ragged length", ragged, 3, false, {}},
    };
    for (const Case& c : cases) {
        std::deque<std::uint32_t> log = {42};
        EXPECT_EQ(c.ok, game::DecodePadLog(c.bytes.data(), c.bytes.size(), c.frameCount, log)) << c.name;
        EXPECT_EQ(c.log, log) << c.name;
    }
}

}  // namespace
