// Replays the character-files fuzzer's corpus through its entry point (which aborts on a table of
// the wrong size).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

int CharacterFilesFuzzOne(const std::uint8_t* data, std::size_t size);

namespace {

TEST(CharacterFilesFuzzCorpus, EveryCorpusFileIsHandled) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TEST_FIXTURES_DIR "/character_corpus")) {
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(0,
                  CharacterFilesFuzzOne(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        ++files;
    }
    EXPECT_GT(files, 0);
}

}  // namespace
