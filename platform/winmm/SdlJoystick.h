// Platform-only: the SDL back end of the multimedia joysticks. Devices are opened and read on the main
// thread after each event pump (platform/winui); the joystick functions read that snapshot from any
// thread. Without the SDL window back end installed there are no devices.
#pragma once

#include <memory>

#include "platform/winmm/Joystick.h"

namespace platform::winmm {

std::shared_ptr<JoystickBackend> MakeSdlJoystick();

// An axis that rests at its low end (SDL reports triggers so) at and below this initial value.
constexpr int kTriggerRest = -32000;

// The 0-65535 position of an SDL axis value. An axis that rests at its low end (a trigger) is folded
// onto the upper half, so that at rest it reads centred, as a pad at rest sets no direction.
DWORD AxisPosition(int value, bool restsLow);

// The POV of an SDL hat position, in hundredths of a degree, JOY_POVCENTERED when centred.
DWORD PovFromSdlHat(int hat);

}  // namespace platform::winmm
