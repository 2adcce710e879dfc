// The game program's run, WinMain's work, shared by the program and its test client: the program
// folder (the executable's, or the one given with --run-dir) becomes the current directory, where the
// archives, "config.ini", "key.ini" and "network.ini" are; the remaining arguments are replay files.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/Scene.h"
#include "framework/ui/InputDevice.h"

namespace game {

class CApplication;

struct GameProgramParts {
    gmlib::smart_ptr<gmlib::ISceneFactory> sceneFactory;
    // Empty: the pad proxy of "key.ini".
    gmlib::smart_ptr<gmlib::IInputDevice> padDevice;
    // On the main thread once the application has started, before its messages are pumped.
    std::function<void(CApplication& application)> started;
};

// `arguments` without the program's name. The exit status: 2 when the folder or the window system
// cannot be had, else the application's. It starts with platform::StartProgram.
int RunGameProgram(const std::vector<std::string>& arguments, const GameProgramParts& parts);

}  // namespace game
