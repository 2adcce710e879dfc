// Replays the .x fuzzer's corpus, and every one-byte cut of the polygon fixture, through the
// fuzzer's own entry point: none may crash, hang or break the mesh's invariants (the entry point
// traps then).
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

TEST(XFileFuzzCorpus, EveryCorpusFileIsHandled) {
    EXPECT_GT(corpus::ReplayFolder(TEST_FIXTURES_DIR "/xfile_corpus", LLVMFuzzerTestOneInput), 0);
}

TEST(XFileFuzzCorpus, EveryPrefixAndByteChangeOfAFixtureIsHandled) {
    const std::string known = corpus::ReadFile(TEST_FIXTURES_DIR "/polygons.x");
    for (std::size_t cut = 0; cut < known.size(); ++cut) ASSERT_EQ(0, Replay(known.substr(0, cut))) << cut;
    for (std::size_t i = 16; i < known.size(); ++i) {
        for (char replacement : {'9', '}', '"', '\x95'}) {
            std::string changed = known;
            changed[i] = replacement;
            ASSERT_EQ(0, Replay(changed)) << i << ":" << replacement;
        }
    }
}

}  // namespace
