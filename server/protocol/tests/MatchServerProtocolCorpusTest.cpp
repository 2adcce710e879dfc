// Replays the protocol fuzzer's corpus in the normal suite.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/win32/tests/FuzzCorpus.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

TEST(MatchServerProtocolCorpus, EveryInput_KeepsTheCodecPromises) {
    EXPECT_GE(corpus::ReplayFolder(TEST_FIXTURES_DIR "/protocol_corpus", LLVMFuzzerTestOneInput), 5);
}

}  // namespace
