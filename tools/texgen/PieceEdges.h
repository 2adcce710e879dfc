// The pieces of an atlas: rectangles the game draws on their own, scaled, with linear filtering.
// Where a device pixel falls between a piece's edge texel and the texel beside it, it blends the two,
// so the texels beside a piece carry the piece's own edge, and a scaled piece shows no seam.
#pragma once

#include <string>
#include <vector>

#include "tools/texgen/TexGen.h"

namespace texgen {

struct Piece {
    int x = 0, y = 0, width = 0, height = 0;
};

// The pieces that the "piece" commands of `commands` list, in order (those whose numbers do not read
// left out: Draw names them).
std::vector<Piece> ListedPieces(const std::vector<std::vector<std::string>>& commands);

// Repeats the edge rows and columns of each piece (its corner texels too) one texel out, into the
// free texels around it. A texel is free when no piece covers it and it is wholly transparent as
// drawn; past the canvas's edge the texel beside a piece is the one on the other side, where a
// wrapping sampler reads it. A free texel beside several pieces takes the edge of the first listed
// that has it straight beside an edge, else of the first listed that has it at a corner. Every piece
// lies inside the canvas.
void RepeatPieceEdges(Image& image, const std::vector<Piece>& pieces);

}  // namespace texgen
