// texgen: placeholder pictures for the game's data, drawn from a short list of commands and written
// as 8-bit RGBA PNG. Colours are RRGGBBAA in hex. Commands, drawn in order over a transparent canvas:
//   fill X Y W H COLOR                       a solid rectangle
//   gradient X Y W H FROM TO [h|v]           a linear blend, vertical unless "h"
//   panel X Y W H FILL BORDER [THICKNESS]    a menu panel: filled, with a border (2 pixels)
//   bar X Y W H FROM TO                      a head-up-display bar: horizontal blend, dark 1-pixel rim
//   digits X Y CELLW CELLH COLOR             "0123456789", one digit centred per cell
//   text X Y SCALE COLOR WORD...             words in a 5x7 pixel font, each pixel SCALE x SCALE
//   circle CX CY R COLOR [THICKNESS]         a ring, or a disc when THICKNESS is 0
// The text font holds digits, A-Z (lower case is drawn as upper case), space and . : - ! ? / ( ) %.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace texgen {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows from the top
};

// Draws `commands` (each one command, already split into words) on a transparent W x H canvas.
// Returns an empty string on success, else what is wrong ("command N: ...").
std::string Draw(int width, int height, const std::vector<std::vector<std::string>>& commands, Image& out);

// Splits words into commands at ";" (a word of its own, or the end of a word).
std::vector<std::vector<std::string>> SplitCommands(const std::vector<std::string>& words);

// Writes `image` as PNG. Returns false when the file cannot be written.
bool WritePng(const Image& image, const std::string& path);

}  // namespace texgen
