// libFuzzer entry: any bytes as an effect file must parse or be refused with a message.
#include "platform/d3dx9/fuzz/FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return d3dx9::fuzz::CheckEffect(data, size);
}
