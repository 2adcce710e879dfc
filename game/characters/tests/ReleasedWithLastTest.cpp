// The shared buffers of a class go with its last object: not before, and again after a new one.
#include <gtest/gtest.h>

#include <optional>

#include "game/characters/ReleasedWithLast.h"

namespace {

int releases = 0;
void Release() {
    ++releases;
}
using Holder = game::ReleasedWithLast<&Release>;

TEST(ReleasedWithLast, TheLastObjectReleasesCopiesAndAssignmentsCountedRight) {
    releases = 0;
    {
        std::optional<Holder> first(std::in_place);
        {
            Holder copy(*first);
            Holder assigned;
            assigned = copy;
        }
        EXPECT_EQ(0, releases) << "the first is still alive";
        first.reset();
        EXPECT_EQ(1, releases);
    }
    { Holder again; }
    EXPECT_EQ(2, releases) << "buffers made again go with the next last one";
}

}  // namespace
