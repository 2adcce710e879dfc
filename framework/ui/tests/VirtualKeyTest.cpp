#include <gtest/gtest.h>

#include "framework/ui/VirtualKey.h"

namespace {

// Answers 1, 2, 3, ... on successive polls.
class Counter : public gmlib::IInputDevice {
public:
    std::uint32_t Poll() override { return ++count; }
    std::uint32_t count = 0;
};

TEST(CVirtualKey, History_KeepsExactlyTheLast600Words) {
    Counter counter;
    gmlib::CVirtualKey keys;
    keys.SetDevice(&counter);
    keys.Update();
    EXPECT_EQ(keys.Get(0), 1u);
    EXPECT_EQ(keys.Get(1), 0u);  // not filled yet

    for (int i = 0; i < 700; ++i) keys.Update();  // 701 words polled
    EXPECT_EQ(keys.Get(0), 701u);
    EXPECT_EQ(keys.Get(1), 700u);
    EXPECT_EQ(keys.Get(599), 102u);  // the oldest kept: words 1..101 dropped out
}

}  // namespace
