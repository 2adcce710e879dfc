// libFuzzer entry: any bytes as a PNG, BMP or GIF file must decode within bounds or be refused.
#include "platform/d3dx9/fuzz/FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return d3dx9::fuzz::CheckImage(data, size);
}
