// The DirectSound back end on an SDL2 audio device: SDL's audio thread calls the mixer for each
// period of about 23 ms. Where no sound device can be opened (a machine without one, as in CI),
// SDL's "dummy" driver takes its place: it consumes the output in real time and plays nothing, and
// one line on standard error says so (the audio library's own messages are kept off it).
#pragma once

#include <memory>

#include "platform/dsound/Backend.h"

namespace dsoundsdl {

std::unique_ptr<dsound::Backend> MakeSdlBackend();

// The SDL audio driver the last opened back end runs on ("dummy" for the fall-back), or "".
const char* CurrentDriver();

}  // namespace dsoundsdl
