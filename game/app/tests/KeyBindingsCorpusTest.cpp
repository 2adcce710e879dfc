// Replays the key.ini fuzzer's corpus through the fuzzer's own entry point, which aborts on a
// binding outside the pad's devices.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/win32/tests/FuzzCorpus.h"
#include "platform/win32/tests/TempDir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Run with a temporary folder of the test's own, which the entry point leaves as empty as it found it.
TEST(KeyBindingsFuzzCorpus, EveryCorpusFileIsHandled_AndNoFileIsLeftBehind) {
    platform::test::TempDir temp;
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old != nullptr ? old : "";
    setenv("TMPDIR", temp.Host().c_str(), 1);
    EXPECT_GT(corpus::ReplayFolder(TEST_FIXTURES_DIR "/key_corpus", LLVMFuzzerTestOneInput), 0);
    if (old != nullptr) {
        setenv("TMPDIR", saved.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    EXPECT_TRUE(std::filesystem::is_empty(temp.Host()));
}

}  // namespace
