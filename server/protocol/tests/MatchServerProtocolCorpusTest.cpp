// Replays the protocol fuzzer's corpus in the normal suite.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

TEST(MatchServerProtocolCorpus, EveryInput_KeepsTheCodecPromises) {
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TEST_FIXTURES_DIR "/protocol_corpus")) {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
        EXPECT_EQ(0, LLVMFuzzerTestOneInput(bytes.data(), bytes.size())) << entry.path();
        ++inputs;
    }
    EXPECT_GE(inputs, 5);
}

}  // namespace
