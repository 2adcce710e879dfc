// Replays the server core fuzzer's corpus, and scripts drawn from fixed seeds, in the normal suite.
#include <gtest/gtest.h>

#include <vector>

#include "framework/Random.h"
#include "platform/win32/tests/FuzzCorpus.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

TEST(ServerCoreCorpus, EveryInput_KeepsTheCorePromises) {
    EXPECT_GE(corpus::ReplayFolder(TEST_FIXTURES_DIR "/core_corpus", LLVMFuzzerTestOneInput), 5);
}

TEST(ServerCoreCorpus, SeededScripts_KeepTheCorePromises) {
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        gmlib::CRandomMT random(seed);
        std::vector<std::uint8_t> script(512 + random.Next(12));
        for (auto& byte : script) byte = static_cast<std::uint8_t>(random.Next(8));
        EXPECT_EQ(0, LLVMFuzzerTestOneInput(script.data(), script.size())) << seed;
    }
}

}  // namespace
