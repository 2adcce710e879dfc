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

// The back end chosen by the environment variable TORNELIX_DSOUND: "null" (a clock that tests
// advance by hand, see null/NullBackend.h) or "sdl" (an SDL2 audio device), "sdl" when unset.
std::unique_ptr<Backend> MakeBackend();

}  // namespace dsound
