// Replays the archive fuzzer's corpus, and every one-bit change of a known archive's directory,
// through the fuzzer's own entry point: none may crash, read out of bounds or disagree between
// preloading and reading on demand (the entry point aborts then).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::string ReadHost(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Replay(const std::string& bytes) {
    return LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST(ArchiveFuzzCorpus, EveryCorpusFileIsHandled) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TEST_FIXTURES_DIR "/archive_corpus")) {
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(0, Replay(ReadHost(entry.path())));
        ++files;
    }
    EXPECT_GT(files, 0);
}

TEST(ArchiveFuzzCorpus, EveryBitFlipOfTheDirectoryIsHandled) {
    const std::string known = ReadHost(TEST_FIXTURES_DIR "/archive/known.arc");
    const std::size_t directoryEnd = 4 + static_cast<std::uint8_t>(known[0]);  // D < 256 here
    for (std::size_t i = 0; i < directoryEnd; ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string flipped = known;
            flipped[i] = static_cast<char>(flipped[i] ^ (1 << bit));
            ASSERT_EQ(0, Replay(flipped)) << i << ":" << bit;
        }
    }
}

}  // namespace
