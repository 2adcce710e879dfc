#include <cstddef>
#include <cstdint>

#include "server/protocol/tests/ReadProtocolStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    protocol_fuzz::ReadProtocolStream(data, size);
    return 0;
}
