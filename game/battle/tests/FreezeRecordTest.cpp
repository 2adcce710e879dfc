#include <gtest/gtest.h>

#include "game/battle/FreezeRecord.h"

namespace game {
namespace {

// The copy ends equal to the live history whatever happened to it: taken words at the front, the oldest
// let go of, the history emptied and refilled, or changed in a way no step makes (copied whole).
TEST(FreezeRecord, FollowPadHistory_EndsAtTheLiveHistory) {
    const struct Case {
        const char* name;
        std::deque<std::uint32_t> copy, live;
        std::size_t newFrames;
    } cases[] = {
        {"no step", {3, 2, 1}, {3, 2, 1}, 0},
        {"two words taken", {3, 2, 1}, {5, 4, 3, 2, 1}, 2},
        {"into an empty copy", {}, {2, 1}, 2},
        {"each word taken let the oldest go", {3, 2, 1}, {5, 4, 3}, 2},
        {"one of two let the oldest go", {3, 2, 1}, {5, 4, 3, 2}, 2},
        {"emptied, then fewer words taken", {3, 2, 1}, {7}, 1},
        {"emptied, then as many words taken", {3, 2, 1}, {9, 8, 7}, 3},
        {"emptied", {3, 2, 1}, {}, 0},
        {"more words than the steps give", {1}, {4, 3, 2, 1}, 1},
        {"fewer words than the steps give", {2, 1}, {3}, 2},
    };
    for (const Case& c : cases) {
        std::deque<std::uint32_t> copy = c.copy;
        FreezeRecord::FollowPadHistory(copy, c.live, c.newFrames);
        EXPECT_EQ(copy, c.live) << c.name;
    }
}

}  // namespace
}  // namespace game
