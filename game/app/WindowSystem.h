// The game's window system and Direct3D back end, chosen before any window exists.
#pragma once

namespace game {

// Starts the window system on the main thread. Without a display (none named, or the one named
// cannot be opened) the program runs without one: the offscreen video driver and the null Direct3D
// back end, each unless SDL_VIDEODRIVER or TORNELIX_D3D9 names another, and one line on standard
// error says what it runs on when the program chose either. False when no window system can be had.
bool InstallWindowSystem();

}  // namespace game
