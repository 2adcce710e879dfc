/*
 * Checks texgen's drawing, its argument errors, copy, the PNG round trip and picture scaling by
 * drawing small canvases and reading single texels back. Pixel reads one texel as four ints, and
 * Draw runs a word list through SplitCommands and texgen::Draw, expecting no error. Error cases
 * call texgen::Draw directly and compare its message. The PNG test writes to the process's
 * temporary folder and reads the file back with both stb_image and ReadPng. The image test
 * supplies pictures through an ImageSource lambda that knows one name.
 */
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>

#include "platform/win32/tests/TempDir.h"
#include "tools/texgen/TexGen.h"

namespace {

// The offset (y × width + x) × 4 is computed in std::size_t with no bounds check, so callers keep
// x and y inside the image.
std::array<int, 4> Pixel(const texgen::Image& image, int x, int y) {
    const auto* p = &image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                                 static_cast<std::size_t>(x)) *
                                4];
    return {p[0], p[1], p[2], p[3]};
}

// Returns the image even when drawing fails: the EXPECT records the message as a failure and the
// test's pixel checks still run.
texgen::Image Draw(int w, int h, const std::vector<std::string>& words) {
    texgen::Image image;
    const std::string error = texgen::Draw(w, h, texgen::SplitCommands(words), image);
    EXPECT_EQ(error, "");
    return image;
}

TEST(TexGen, Draw_PaintsEachCommandWhereItSays) {
    const auto image = Draw(64, 64, {"fill",   "0",  "0",  "8",  "8",        "ff000080;", "gradient",
                                     "8",      "0",  "11", "4",  "000000ff", "ff0000ff",  "h;",
                                     "panel",  "0",  "16", "32", "16",       "00ff00ff",  "0000ffff;",
                                     "circle", "48", "48", "8",  "ffffffff", "2"});
    struct Case {
        int x, y;
        std::array<int, 4> rgba;
    };
    // Fill covers 0..7 with half-alpha red. The horizontal gradient spans columns 8..18, so column
    // 13 is (13 - 8) / 10 = 0.5 of the way, and 127.5 shows as 128. The panel's default 2-pixel
    // blue border makes (1, 17) border and (2, 18) the first green texel. The ring of radius 8
    // lights (48, 40) and leaves the centre clear.
    const Case cases[] = {
        {0, 0, {255, 0, 0, 128}},   {7, 7, {255, 0, 0, 128}},       {8, 8, {0, 0, 0, 0}},
        {8, 0, {0, 0, 0, 255}},     {18, 0, {255, 0, 0, 255}},      {13, 0, {128, 0, 0, 255}},
        {0, 16, {0, 0, 255, 255}},  {1, 17, {0, 0, 255, 255}},      {2, 18, {0, 255, 0, 255}},
        {31, 31, {0, 0, 255, 255}}, {48, 40, {255, 255, 255, 255}}, {48, 48, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(Pixel(image, c.x, c.y), c.rgba) << c.x << "," << c.y;
}

TEST(TexGen, Draw_WritesDigitsAndText_OneGlyphPerCell) {
    const auto image = Draw(120, 16, {"digits", "0", "0", "12", "16", "ffffffff"});
    // Ten 12 x 16 cells fill the 120-pixel width; each must light more than 8 texels, so no digit
    // is blank.
    for (int d = 0; d < 10; ++d) {
        int lit = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = d * 12; x < d * 12 + 12; ++x) lit += Pixel(image, x, y)[3] != 0;
        EXPECT_GT(lit, 8) << d;
    }
    // "1" and "I" differ; lower case draws as upper case.
    const auto one = Draw(8, 8, {"text", "0", "0", "1", "ffffffff", "1"});
    const auto upper = Draw(8, 8, {"text", "0", "0", "1", "ffffffff", "I"});
    const auto lower = Draw(8, 8, {"text", "0", "0", "1", "ffffffff", "i"});
    EXPECT_NE(one.rgba, upper.rgba);
    EXPECT_EQ(upper.rgba, lower.rgba);
}

TEST(TexGen, Draw_NamesTheBadCommand) {
    struct Case {
        std::vector<std::string> words;
        const char* error;
    };
    // A command's first bad argument is the one named; an empty one is counted where it was typed,
    // and ";" alone only ends a command.
    const Case cases[] = {
        {{"fill", "0", "0", "1", "1", "ffffffff;", "spray"}, "command 2: unknown command: spray"},
        {{"fill", "0", "0", "1", "1", "red"}, "command 1: not an RRGGBBAA colour: red"},
        {{"fill", "0", "0", "1"}, "command 1: missing argument 4"},
        {{"copy", "0", "0", "2", "2"}, "command 1: missing argument 5"},
        {{"copy", "0", "0", "2", "2", "x", "y"}, "command 1: not a number: x"},
        {{"panel", "0", "0", "2", "2", "red", "blue", "x"}, "command 1: not an RRGGBBAA colour: red"},
        {{"text", "0", "0", "1", "ffffffff", "a~"}, "command 1: no glyph for '~'"},
        {{"fill", "0", "0", "65537", "1", "ffffffff"}, "command 1: out of range: 65537"},
        {{"fill", "0", "0", "99999999999", "1", "ffffffff"}, "command 1: out of range: 99999999999"},
        {{"fill", "0", "0", "1", "", "ffffffff"}, "command 1: not a number: (empty)"},
        {{"fill", "0", "0", "1", "1", ""}, "command 1: not an RRGGBBAA colour: (empty)"},
        {{"panel", "0", "0", "2", "2", "ffffffff", "ffffffff", ";", "spray"},
         "command 2: unknown command: spray"},
    };
    for (const auto& c : cases) {
        texgen::Image image;
        EXPECT_EQ(texgen::Draw(4, 4, texgen::SplitCommands(c.words), image), c.error);
    }
    texgen::Image image;
    // A zero width is refused before any command is read, so the message carries no command
    // number.
    EXPECT_EQ(texgen::Draw(0, 4, {}, image), "size out of range");
}

// A copy takes the pixels as they stand, translucent ones too, and replaces what lies under it; a
// destination overlapping its source or past the canvas's edge is fine, a source outside it is not.
TEST(TexGen, Copy_PutsTheRectangleAsDrawnInPlaceOfWhatLiesThere) {
    // A 2 x 2 half-alpha red square sits at the origin and a green 4 x 4 block on the right. The
    // first copy lands on columns 5..6, rows 1..2, over the green. The second is 3 x 2 put at (7,
    // 3), so only its top-left texel falls inside the canvas.
    const auto image =
        Draw(8, 4, {"fill", "0", "0", "2", "2", "ff000080;", "fill", "4", "0", "4", "4", "00ff00ff;", "copy",
                    "0",    "0", "2", "2", "5", "1;",        "copy", "0", "0", "3", "2", "7",         "3"});
    struct Case {
        int x, y;
        std::array<int, 4> rgba;
    };
    // (5, 1) holds the red unblended at alpha 128, not mixed with green; (7, 1) and (4, 1) lie
    // just outside the first copy; (0, 0) shows the source stays.
    const Case cases[] = {
        {5, 1, {255, 0, 0, 128}}, {6, 2, {255, 0, 0, 128}}, {7, 1, {0, 255, 0, 255}},
        {4, 1, {0, 255, 0, 255}}, {7, 3, {255, 0, 0, 128}}, {0, 0, {255, 0, 0, 128}},
    };
    for (const auto& c : cases) EXPECT_EQ(Pixel(image, c.x, c.y), c.rgba) << c.x << "," << c.y;
    // Copies white (0, 0) and two clear texels one to the right. (2, 0) ends clear, so the source
    // is read as it stood before the copy began.
    const auto overlapping =
        Draw(4, 1, {"fill", "0", "0", "1", "1", "ffffffff;", "copy", "0", "0", "3", "1", "1", "0"});
    EXPECT_EQ(Pixel(overlapping, 1, 0), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_EQ(Pixel(overlapping, 2, 0), (std::array<int, 4>{0, 0, 0, 0}));
    texgen::Image outside;
    // Source columns 2..4 pass the 4-wide canvas, and this is refused even though the destination
    // fits.
    EXPECT_EQ("command 1: rectangle outside the canvas",
              texgen::Draw(4, 4, texgen::SplitCommands({"copy", "2", "2", "3", "1", "0", "0"}), outside));
}

TEST(TexGen, WritePng_ReadsBackTheSamePixels) {
    // A 5 x 3 vertical gradient is 60 bytes of RGBA, which stbi_load, asked for 4 channels, must
    // return unchanged.
    const auto image = Draw(5, 3, {"gradient", "0", "0", "5", "3", "10203040", "f0e0d0c0"});
    const auto path = platform::test::ProcessTempFolder() / "texgen_test.png";
    ASSERT_TRUE(texgen::WritePng(image, path.string()));
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(std::vector<std::uint8_t>(data, data + 60), image.rgba);
    stbi_image_free(data);
    texgen::Image back;
    ASSERT_TRUE(texgen::ReadPng(path.string(), back));
    EXPECT_EQ(back.rgba, image.rgba);
    std::filesystem::remove(path);
    EXPECT_FALSE(texgen::ReadPng(path.string(), back));
}

// A picture drawn in: scaled up pixel by pixel, averaged down (transparent pixels add no colour),
// or a rectangle of it; a missing picture or a rectangle past its edge names the command.
TEST(TexGen, Image_ScalesAPictureOrItsRectangleIn) {
    // The 2 x 2 picture has red and blue on the top row, green and fully transparent below.
    texgen::Image picture{2, 2, {255, 0, 0, 255, 0, 0, 255, 255, 0, 255, 0, 255, 0, 0, 0, 0}};
    const texgen::ImageSource images = [&](const std::string& name) {
        return name == "pictures/p.png" ? &picture : nullptr;
    };
    const auto draw = [&](std::vector<std::string> words, int w, int h) {
        texgen::Image image;
        EXPECT_EQ("", texgen::Draw(w, h, texgen::SplitCommands(words), image, images));
        return image;
    };
    // Scaled to 4 x 4, each source texel covers 2 x 2: (1, 1) is red, (2, 1) blue and (3, 3)
    // clear.
    const auto up = draw({"image", "0", "0", "4", "4", "pictures/p.png"}, 4, 4);
    EXPECT_EQ(Pixel(up, 1, 1), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(up, 2, 1), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(Pixel(up, 3, 3), (std::array<int, 4>{0, 0, 0, 0}));
    const auto down = draw({"image", "0", "0", "1", "1", "pictures/p.png"}, 1, 1);
    // Down to one texel, the colour averages the three opaque texels, 255 / 3 = 85 per channel,
    // while alpha averages all four, 765 / 4 = 191.25, shown as 191.
    EXPECT_EQ(Pixel(down, 0, 0), (std::array<int, 4>{85, 85, 85, 191}));
    const auto part = draw({"image", "1", "0", "1", "1", "pictures/p.png", "0", "1", "1", "1"}, 2, 1);
    EXPECT_EQ(Pixel(part, 1, 0), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(texgen::ImageNames(texgen::SplitCommands(
                  {"fill", "0", "0", "1", "1", "ffffffff;", "image", "0", "0", "1", "1", "pictures/p.png"})),
              std::vector<std::string>{"pictures/p.png"});
    texgen::Image image;
    EXPECT_EQ(
        "command 1: no picture q.png",
        texgen::Draw(2, 2, texgen::SplitCommands({"image", "0", "0", "1", "1", "q.png"}), image, images));
    // The source rectangle starts at (1, 1) and is 2 wide, so it runs past the 2-wide picture.
    EXPECT_EQ(
        "command 1: rectangle outside pictures/p.png",
        texgen::Draw(
            2, 2, texgen::SplitCommands({"image", "0", "0", "1", "1", "pictures/p.png", "1", "1", "2", "1"}),
            image, images));
}

}  // namespace
