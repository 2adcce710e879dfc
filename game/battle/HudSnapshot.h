// Everything the head-up display reads in one frame, copied out by the battle's drawing so that the
// display needs neither the battle nor its characters. Pointers are borrowed for the one draw: the
// battle keeps the pictures, the font and the talk lines alive while it draws.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "framework/SmartPtr.h"
#include "game/battle/HudLifeTrail.h"
#include "graphics/GraphicsFont.h"
#include "graphics/Math.h"
#include "graphics/Texture.h"

namespace game {

// One side's values: its character's counters and its row of the display.
struct HudSide {
    // Life x 1000 / maximum life, at least 1 while any life is left: the battle's life permille.
    std::uint32_t lifePermille = 0;
    std::uint32_t gauge[3] = {0, 0, 0};           // 0..10000: right, left, center
    std::int32_t gaugeShortTimer[3] = {0, 0, 0};  // nonzero after a weapon was refused for want of gauge
    std::uint32_t damageFlash = 0;                // 4 when hit, counting down
    std::uint32_t hitLabel = 60;                  // frames since the character was last hit; 60 on: no label
    std::uint32_t lockOnFrames = 0;               // frames the opponent has stayed in the aiming window
    std::uint32_t outOfViewFrames = 0;            // 0 while the opponent is inside the window
    dxlib::Vector3 position{0.0f, 0.0f, 0.0f};
    dxlib::Vector3 aimPoint{0.0f, 0.0f, 0.0f};      // where the opponent's marker points
    float sideParam[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // ranges of the three weapon sides, then the lock range
    std::uint32_t wins = 0;                         // rounds won so far
    LifeTrail trail;
};

// Battle states as the display tells them apart.
enum HudState : std::int32_t {
    kHudIntro = 0,
    kHudFight = 1,
    kHudKnockOut = 2,
    kHudReplay = 3,
    kHudRoundEnd = 4,
    kHudMatchEnd = 5,
};

inline constexpr dxlib::Matrix kHudIdentity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);

struct HudSnapshot {
    bool displayEnabled = true;  // the settings' head-up-display switch
    std::int32_t state = kHudIntro;
    std::uint32_t stateFrame = 0;       // frames since the state began
    std::uint32_t remainingFrames = 0;  // of the round; 4800 at its start
    std::uint32_t roundsToWin = 2;
    bool localSideFlag = true;  // the match description's display flag of the local side
    bool mirror = false;        // the instant replay's battle: no large messages
    std::int32_t localSide = 0;
    HudSide sides[2];
    float distance = 0.0f;             // between the two characters, all three axes
    dxlib::Matrix view{kHudIdentity};  // the frame's camera, for the lock-on marker
    dxlib::Matrix projection{kHudIdentity};
    const dxlib::Texture* sheet = nullptr;         // "parts_dev.png"
    const dxlib::Texture* roundPicture = nullptr;  // the round's "battle/round_N.png"
    const dxlib::Texture* fightPicture = nullptr;
    const dxlib::Texture* resultPicture = nullptr;  // null until the round rules choose one
    const dxlib::Texture* winnerPicture = nullptr;  // the match winner's standing picture
    gmlib::smart_ptr<dxlib::GraphicsFont> font;
    std::span<const std::string> talk;  // victory-talk lines, Shift-JIS
};

}  // namespace game
