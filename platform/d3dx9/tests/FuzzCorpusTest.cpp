// Replays the image and effect fuzzers' corpora, and every cut of a known file, through the checks
// the fuzzers run: none may crash, read out of bounds or break the checks (they trap then).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/d3dx9/fuzz/FuzzChecks.h"
#include "platform/win32/tests/FuzzCorpus.h"

namespace {

// Each file whole and every cut of it.
template <class Check>
int ReplayFolder(const char* folder, Check check) {
    return corpus::ReplayFolder(std::string(TEST_FIXTURES_DIR) + "/" + folder,
                                [&](const std::uint8_t* data, std::size_t size) {
                                    for (std::size_t cut = 0; cut < size; ++cut)
                                        EXPECT_EQ(0, check(data, cut)) << cut;
                                    return check(data, size);
                                });
}

TEST(ImageFuzzCorpus, EveryCorpusFileAndEveryCutIsHandled) {
    EXPECT_GT(ReplayFolder("image_corpus", d3dx9::fuzz::CheckImage), 0);
}

TEST(EffectFuzzCorpus, EveryCorpusFileAndEveryCutIsHandled) {
    EXPECT_GT(ReplayFolder("effect_corpus", d3dx9::fuzz::CheckEffect), 0);
}

}  // namespace
