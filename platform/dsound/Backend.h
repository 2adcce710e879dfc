// The seam between the DirectSound stand-in and its back ends (sdl, null). The device and its
// buffers check every argument and keep all state in the mixer; a back end only pulls mixed
// output. Code above the layer never sees this header.
#pragma once

#include <memory>

#include "platform/dsound/Mixer.h"

namespace dsound {

class Backend {
public:
    virtual ~Backend() = default;
    // Starts pulling 44.1 kHz 16-bit stereo from `mixer`; false when no output can be opened.
    virtual bool Open(std::shared_ptr<Mixer> mixer) = 0;
    // Stops pulling: once it returns the mixer is not called again. Safe to call when not open.
    virtual void Close() = 0;
};

// Makes the back end that plays on the machine's sound output (sdl/). Filled as the program starts
// by the display back ends it links (platform/display); empty in a program that plays nothing.
inline std::unique_ptr<Backend> (*outputBackend)() = nullptr;

// The back end chosen by the environment variable TORNELIX_DSOUND: "null" (a clock that tests
// advance by hand, see null/NullBackend.h) or "sdl" (an SDL2 audio device), "sdl" when unset; null
// when the program has no sound output, which the device reports as one that cannot be opened.
std::unique_ptr<Backend> MakeBackend();

}  // namespace dsound
