// Replays the replay fuzzer's corpus, and damaged forms of a known file, through the fuzzer's own
// entry point: none may crash, read out of bounds or break what playback relies on (the entry point
// aborts then).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/battle/tests/ReplayTestSupport.h"
#include "platform/win32/tests/FuzzCorpus.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using game::ReplayFile;

int Replay(const std::vector<std::uint8_t>& bytes) {
    return LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

const std::string kCorpus = TEST_FIXTURES_DIR "/replay_corpus";

TEST(ReplayFuzzCorpus, EveryCorpusFileIsHandled) {
    EXPECT_GT(corpus::ReplayFolder(kCorpus, LLVMFuzzerTestOneInput), 0);
}

TEST(ReplayFuzzCorpus, KnownFilesReadAsExpected) {
    struct Case {
        const char* file;
        int load, list;
    };
    const Case cases[] = {
        {"two_rounds.rep", 0, 0},      {"watch_no_rounds.rep", 0, 0}, {"independent_one_round.rep", 0, 0},
        {"raw_current.bin", 1, 0},     {"raw_old.bin", 1, 0},         {"runs_exceed.rep", 3, 0},
        {"plain_one_round.bin", 1, 1},  // unscrambled: as a raw file its header size is garbage
        {"negative_life.rep", 2, 6},    // life percent -100: refused, not wrapped to a huge life
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> bytes = corpus::ReadBytes(kCorpus + "/" + c.file);
        game::ReplayHeader header;
        std::vector<game::RoundRecord> rounds;
        EXPECT_EQ(c.load, ReplayFile::LoadBytes(bytes, header, rounds)) << c.file;
        EXPECT_EQ(c.list, ReplayFile::LoadHeaderBytes(bytes, header)) << c.file;
    }
}

// A file made by a separate encoder (not this code) from the byte layout: LF line ends, a two-line
// header text, one round.
TEST(ReplayFuzzCorpus, IndependentlyWrittenFileLoads) {
    game::ReplayHeader header;
    std::vector<game::RoundRecord> rounds;
    std::string reason;
    ASSERT_EQ(0, ReplayFile::LoadBytes(corpus::ReadBytes(kCorpus + "/independent_one_round.rep"), header,
                                       rounds, &reason))
        << reason;
    EXPECT_EQ(7u, header.seed);
    EXPECT_EQ("Alice", ReplayFile::GetPlayerName(header, 0));
    EXPECT_EQ("Bob", ReplayFile::GetPlayerName(header, 1));
    EXPECT_EQ(5, header.stageId);
    ASSERT_EQ(1u, rounds.size());
    EXPECT_EQ(3u, rounds[0].seed);
    EXPECT_EQ((std::deque<std::uint32_t>{0, 0, 0x10, 0x10}), rounds[0].padLog[0]);
    EXPECT_EQ((std::deque<std::uint32_t>{5, 5, 5, 5}), rounds[0].padLog[1]);
}

// The known file with its binary part changed, then re-encoded; with `reseal` the checksums are made
// right again, so that the change reaches the round reader.
std::vector<std::uint8_t> Changed(const std::string& headerText, std::vector<std::uint8_t> plain,
                                  bool reseal) {
    if (reseal) {
        game::WriteReplayWord(plain.data() + 108, gmlib::Crc32Mpeg2(plain.data(), 108));
        const std::uint32_t crc = gmlib::Crc32Mpeg2(headerText.data(), headerText.size());
        game::WriteReplayWord(plain.data() + plain.size() - 4,
                              gmlib::Crc32Mpeg2(plain.data(), plain.size() - 4, crc));
    }
    game::ScrambleReplay(plain, game::ReadReplayWord(plain.data() + 4));
    return replaytest::ToDisk(headerText + replaytest::ToText(plain));
}

TEST(ReplayFuzzCorpus, DamagedBinaryPartsAreHandled) {
    const std::vector<std::uint8_t> known = corpus::ReadBytes(kCorpus + "/two_rounds.rep");
    std::string headerText;
    std::vector<std::uint8_t> plain;
    std::string text(known.begin(), known.end());
    std::erase(text, '\r');
    ASSERT_EQ(0, ReplayFile::ReadTextHeaderText(text, headerText, plain));
    game::ScrambleReplay(plain, game::ReadReplayWord(plain.data() + 4));
    ASSERT_EQ(0, Replay(Changed(headerText, plain, false)));

    for (std::size_t i = 0; i < plain.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            std::vector<std::uint8_t> flipped = plain;
            flipped[i] ^= static_cast<std::uint8_t>(1 << bit);
            ASSERT_EQ(0, Replay(Changed(headerText, flipped, false))) << i << ":" << bit;
            ASSERT_EQ(0, Replay(Changed(headerText, flipped, true))) << i << ":" << bit << " resealed";
        }
    }
    const std::uint32_t edges[] = {0,        1,          7,          8,          0x3FFFFF,
                                   0x400000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFF8, 0xFFFFFFFF};
    for (std::size_t at = 12; at + 4 <= plain.size() - 4; at += 4) {
        if (at >= 20 && at < 44) continue;  // the names
        for (std::uint32_t value : edges) {
            std::vector<std::uint8_t> changed = plain;
            game::WriteReplayWord(changed.data() + at, value);
            ASSERT_EQ(0, Replay(Changed(headerText, changed, true))) << at << "=" << value;
        }
    }
}

}  // namespace
