/*
 * Builds the three weapon arcs once as triangle strips of vertex pairs, on circles of radius 160
 * and 150 round (320, 305). Each arc steps evenly in angle from its start to its end.
 */
#include "game/battle/HudArcs.h"

#include <cmath>

namespace game {

namespace {

constexpr float kCentreX = 320.0f;
constexpr float kCentreY = 305.0f;  // y grows downwards: 90 degrees points below the centre
constexpr float kOuterRadius = 160.0f;
constexpr float kInnerRadius = 150.0f;

struct ArcAngles {
    float from, to;  // degrees
};
// Angles grow clockwise on screen: the right arc spans 30..-30 around 0, the left 150..210, and
// the centre 120..60 below the middle.
constexpr ArcAngles kArcs[3] = {{30.0f, -30.0f}, {150.0f, 210.0f}, {120.0f, 60.0f}};

HudArcStrip BuildArc(const ArcAngles& arc) {
    HudArcStrip strip{};
    const bool falling = arc.from > arc.to;
    for (int i = 0; i <= kHudArcSteps; ++i) {
        // At i = 50 of the right arc the angle is 0, giving an outer point of (480, 305) and an
        // inner point of (470, 305).
        const float degrees = arc.from + (arc.to - arc.from) * static_cast<float>(i) / kHudArcSteps;
        const float a = degrees * 0.017453293f;
        const float c = std::cos(a);
        const float s = std::sin(a);
        const HudArcVertex outer{kCentreX + kOuterRadius * c, kCentreY + kOuterRadius * s, 0.0f, 1.0f,
                                 0xFFFFFFFF};
        const HudArcVertex inner{kCentreX + kInnerRadius * c, kCentreY + kInnerRadius * s, 0.0f, 1.0f,
                                 0xFFFFFFFF};
        strip[2 * i] = falling ? inner : outer;
        strip[2 * i + 1] = falling ? outer : inner;
    }
    return strip;
}

}  // namespace

const HudArcStrip& GetHudArc(int k) {
    static const std::array<HudArcStrip, 3> arcs = {BuildArc(kArcs[0]), BuildArc(kArcs[1]),
                                                    BuildArc(kArcs[2])};
    return arcs.at(static_cast<size_t>(k));
}

}  // namespace game
