// Anything that can be polled for one 32-bit input word.
#pragma once

#include <cstdint>

namespace gmlib {

class IInputDevice {
public:
    virtual ~IInputDevice() = default;
    virtual std::uint32_t Poll() = 0;
};

}  // namespace gmlib
