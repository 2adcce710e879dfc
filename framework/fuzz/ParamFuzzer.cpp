// libFuzzer entry: any bytes as a param script must load or fail cleanly.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/Param.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    delete gmlib::CParam::LoadFile(reinterpret_cast<const char*>(data), static_cast<unsigned>(size), &error);
    return 0;
}
