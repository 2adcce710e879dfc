// The whole program in process for walk-throughs: offscreen, on the null back ends, in a fresh folder
// with the archives the content build made; the scenes through the recording factory, stand-ins for
// the character numbers, and a script that pushes pad words by scene.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/Scene.h"
#include "game/scenes/testing/RecordingSceneFactory.h"
#include "platform/win32/tests/TestTime.h"

namespace walkthrough {

namespace fs = std::filesystem;

constexpr std::uint32_t U = 0x4, D = 0x8, L = 0x1, R = 0x2, A = 0x10, X = 0x80, kStart = 0x1000;

// A fresh folder with the built archives; made the current directory.
fs::path FreshGameFolder(const std::string& name);

// Stand-ins (the test character of the battle's tests) for the numbers in `creatable`; no class for
// the others. Removed again at destruction.
class StandIns {
public:
    explicit StandIns(std::vector<int> creatable);
    ~StandIns();
};

// The word for the next frame of scene `id`, on its `visit`-th appearance (from 1), `frame` words into
// that visit.
using Script = std::function<std::uint32_t(int id, int visit, int frame)>;

struct RunResult {
    int exitCode = -1;
    std::vector<int> sceneIds;
    std::vector<game::testing::BattleStepRecord> steps;
    std::uint32_t padPolls = 0;  // the pad device's polls by the input thread
    bool timedOut = false;
};

// Where the program draws: on the null back end offscreen, or on the gl back end in a window of the
// display named in DISPLAY (the offscreen driver when none is named).
enum class Screen { Null, Gl };

// Runs the program until it ends (the script ends it at the title, or CloseProgram) or `seconds`
// pass: this build's (platform::test::Scaled), by default half the walk-throughs' CTest limit, so that a
// hang ends as one with time left for the test to say so. `hook` runs on the game thread after each
// scene Update.
RunResult RunProgram(const Script& script, game::testing::RecordingSceneFactory::UpdateHook hook,
                     int seconds = platform::test::Scaled(300), Screen screen = Screen::Null);

// From any thread: closes the running program's main window as its close button does.
void CloseProgram();

// Presses at fixed frames of a visit, 0 on every other frame.
std::uint32_t PressAt(int frame, std::initializer_list<std::pair<int, std::uint32_t>> presses);

// The ".rep" files below `folder`.
std::vector<fs::path> ReplaysIn(const fs::path& folder);

}  // namespace walkthrough
