// Replays the fuzzer's corpus in the normal suite.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "server/protocol/tests/ReadProtocolStream.h"

namespace {

TEST(MatchServerProtocolCorpus, EveryInput_KeepsTheCodecPromises) {
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TEST_FIXTURES_DIR "/corpus")) {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
        protocol_fuzz::ReadProtocolStream(bytes.data(), bytes.size());
        ++inputs;
    }
    EXPECT_GE(inputs, 5);
}

}  // namespace
