// texgen: placeholder pictures for the game's data, drawn from a short list of commands and written
// as 8-bit RGBA PNG. Colours are RRGGBBAA in hex. Commands, drawn in order over a transparent canvas:
//   fill X Y W H COLOR                       a solid rectangle
//   gradient X Y W H FROM TO [h|v]           a linear blend, vertical unless "h"
//   panel X Y W H FILL BORDER [THICKNESS]    a menu panel: filled, with a border (2 pixels)
//   bar X Y W H FROM TO                      a head-up-display bar: horizontal blend, dark 1-pixel rim
//   digits X Y CELLW CELLH COLOR             "0123456789", one digit centred per cell
//   text X Y SCALE COLOR WORD...             words in a 5x7 pixel font, each pixel SCALE x SCALE
//   circle CX CY R COLOR [THICKNESS]         a ring, or a disc when THICKNESS is 0
//   image X Y W H NAME [SX SY SW SH]         the picture NAME (or its rectangle SX SY SW SH) scaled
//                                            into the rectangle, each pixel the mean of those it covers
//   copy X Y W H TOX TOY                     the canvas's rectangle as drawn so far, put at (TOX, TOY)
//                                            in place of what lies there
//   piece X Y W H                            a rectangle the game draws on its own: once all is drawn,
//                                            its edge texels are repeated into the free texels around
//                                            it, so that drawn scaled it blends no neighbour
//                                            (PieceEdges.h)
// The text font holds digits, A-Z (lower case is drawn as upper case), space and . : - ! ? / ( ) %.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace texgen {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows from the top
};

// The picture an "image" command names, or null when there is none.
using ImageSource = std::function<const Image*(const std::string& name)>;

// Draws `commands` (each one command, already split into words) on a transparent W x H canvas;
// "image" commands take their pictures from `images`. Returns an empty string on success, else
// what is wrong ("command N: ...").
std::string Draw(int width, int height, const std::vector<std::vector<std::string>>& commands, Image& out,
                 const ImageSource& images = {});

// Reads `word`, the whole of it, as a decimal number from -65536 to 65536 into `value` (left as it
// is on failure). Returns an empty string on success, else what is wrong ("not a number: WORD",
// "out of range: WORD"; an empty word shows as "(empty)").
std::string ParseInt(const std::string& word, int& value);

// Reads a picture's width and height with ParseInt into `width` and `height`. Returns an empty string
// on success, else what is wrong, naming the one ("width: not a number: 12abc").
std::string ParseSize(const std::string& widthWord, const std::string& heightWord, int& width, int& height);

// The names that the "image" commands of `commands` draw, in order.
std::vector<std::string> ImageNames(const std::vector<std::vector<std::string>>& commands);

// Splits words into commands at ";" (a word of its own, or the end of a word). Empty words stay,
// so a command's arguments are counted as typed.
std::vector<std::vector<std::string>> SplitCommands(const std::vector<std::string>& words);

// Writes `image` as PNG. Returns false when the file cannot be written.
bool WritePng(const Image& image, const std::string& path);
// Reads a PNG (or another picture stb_image knows) as RGBA. Returns false when it cannot.
bool ReadPng(const std::string& path, Image& out);

}  // namespace texgen
