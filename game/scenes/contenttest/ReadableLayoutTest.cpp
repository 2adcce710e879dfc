// The layout check itself: texts that overlap, leave the screen, are cut or lie under the opaque
// pixels of a picture drawn after them fail it, unless allowed; a broken text is measured line by line.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "game/scenes/contenttest/ReadableLayout.h"
#include "graphics/GraphicsFont.h"
#include "tools/texgen/TexGen.h"

namespace {

using scenetest::DrawnLayout;
using scenetest::DrawnPicture;
using scenetest::LayoutAllowance;
using scenetest::LayoutRecorder;
using scenetest::ReadableLayout;
using scenetest::TextBox;

TEST(ReadableLayout, FailsOnOverlapsOverhangsCutsAndCovers) {
    const TextBox title{{16, 16, 140, 44}, "title.png: SELECT", 0};
    const TextBox beside{{140, 16, 200, 44}, "NAME", 1};  // touching is not overlapping
    const TextBox over{{100, 30, 200, 50}, "PLAYER 1", 1};
    const TextBox off{{600, 460, 660, 484}, "ping 020 ms", 1};
    const TextBox away{{660, 100, 760, 124}, "NEW RECORD", 1};  // wholly off: scrolls in later
    const TextBox plate{{40, 400, 200, 424}, "versus.png: NAME", 2};
    const TextBox plateAgain{{40, 400, 200, 424}, "versus.png: NAME", 4};
    // Pictures of unknown pixels: the whole rectangle hides.
    const auto picture = [](const RECT& box, const char* label, int order) {
        DrawnPicture drawn;
        drawn.place = {box, label, order};
        return drawn;
    };
    const DrawnPicture figureOver = picture({120, 160, 376, 416}, "player/01/stand.png", 3);
    const DrawnPicture figureBehind = picture({120, 160, 376, 416}, "player/01/stand.png", 1);
    const DrawnPicture figureBeside = picture({200, 160, 456, 416}, "player/01/stand.png", 3);
    const DrawnPicture band = picture({0, 380, 640, 480}, "band.png", 3);
    const TextBox talk{{100, 410, 300, 434}, "GOOD FIGHT.", 5};
    struct Case {
        DrawnLayout layout;
        std::vector<LayoutAllowance> allowed;
        bool readable;
    } const cases[] = {
        {{{title, beside}, {}, {}, {}}, {}, true},
        {{{title, over}, {}, {}, {}}, {}, false},
        {{{title, over}, {}, {}, {}}, {{"PLAYER", "SELECT"}}, true},
        {{{title, off}, {}, {}, {}}, {}, false},
        {{{title, off}, {}, {}, {}}, {{"ping", ""}}, true},
        {{{title, away}, {}, {}, {}}, {}, false},
        {{{title, away}, {}, {}, {}}, {{"NEW RECORD", ""}}, true},
        {{{title}, {}, {"\"STAGE 06\" cut by the source rectangle"}, {}}, {}, false},
        {{{title}, {}, {}, {"title.png from (0, 0)-(8, 8) lies in no piece its sheet lists"}}, {}, false},
        {{{plate}, {figureOver}, {}, {}}, {}, false},
        {{{plate}, {figureOver}, {}, {}}, {{"versus.png: NAME", "stand.png"}}, true},
        {{{plate}, {figureBehind}, {}, {}}, {}, true},
        {{{plate}, {figureBeside}, {}, {}}, {}, true},
        {{{plate, plateAgain}, {figureOver}, {}, {}}, {}, true},  // drawn again over the picture
        {{{plate, talk}, {}, {}, {}}, {}, false},
        {{{plate, talk}, {band}, {}, {}},
         {{"versus.png: NAME", "band.png"}},
         true},  // the plate is hidden whole
        {{{plate, talk}, {figureOver}, {}, {}}, {{"versus.png: NAME", "stand.png"}}, false},  // only in part
    };
    for (const Case& c : cases) {
        const ::testing::AssertionResult result = ReadableLayout(c.layout, c.allowed);
        EXPECT_EQ(c.readable, static_cast<bool>(result)) << &c - cases << ": " << result.message();
    }
}

TEST(ReadableLayout, OnlyTheOpaquePixelsOfAPictureHideATextUnderIt) {
    // 4 x 4 pixels, the left half opaque, the top right one half transparent, drawn 20 times larger.
    const std::string file = ::testing::TempDir() + "readable_layout_half.png";
    texgen::Image half;
    ASSERT_EQ(
        "", texgen::Draw(4, 4,
                         {{"fill", "0", "0", "2", "4", "ffffffff"}, {"fill", "2", "0", "2", "1", "ffffff7f"}},
                         half));
    ASSERT_TRUE(texgen::WritePng(half, file));
    const struct {
        RECT text;
        unsigned alpha;
        bool hidden;
    } cases[] = {
        {{110, 120, 130, 140}, 255, true},   // over the opaque half
        {{150, 120, 170, 140}, 255, false},  // over the transparent half
        {{150, 100, 170, 110}, 255, false},  // under the half transparent pixel
        {{135, 150, 145, 160}, 255, true},   // across the middle
        {{110, 120, 130, 140}, 127, false},  // the picture drawn half transparent
        {{190, 120, 210, 140}, 255, false},  // beside the picture
    };
    for (const auto& c : cases) {
        DrawnLayout layout;
        layout.texts.push_back({c.text, "NAME", 0});
        layout.pictures.resize(1);
        layout.pictures[0].place = {{100, 100, 180, 180}, "half.png", 1};
        layout.pictures[0].source = {0, 0, 4, 4};
        layout.pictures[0].file = file;
        layout.pictures[0].alpha = c.alpha;
        EXPECT_EQ(!c.hidden, static_cast<bool>(ReadableLayout(layout, {})))
            << c.text.left << ", " << c.text.top;
    }
}

// A picture's text is measured where its ink lies; a copy carries the texts of its source, or the
// part of one it holds, and replaces those wholly under its destination (one partly under it keeps
// its uncovered ink, so it stays).
TEST(ReadableLayout, PictureTexts_LieWhereTheCommandsLeaveThem) {
    const std::vector<std::string> text = {"text", "2", "1", "1", "ffffffff", "AB"};  // ink (2, 1)-(13, 8)
    const auto copy = [](int x, int y, int w, int h, int toX, int toY) {
        std::vector<std::string> words = {"copy"};
        for (int v : {x, y, w, h, toX, toY}) words.push_back(std::to_string(v));
        return words;
    };
    const struct {
        std::vector<std::vector<std::string>> commands;
        std::vector<RECT> boxes;
    } cases[] = {
        {{text}, {{2, 1, 13, 8}}},
        {{text, copy(0, 0, 16, 10, 20, 0)}, {{2, 1, 13, 8}, {22, 1, 33, 8}}},
        {{text, copy(0, 0, 8, 10, 20, 0)}, {{2, 1, 13, 8}, {22, 1, 28, 8}}},
        {{text, copy(20, 0, 16, 10, 0, 0)}, {}},
        {{text, copy(0, 0, 16, 10, 4, 12)}, {{2, 1, 13, 8}, {6, 13, 17, 20}}},   // moved down
        {{text, copy(1, 0, 15, 5, 20, 30)}, {{2, 1, 13, 8}, {21, 31, 32, 35}}},  // its top part
        {{text, copy(0, 4, 16, 10, 0, 20)}, {{2, 1, 13, 8}, {2, 20, 13, 24}}},   // its bottom part
        {{text, copy(0, 0, 16, 10, 6, 4)}, {{2, 1, 13, 8}, {8, 5, 19, 12}}},     // over its own corner
        {{text, copy(20, 0, 16, 4, 0, 5)}, {{2, 1, 13, 8}}},                     // over its lower rows
        {{text, copy(20, 0, 16, 7, 0, 1)}, {}},                                  // over all its rows
    };
    for (const auto& c : cases) {
        const std::vector<TextBox> texts = scenetest::PictureTexts("p.png", c.commands);
        EXPECT_EQ(c.boxes.size(), texts.size()) << &c - cases;
        if (texts.size() != c.boxes.size()) continue;  // the other rows still report
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ("p.png: AB", texts[i].label);
            EXPECT_TRUE(std::equal(&c.boxes[i].left, &c.boxes[i].left + 4, &texts[i].box.left))
                << &c - cases << ", " << i << ": " << texts[i].box.left << ", " << texts[i].box.top << ")-("
                << texts[i].box.right << ", " << texts[i].box.bottom;
        }
    }
}

TEST(ReadableLayout, BrokenTexts_AreMeasuredLineByLine) {
    LayoutRecorder recorder;
    dxlib::Graphics2D g;  // no device: the text is recorded, nothing is drawn
    g.primitiveColor = 0xFFFFFFFF;
    g.DrawText({}, 12.0f, 24.0f, 100, 200, "PLAYER 1\nREADY\n\nGO", 0);
    const DrawnLayout layout = recorder.Layout();
    const struct {
        RECT box;
        const char* label;
    } lines[] = {
        {{100, 200, 196, 224}, "PLAYER 1"},
        {{100, 224, 160, 248}, "READY"},
        {{100, 272, 124, 296}, "GO"},
    };
    ASSERT_EQ(std::size(lines), layout.texts.size());
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        EXPECT_EQ(lines[i].label, layout.texts[i].label);
        EXPECT_TRUE(std::equal(&lines[i].box.left, &lines[i].box.left + 4, &layout.texts[i].box.left))
            << lines[i].label << ": " << layout.texts[i].box.left << ", " << layout.texts[i].box.top << ")-("
            << layout.texts[i].box.right << ", " << layout.texts[i].box.bottom;
    }

    // Beside the first line's end is free; under it the second line stands.
    const struct {
        TextBox other;
        bool readable;
    } cases[] = {
        {{{200, 200, 260, 224}, "WINS"}, true},
        {{{100, 248, 160, 272}, "WINS"}, true},
        {{{150, 230, 210, 254}, "WINS"}, false},
        {{{100, 280, 124, 290}, "WINS"}, false},
    };
    for (const auto& c : cases) {
        DrawnLayout with = layout;
        with.texts.push_back(c.other);
        EXPECT_EQ(c.readable, static_cast<bool>(ReadableLayout(with, {})))
            << c.other.box.left << ", " << c.other.box.top;
    }
}

}  // namespace
