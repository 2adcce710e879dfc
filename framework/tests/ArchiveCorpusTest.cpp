// Replays the archive fuzzer's corpus, and every one-bit change of a known archive's directory,
// through the fuzzer's own entry point: none may crash, read out of bounds or disagree between
// preloading and reading on demand (the entry point aborts then).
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

TEST(ArchiveFuzzCorpus, EveryCorpusFileIsHandled) {
    EXPECT_GT(corpus::ReplayFolder(TEST_FIXTURES_DIR "/archive_corpus", LLVMFuzzerTestOneInput), 0);
}

TEST(ArchiveFuzzCorpus, EveryBitFlipOfTheDirectoryIsHandled) {
    const std::string known = corpus::ReadFile(TEST_FIXTURES_DIR "/archive/known.arc");
    const std::size_t directoryEnd = 4 + static_cast<std::uint8_t>(known[0]);  // D < 256 here
    for (std::size_t i = 0; i < directoryEnd; ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string flipped = known;
            flipped[i] = static_cast<char>(flipped[i] ^ (1 << bit));
            ASSERT_EQ(0, Replay(flipped)) << i << ":" << bit;
        }
    }
}

}  // namespace
