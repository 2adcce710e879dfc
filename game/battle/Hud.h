// The head-up display: the last pass of the battle's drawing, in 2D on the 640 x 480 virtual screen.
// Damage flash, hit label, life gauges with their trails, round-win marks, round timer, life
// percentages, the three weapon arcs with their percentages, the lock-on marker, the distance
// readout with its guide line, and the large messages of the intro, round end and match end. Nearly
// everything is cut from the parts sheet "parts_dev.png".
//
// Game thread only, inside a scene (between BeginScene and EndScene) of the stored device. Keeps no
// state of its own but the weapon arcs (HudArcs.h); all animation comes from the snapshot's
// counters.
#pragma once

#include "game/battle/HudSnapshot.h"

namespace game {

// Draws one frame of the display from `hud`. Draws nothing while the display switch is off, nor
// during the fight while the local side's display flag is false. A null picture draws nothing.
// Leaves depth testing and depth writes on and texture addressing wrapped, as the 3D passes want.
void DrawHud(const HudSnapshot& hud);

// Where the display puts a world point: through view and projection onto the virtual screen
// (x = 320 + 320 x, y = 240 - 240 y).
dxlib::Vector2 ProjectToHud(const dxlib::Vector3& point, const dxlib::Matrix& view,
                            const dxlib::Matrix& projection);

}  // namespace game
