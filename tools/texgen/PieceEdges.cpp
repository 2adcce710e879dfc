#include "tools/texgen/PieceEdges.h"

#include <algorithm>
#include <cstddef>

namespace texgen {

namespace {

std::size_t Index(const Image& image, int x, int y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x);
}

int Wrap(int v, int size) {
    return (v % size + size) % size;
}

}  // namespace

std::vector<Piece> ListedPieces(const std::vector<std::vector<std::string>>& commands) {
    std::vector<Piece> pieces;
    for (const auto& c : commands) {
        if (c.size() < 5 || c[0] != "piece") continue;
        Piece p;
        if (ParseInt(c[1], p.x).empty() && ParseInt(c[2], p.y).empty() && ParseInt(c[3], p.width).empty() &&
            ParseInt(c[4], p.height).empty())
            pieces.push_back(p);
    }
    return pieces;
}

void RepeatPieceEdges(Image& image, const std::vector<Piece>& pieces) {
    // Taken: drawn on, or inside a piece; a texel filled from one piece's edge is taken too.
    std::vector<bool> taken(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (std::size_t i = 0; i < taken.size(); ++i) taken[i] = image.rgba[i * 4 + 3] != 0;
    for (const Piece& p : pieces)
        for (int y = p.y; y < p.y + p.height; ++y)
            for (int x = p.x; x < p.x + p.width; ++x) taken[Index(image, x, y)] = true;

    const auto fill = [&](const Piece& p, int x, int y) {
        const int tx = Wrap(x, image.width), ty = Wrap(y, image.height);
        const std::size_t to = Index(image, tx, ty);
        if (taken[to]) return;
        taken[to] = true;
        const int sx = std::clamp(x, p.x, p.x + p.width - 1), sy = std::clamp(y, p.y, p.y + p.height - 1);
        std::copy_n(&image.rgba[Index(image, sx, sy) * 4], 4, &image.rgba[to * 4]);
    };
    // Every piece's straight neighbours before any corner: a corner is the weaker neighbour, and across
    // an edge it may even land beside the piece itself.
    for (const Piece& p : pieces) {
        const int right = p.x + p.width, bottom = p.y + p.height;
        for (int x = p.x; x < right; ++x) {
            fill(p, x, p.y - 1);
            fill(p, x, bottom);
        }
        for (int y = p.y; y < bottom; ++y) {
            fill(p, p.x - 1, y);
            fill(p, right, y);
        }
    }
    for (const Piece& p : pieces)
        for (const int y : {p.y - 1, p.y + p.height})
            for (const int x : {p.x - 1, p.x + p.width}) fill(p, x, y);
}

}  // namespace texgen
