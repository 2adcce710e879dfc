// The clipboard of the platform layer on SDL's offscreen video driver, for tests above the platform
// that put text on it: the video subsystem is up for the object's lifetime.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace winuitest {

class ClipboardSession {
public:
    ClipboardSession() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        EXPECT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO));
    }
    ~ClipboardSession() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    ClipboardSession(const ClipboardSession&) = delete;
    ClipboardSession& operator=(const ClipboardSession&) = delete;

    void Set(const char* text) { EXPECT_EQ(0, SDL_SetClipboardText(text)); }
};

}  // namespace winuitest
