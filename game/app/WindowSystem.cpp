#include "game/app/WindowSystem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/winui/SdlWindows.h"

namespace game {

namespace {

constexpr const char* kVideoDriver = "SDL_VIDEODRIVER";
constexpr const char* kDirect3D = "TORNELIX_D3D9";

// Sets `name` to `value` unless the environment names a choice already; true when it did.
bool Default(const char* name, const char* value) {
    const char* set = std::getenv(name);
    if (set != nullptr && *set != '\0') return false;
    return setenv(name, value, 1) == 0;
}

// The null back end draws nothing: plain windows then, so that no OpenGL library is loaded (its
// driver keeps allocations that a leak check would report at exit).
bool WantsOpenGl() {
    const char* backEnd = std::getenv(kDirect3D);
    return backEnd == nullptr || std::strcmp(backEnd, "null") != 0;
}

}  // namespace

bool InstallWindowSystem() {
    bool chose = false;
    const bool displayNamed = !platform::winui::IsHeadless();
    if (!displayNamed) {
        chose = Default(kVideoDriver, "offscreen");
        chose = Default(kDirect3D, "null") || chose;
    }
    if (!platform::winui::Install(WantsOpenGl())) return false;
    if (displayNamed && platform::winui::IsHeadless()) {
        // The display named could not be opened and the offscreen driver took its place.
        chose = true;
        if (Default(kDirect3D, "null")) {
            platform::winui::Uninstall();
            if (!platform::winui::Install(false)) return false;
        }
    }
    if (chose) {
        // The offscreen driver of a display that failed is SDL's setting, not the environment's.
        const char* video = std::getenv(kVideoDriver);
        std::fprintf(stderr, "tornelix: running without a display (%s=%s, %s=%s)\n", kVideoDriver,
                     video != nullptr ? video : "offscreen", kDirect3D, WantsOpenGl() ? "gl" : "null");
    }
    return true;
}

}  // namespace game
