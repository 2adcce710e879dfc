// Replays the key.ini fuzzer's corpus through the fuzzer's own entry point, which aborts on a
// binding outside the pad's devices.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/win32/tests/FuzzCorpus.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

TEST(KeyBindingsFuzzCorpus, EveryCorpusFileIsHandled) {
    EXPECT_GT(corpus::ReplayFolder(TEST_FIXTURES_DIR "/key_corpus", LLVMFuzzerTestOneInput), 0);
}

}  // namespace
