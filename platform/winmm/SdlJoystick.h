// Platform-only: the SDL back end of the multimedia joysticks. Devices are opened and read on the main
// thread after each event pump (platform/winui); the joystick functions read that snapshot from any
// thread. Without the SDL window back end installed there are no devices.
#pragma once

#include <memory>

#include "platform/winmm/Joystick.h"

namespace platform::winmm {

std::shared_ptr<JoystickBackend> MakeSdlJoystick();

// The POV of an SDL hat position, in hundredths of a degree, JOY_POVCENTERED when centred.
DWORD PovFromSdlHat(int hat);

}  // namespace platform::winmm
