// The test client's pad: each poll gives the word that the script names for the current scene, its
// visit, the poll's frame in that visit and the battle's round; a rule that ends the program calls
// `end` (until it answers true, once the program can be ended).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "framework/ui/InputDevice.h"
#include "game/app/testing/ClientScript.h"

namespace game::testing {

class ScriptedPad : public gmlib::IInputDevice {
public:
    // The scene made last: its id (-1 before the first) and how many scenes were made so far, so that
    // a scene made again after itself is a new visit; and the round of the battle step recorded last
    // (-1 before the first).
    struct SceneMark {
        int id = -1;
        std::size_t made = 0;
        int round = -1;
    };
    // Where the script first asked for the end: the scene, its visit and the frame in that visit.
    struct EndMark {
        int scene = 0;
        int visit = 0;
        int frame = 0;
        bool operator==(const EndMark&) const = default;
    };

    ScriptedPad(ClientScript script, std::function<SceneMark()> currentScene,
                std::function<bool(const EndMark&)> end);

    // On the input thread.
    std::uint32_t Poll() override;

private:
    ClientScript script;
    std::function<SceneMark()> currentScene;
    std::function<bool(const EndMark&)> end;
    std::map<int, int> visits;
    std::size_t lastMade = 0;
    int frame = 0;
    std::optional<EndMark> endAsked;
    bool ended = false;
};

}  // namespace game::testing
