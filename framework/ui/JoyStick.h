// A game controller read through the multimedia joystick functions and folded into one word:
// bits 0-11 the low and high thirds of the X, Y, Z, R, U and V axes (two bits each, in that order;
// Z to V only when the device has them), bits 12-15 the POV hat as left, right, up, down (sectors of
// 135 degrees, so a diagonal sets two bits), bits 16-31 buttons 1 to 16.
#pragma once

#include "framework/ui/InputDevice.h"
#include "platform/winmm/Joystick.h"

namespace gmlib {

class CJoyStick : public IInputDevice {
public:
    CJoyStick() = default;
    // Reads a fresh position each call; 0 when the read fails or the stick was never opened.
    std::uint32_t Poll() override;
    // 0 ready; 1 no capabilities; 2 no position. Only success keeps the id.
    virtual int Open(UINT id);

private:
    JOYCAPSW caps{};
    UINT id = ~0u;  // no device until Open succeeds
};

}  // namespace gmlib
