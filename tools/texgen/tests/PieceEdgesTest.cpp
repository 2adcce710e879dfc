#include <gtest/gtest.h>

#include <array>

#include "tools/texgen/TexGen.h"

namespace {

using Rgba = std::array<int, 4>;

Rgba Pixel(const texgen::Image& image, int x, int y) {
    const auto* p = &image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                                 static_cast<std::size_t>(x)) *
                                4];
    return {p[0], p[1], p[2], p[3]};
}

// Three pieces on an 8 x 5 canvas: a red square with a blue corner at (1, 1), a green one against
// the right and top edges at (6, 0), and a transparent one at (3, 2); a white texel drawn at (3, 3).
// Each edge goes one texel out into what is free: not a piece, not drawn; straight neighbours before
// corners, then the first piece listed first; across the canvas's edges to the other side.
TEST(PieceEdges, RepeatIntoTheFreeTexelsAroundEachPiece) {
    texgen::Image image;
    ASSERT_EQ("", texgen::Draw(8, 5, texgen::SplitCommands({"fill",  "1", "1", "2",  "2",     "ff0000ff;",
                                                            "fill",  "2", "2", "1",  "1",     "0000ffff;",
                                                            "fill",  "6", "0", "2",  "2",     "00ff00ff;",
                                                            "fill",  "3", "3", "1",  "1",     "ffffffff;",
                                                            "piece", "1", "1", "2",  "2;",    "piece",
                                                            "6",     "0", "2", "2;", "piece", "3",
                                                            "2",     "1", "1"}),
                               image));
    const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255}, green{0, 255, 0, 255}, white{255, 255, 255, 255},
        none{0, 0, 0, 0};
    struct Case {
        int x, y;
        Rgba rgba;
        const char* why;
    };
    const Case cases[] = {
        {2, 2, blue, "a piece's own texel"},
        {1, 0, red, "above the top row"},
        {0, 0, green, "a corner of the first, straight beside the second across the edge: the second"},
        {3, 0, red, "the other corner"},
        {0, 2, red, "left of the left column"},
        {2, 3, blue, "below the bottom row, its own colour"},
        {3, 1, red, "right of the right column"},
        {0, 1, red, "beside two pieces (the green one across the edge): the first listed"},
        {3, 2, none, "inside another piece"},
        {3, 3, white, "drawn on"},
        {5, 1, green, "left of the second piece"},
        {6, 2, green, "below it"},
        {7, 4, green, "above it, across the top edge"},
        {0, 4, green, "its corner, across both edges"},
        {4, 0, none, "beside no piece"},
        {4, 4, none, "beside no piece"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Pixel(image, c.x, c.y), c.rgba) << c.x << "," << c.y << ": " << c.why;
}

// A piece that fills the canvas's width has no free texel across its sides: its columns stay.
TEST(PieceEdges, APieceAcrossTheWholeCanvasKeepsItsColumns) {
    texgen::Image image;
    ASSERT_EQ("",
              texgen::Draw(3, 3,
                           texgen::SplitCommands({"fill", "0", "1", "1", "1", "ff0000ff;", "fill", "2", "1",
                                                  "1", "1", "0000ffff;", "piece", "0", "1", "3", "1"}),
                           image));
    EXPECT_EQ(Pixel(image, 0, 1), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(image, 1, 1), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(Pixel(image, 2, 1), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(Pixel(image, 2, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(Pixel(image, 0, 2), (Rgba{255, 0, 0, 255}));
}

TEST(PieceEdges, APieceOutsideTheCanvasNamesTheCommand) {
    texgen::Image image;
    for (const auto& words : std::vector<std::vector<std::string>>{
             {"piece", "7", "0", "2", "1"}, {"piece", "0", "0", "0", "1"}, {"piece", "-1", "0", "1", "1"}})
        EXPECT_EQ("command 1: rectangle outside the canvas",
                  texgen::Draw(8, 4, texgen::SplitCommands(words), image))
            << words[1];
    EXPECT_EQ("command 1: missing argument 4",
              texgen::Draw(8, 4, texgen::SplitCommands({"piece", "0", "0", "1"}), image));
}

}  // namespace
