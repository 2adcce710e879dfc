// Replays the animation image fuzzer's corpus, and every truncation and one-bit change of a known
// image, through the fuzzer's own entry point: none may crash, hang, read out of bounds or disagree
// between reading and building (the entry point aborts then).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win32/tests/FuzzCorpus.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int Replay(const std::string& bytes) {
    return LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

const char* const kCorpus = TEST_FIXTURES_DIR "/animation_corpus";

TEST(AnimationImageFuzzCorpus, EveryCorpusFileIsHandled) {
    EXPECT_GT(corpus::ReplayFolder(kCorpus, LLVMFuzzerTestOneInput), 0);
}

TEST(AnimationImageFuzzCorpus, EveryTruncationAndBitFlipOfAKnownImageIsHandled) {
    const std::string known = corpus::ReadFile(std::filesystem::path(kCorpus) / "rich");
    ASSERT_GT(known.size(), 100u);
    for (std::size_t size = 0; size < known.size(); ++size)
        ASSERT_EQ(0, Replay(known.substr(0, size))) << size;
    for (std::size_t i = 0; i < known.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string flipped = known;
            flipped[i] = static_cast<char>(flipped[i] ^ (1 << bit));
            ASSERT_EQ(0, Replay(flipped)) << i << ":" << bit;
        }
    }
}

}  // namespace
