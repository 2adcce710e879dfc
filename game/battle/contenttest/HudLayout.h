// What the head-up display places over its own texts on purpose, for the layout check of the frames
// that draw it (ReadableLayout.h).
#pragma once

#include <vector>

#include "game/scenes/contenttest/ReadableLayout.h"

namespace battle_content_test {

// Every frame of a fight.
inline std::vector<scenetest::LayoutAllowance> HudLayoutAllowances() {
    return {
        // The lock-on marker follows the opponent over the readouts, closing in from far outside.
        {"battle/parts_dev.png: ", "battle/parts_dev.png from (641, "},
        {"battle/parts_dev.png: ", "battle/parts_dev.png from (769, "},
        {"battle/parts_dev.png: ", "battle/parts_dev.png from (897, "},
    };
}

// The match-end frame: the winner's figure slides in over the display, and the result band lies
// over its lower readouts.
inline std::vector<scenetest::LayoutAllowance> MatchEndLayoutAllowances() {
    std::vector<scenetest::LayoutAllowance> allowed = HudLayoutAllowances();
    allowed.push_back({"battle/parts_dev.png: ", "player/"});
    allowed.push_back({"battle/parts_dev.png: ", "battle/parts_dev.png from (0, 384)-(640, 512)"});
    return allowed;
}

}  // namespace battle_content_test
