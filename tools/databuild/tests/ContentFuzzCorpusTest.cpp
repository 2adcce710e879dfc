// Replays the content fuzzer's corpus through its entry point: no input may crash or hang a reader.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/win32/tests/FuzzCorpus.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

TEST(ContentFuzzCorpus, EveryCorpusFileIsHandled) {
    EXPECT_GT(corpus::ReplayFolder(TEST_FIXTURES_DIR "/content_corpus", LLVMFuzzerTestOneInput), 0);
}

}  // namespace
