// Replays the network step fuzzer's corpus through its check, which aborts on a table list or a
// frame queue past its cap.
#include <gtest/gtest.h>

#include "game/app/fuzz/NetworkStepCheck.h"
#include "platform/win32/tests/FuzzCorpus.h"

namespace {

TEST(NetworkStepFuzzCorpus, EveryCorpusFileIsHandled) {
    EXPECT_GT(corpus::ReplayFolder(TEST_FIXTURES_DIR "/network_corpus",
                                   [](const std::uint8_t* data, std::size_t size) {
                                       game::fuzz::CheckNetworkStep(data, size);
                                       return 0;
                                   }),
              0);
}

}  // namespace
