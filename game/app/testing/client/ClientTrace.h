// The test client's record, written as it happens so that a driver can follow it: a line per scene
// made ("scene ID"), per battle step ("step SCENE ROUND STEPS PAD0 PAD1 HASH FINISHED", pads and
// hash in hex), per change of the lobby state ("lobby STATE") and once the script's end is granted
// ("end SCENE VISIT FRAME": where the script first asked for it), and at the end one line for standard
// output: the current scene, the lobby state and the error kinds seen.
#pragma once

#include <cstddef>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include "game/scenes/testing/RecordingSceneFactory.h"

namespace game::testing {

class ClientTrace {
public:
    // `out` (not owned) may be null: then only the end line is kept.
    explicit ClientTrace(std::FILE* out) : out(out) {}

    void SetFactory(const RecordingSceneFactory* recording) { factory = recording; }
    // On the game thread after each scene Update: notes the lobby state and the error kind, and writes
    // what is new.
    void Update(GameThread* context);
    // Writes what is new.
    void Flush();
    // From any thread: writes what is new and the end line of the script.
    void End(int scene, int visit, int frame);
    // "scene ID lobby STATE errors K,K" (errors "-" when none).
    std::string EndLine();

private:
    void FlushLocked();

    std::mutex lock;
    std::FILE* out;
    const RecordingSceneFactory* factory = nullptr;
    std::size_t scenesWritten = 0;
    std::size_t stepsWritten = 0;
    int lobbyState = 0;
    std::set<int> errorKinds;
};

}  // namespace game::testing
