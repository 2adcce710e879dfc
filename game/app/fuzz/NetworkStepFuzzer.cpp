// libFuzzer entry for the client's network step (fuzz/NetworkStepCheck.h).
#include "game/app/fuzz/NetworkStepCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    game::fuzz::CheckNetworkStep(data, size);
    return 0;
}
