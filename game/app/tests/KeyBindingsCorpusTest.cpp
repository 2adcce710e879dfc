// Replays the key.ini fuzzer's corpus through the fuzzer's own entry point, which aborts on a
// binding outside the pad's devices.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

TEST(KeyBindingsFuzzCorpus, EveryCorpusFileIsHandled) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TEST_FIXTURES_DIR "/key_corpus")) {
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(0,
                  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        ++files;
    }
    EXPECT_GT(files, 0);
}

}  // namespace
