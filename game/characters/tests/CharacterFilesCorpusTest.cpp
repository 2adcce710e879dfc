// Replays the character-files fuzzer's corpus through its entry point (which aborts on a table of
// the wrong size).
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/win32/tests/FuzzCorpus.h"

int CharacterFilesFuzzOne(const std::uint8_t* data, std::size_t size);

namespace {

TEST(CharacterFilesFuzzCorpus, EveryCorpusFileIsHandled) {
    EXPECT_GT(corpus::ReplayFolder(TEST_FIXTURES_DIR "/character_corpus", CharacterFilesFuzzOne), 0);
}

}  // namespace
