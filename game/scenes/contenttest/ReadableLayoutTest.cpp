// The layout check itself: texts that overlap, leave the screen or are cut fail it, unless allowed.
#include <gtest/gtest.h>

#include "game/scenes/contenttest/ReadableLayout.h"

namespace {

using scenetest::LayoutAllowance;
using scenetest::ReadableLayout;
using scenetest::TextBox;

TEST(ReadableLayout, FailsOnOverlapsOverhangsAndCuts) {
    const TextBox title{{16, 16, 140, 44}, "title.png: SELECT"};
    const TextBox beside{{140, 16, 200, 44}, "NAME"};  // touching is not overlapping
    const TextBox over{{100, 30, 200, 50}, "PLAYER 1"};
    const TextBox off{{600, 460, 660, 484}, "ping 020 ms"};
    struct Case {
        std::vector<TextBox> texts;
        std::vector<std::string> cut;
        std::vector<LayoutAllowance> allowed;
        bool readable;
    } const cases[] = {
        {{title, beside}, {}, {}, true},
        {{title, over}, {}, {}, false},
        {{title, over}, {}, {{"PLAYER", "SELECT"}}, true},
        {{title, off}, {}, {}, false},
        {{title, off}, {}, {{"ping", ""}}, true},
        {{title}, {"\"STAGE 06\" cut by the source rectangle"}, {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.readable, static_cast<bool>(ReadableLayout(c.texts, c.cut, c.allowed)));
}

}  // namespace
