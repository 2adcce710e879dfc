// Degrees in the scripts, radians in the code: the factors the simulation multiplies by. Which one
// a step uses changes its result bits, so each stays where it is named.
#pragma once

namespace game {

// The common factor (the same float as 0.017453292f).
inline constexpr float kDegreesToRadians = 0.017453293f;
// A shorter factor some characters' steps use: another float.
inline constexpr float kDegreesToRadiansShort = 0.0174533f;
// The double factor some characters' steps use.
inline constexpr double kDegreesToRadiansDouble = 0.017453293005625408;

// A right angle, pi / 2 as a float: the bound of "in front of" and the side step's offset.
inline constexpr float kQuarterTurn = 1.5707964f;

}  // namespace game
