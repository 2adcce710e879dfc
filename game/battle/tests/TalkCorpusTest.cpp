// Replays the talk fuzzer's corpus through its entry point (which aborts on a broken table or
// choice), and checks what a few known files read as.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/battle/VictoryTalk.h"
#include "platform/win32/tests/FuzzCorpus.h"

int TalkFuzzOne(const std::uint8_t* data, std::size_t size);

namespace {

const std::string kCorpus = TEST_FIXTURES_DIR "/talk_corpus";

TEST(TalkFuzzCorpus, EveryCorpusFileIsHandled) {
    EXPECT_GT(corpus::ReplayFolder(kCorpus, TalkFuzzOne), 0);
}

TEST(TalkFuzzCorpus, KnownFilesReadAsExpected) {
    using game::TalkTable;
    struct Case {
        const char* file;
        int entries[3];
        int totals[3];
    };
    const Case cases[] = {
        {"typical.txt", {1, 1, 1}, {3, 7, 2}},      {"pass_only.txt", {0, 0, 0}, {10, 10, 10}},
        {"unknown_keys.txt", {0, 1, 0}, {0, 1, 0}}, {"odd_numbers.txt", {4, 1, 2}, {42, 0, 2147483647}},
        {"empty.txt", {0, 0, 0}, {0, 0, 0}},        {"binary.bin", {0, 1, 0}, {0, 7, 0}},
    };
    for (const Case& c : cases) {
        const TalkTable table = TalkTable::Parse(corpus::ReadFile(kCorpus + "/" + c.file));
        for (int k = 0; k < TalkTable::kKeyCount; ++k) {
            const auto key = static_cast<TalkTable::Key>(k);
            EXPECT_EQ(static_cast<std::size_t>(c.entries[k]), table.Entries(key).size())
                << c.file << " " << k;
            EXPECT_EQ(c.totals[k], table.Total(key)) << c.file << " " << k;
        }
    }
    // The unknown keys' lines join the normal entry started before them.
    const TalkTable unknown = TalkTable::Parse(corpus::ReadFile(kCorpus + "/unknown_keys.txt"));
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), unknown.Entries(TalkTable::kNormalWin)[0].lines);
}

}  // namespace
