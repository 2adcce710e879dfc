// Replays the .x fuzzer's corpus, and every one-byte cut of the polygon fixture, through the
// fuzzer's own entry point: none may crash, hang or break the mesh's invariants (the entry point
// traps then).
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

TEST(XFileFuzzCorpus, EveryCorpusFileIsHandled) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TEST_FIXTURES_DIR "/xfile_corpus")) {
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(0, Replay(ReadHost(entry.path())));
        ++files;
    }
    EXPECT_GT(files, 0);
}

TEST(XFileFuzzCorpus, EveryPrefixAndByteChangeOfAFixtureIsHandled) {
    const std::string known = ReadHost(TEST_FIXTURES_DIR "/polygons.x");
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
