// Replays the fuzzer's corpus: every file must load or fail with a message, without a crash (the
// sanitizer build checks memory on the way).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/Param.h"

namespace {

TEST(ParamCorpus, EveryInputLoadsOrFailsWithMessage) {
    const std::filesystem::path corpus = std::filesystem::path(TEST_FIXTURES_DIR) / "param_corpus";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        std::string error;
        gmlib::CParam* root =
            gmlib::CParam::LoadFile(text.data(), static_cast<unsigned>(text.size()), &error);
        EXPECT_TRUE(root || !error.empty()) << entry.path();
        delete root;
        ++files;
    }
    EXPECT_GT(files, 0);
}

}  // namespace
