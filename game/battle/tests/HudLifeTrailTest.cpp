// The life gauge's trailing record, frame by frame.
#include <gtest/gtest.h>

#include <vector>

#include "game/battle/HudLifeTrail.h"

namespace {

using game::LifeTrail;
using game::UpdateLifeTrail;

struct Frame {
    std::uint32_t permille;  // the life this frame
    LifeTrail after;
};

// The trail is taken by value, so each call starts from the given record. All three fields are
// checked after every update.
void RunFrames(LifeTrail trail, const std::vector<Frame>& frames) {
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i);
        UpdateLifeTrail(trail, frames[i].permille);
        EXPECT_EQ(frames[i].after.shown, trail.shown);
        EXPECT_EQ(frames[i].after.trailing, trail.trailing);
        EXPECT_EQ(frames[i].after.hold, trail.hold);
    }
}

TEST(HudLifeTrail, Hit_HoldsTheTrailThirtyFramesThenItFallsTenAFrameOntoTheLife) {
    LifeTrail trail;
    EXPECT_EQ(1000u, trail.shown);
    EXPECT_EQ(1000u, trail.trailing);
    EXPECT_EQ(0u, trail.hold);
    std::vector<Frame> frames = {{1000, {1000, 1000, 0}}, {975, {975, 1000, 30}}};
    // hold + 1 > 0 lets the unsigned counter run from 29 down to 0; after 0 it wraps to
    // 0xFFFFFFFF, hold + 1 becomes 0, and the loop stops.
    for (std::uint32_t hold = 29; hold + 1 > 0; --hold) frames.push_back({975, {975, 1000, hold}});
    // After the hold runs out, the trail falls 10 a frame: 1000, 990, 980, then 975.
    frames.push_back({975, {975, 990, 0}});
    frames.push_back({975, {975, 980, 0}});
    frames.push_back({975, {975, 975, 0}});  // the last step stops on the life, not below
    frames.push_back({975, {975, 975, 0}});
    RunFrames(trail, frames);
}

TEST(HudLifeTrail, SecondHitWhileHeldOrFalling_RestartsTheHoldAndKeepsTheTrail) {
    RunFrames({500, 620, 3}, {{400, {400, 620, 30}}, {400, {400, 620, 29}}});
    // The trail has already fallen to 610 when the hit at 450 lands; the hold restarts and the
    // trail stays at 610.
    RunFrames({500, 620, 0}, {{500, {500, 610, 0}}, {450, {450, 610, 30}}});
}

TEST(HudLifeTrail, LifeRises_TrailAndHoldFollowAtOnce) {
    RunFrames({400, 700, 12}, {{1000, {1000, 1000, 0}}, {1000, {1000, 1000, 0}}});
    // A life of 0 does not stop the trail: it still steps down 90, 80, 70.
    RunFrames({0, 90, 0}, {{0, {0, 80, 0}}, {0, {0, 70, 0}}});  // a knock-out still lets the trail run down
}

}  // namespace
