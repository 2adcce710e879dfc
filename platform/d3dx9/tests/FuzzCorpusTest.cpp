// Replays the image and effect fuzzers' corpora, and every cut of a known file, through the checks
// the fuzzers run: none may crash, read out of bounds or break the checks (they trap then).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/d3dx9/fuzz/FuzzChecks.h"

namespace {

std::string ReadHost(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <class Check>
int ReplayFolder(const char* folder, Check check) {
    int files = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(TEST_FIXTURES_DIR) + "/" + folder)) {
        SCOPED_TRACE(entry.path().string());
        const std::string bytes = ReadHost(entry.path());
        EXPECT_EQ(0, check(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        for (std::size_t cut = 0; cut < bytes.size(); ++cut)
            EXPECT_EQ(0, check(reinterpret_cast<const std::uint8_t*>(bytes.data()), cut));
        ++files;
    }
    return files;
}

TEST(ImageFuzzCorpus, EveryCorpusFileAndEveryCutIsHandled) {
    EXPECT_GT(ReplayFolder("image_corpus", d3dx9::fuzz::CheckImage), 0);
}

TEST(EffectFuzzCorpus, EveryCorpusFileAndEveryCutIsHandled) {
    EXPECT_GT(ReplayFolder("effect_corpus", d3dx9::fuzz::CheckEffect), 0);
}

}  // namespace
