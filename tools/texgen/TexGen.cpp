/*
 * Draws a texture from word commands onto an RGBA canvas that starts fully transparent. Draw sizes
 * the output and hands each command to Run, which reads its arguments with Int and ParseColor and
 * paints through a Canvas holding a reference to the output image. The first command that throws
 * stops drawing, and its message comes back prefixed with the command's 1-based number. "piece"
 * commands paint nothing: they gather rectangles that RepeatPieceEdges pads only after every
 * command has run. SplitCommands cuts a word list into commands at trailing semicolons, ImageNames
 * lists the pictures that image commands name, and ReadPng and WritePng move images in and out
 * through stb.
 */
#include "tools/texgen/TexGen.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "tools/texgen/PieceEdges.h"

namespace texgen {

namespace {

// Straight, not premultiplied, channels in 0–255, where alpha 255 is opaque.
struct Color {
    std::uint8_t r, g, b, a;
};

// Where the pixel (x, y) of `image` begins in its bytes.
std::size_t Offset(const Image& image, int x, int y) {
    // Rows lie end to end at four bytes per pixel; for example, width 10 puts (3, 2) at (2*10+3)*4
    // = 92.
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
            static_cast<std::size_t>(x)) *
           4;
}

// Rows of a 5x7 glyph, top first; bit 4 is the leftmost column.
using Glyph = std::array<std::uint8_t, 7>;
// Built once on first use; Glyph looks characters up upper-cased, so only upper-case letters need
// entries.
const std::map<char, Glyph>& Font() {
    static const std::map<char, Glyph> font = {
        {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
        {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
        {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
        {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
        {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
        {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
        {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
        {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
        {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
        {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
        {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
        {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
        {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
        {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
        {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
        {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
        {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
        {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
        {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
        {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
        {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
        {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
        {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
        {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
        {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
        {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
        {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
        {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
        {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
        {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
        {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
        {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
        {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
        {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
        {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}},
        {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
        {' ', {0, 0, 0, 0, 0, 0, 0}},
        {'.', {0, 0, 0, 0, 0, 0x0C, 0x0C}},
        {':', {0, 0x0C, 0x0C, 0, 0x0C, 0x0C, 0}},
        {'-', {0, 0, 0, 0x1F, 0, 0, 0}},
        {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0, 0x04}},
        {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0, 0x04}},
        {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}},
        {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}},
        {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
        {'%', {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03}},
    };
    return font;
}
constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
// One column wider than a glyph, which leaves a blank column between neighbouring characters.
constexpr int kGlyphAdvance = 6;
// ParseInt rejects anything beyond this in either direction.
constexpr int kMaxCoordinate = 65536;

// A word as a message shows it: an empty one would otherwise vanish from the message.
std::string Shown(const std::string& word) {
    return word.empty() ? "(empty)" : word;
}

// Wraps the output image without owning it. Every drawing method clips to the canvas, but Copy and
// RequireInside throw when their source lies outside it.
class Canvas {
public:
    explicit Canvas(Image& image) : image(image) {}

    // Source-over blending, so translucent colours layer as a painter expects.
    void Plot(int x, int y, Color c) {
        // A pixel off the canvas is dropped silently, which lets shapes hang over the edge.
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
        std::uint8_t* p = &image.rgba[Offset(image, x, y)];
        const float sa = c.a / 255.0f;
        const float da = p[3] / 255.0f;
        // Alpha composes as sa + da(1−sa); half alpha over opaque gives 1, and half alpha over
        // empty gives 0.5, with the colour then wholly the source's.
        const float oa = sa + da * (1.0f - sa);
        const std::uint8_t src[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k) {
            // oa is 0 only when both pixels are fully transparent, and then the colour is zeroed.
            const float v = oa > 0 ? (src[k] * sa + p[k] * da * (1.0f - sa)) / oa : 0.0f;
            p[k] = static_cast<std::uint8_t>(std::lround(v));
        }
        p[3] = static_cast<std::uint8_t>(std::lround(oa * 255.0f));
    }

    // Loops run over the part inside the canvas only, so a huge rectangle costs no more than the canvas.
    void Fill(int x, int y, int w, int h, Color c) {
        // A zero or negative width or height leaves a loop empty, so nothing is drawn.
        for (int j = std::max(y, 0); j < std::min(y + h, image.height); ++j)
            for (int i = std::max(x, 0); i < std::min(x + w, image.width); ++i) Plot(i, j, c);
    }

    void Gradient(int x, int y, int w, int h, Color from, Color to, bool horizontal) {
        // Dividing by span−1 makes the last pixel land exactly on `to`: width 5 gives t = 0, 0.25,
        // …, 1. A span of 1 divides by 1 and gets `from`.
        const int steps = std::max(1, (horizontal ? w : h) - 1);
        // i and j count from the rectangle's own corner, so clipping keeps t measured from the
        // unclipped edge.
        for (int j = std::max(0, -y); j < std::min(h, image.height - y); ++j) {
            for (int i = std::max(0, -x); i < std::min(w, image.width - x); ++i) {
                const float t = static_cast<float>(horizontal ? i : j) / static_cast<float>(steps);
                Plot(x + i, y + j, Mix(from, to, t));
            }
        }
    }

    void Glyph(int x, int y, int scale, Color c, char ch) {
        const auto& font = Font();
        const auto it = font.find(static_cast<char>(std::toupper(static_cast<unsigned char>(ch))));
        // An unknown character throws, which fails the whole command.
        if (it == font.end()) throw std::runtime_error(std::string("no glyph for '") + ch + "'");
        for (int row = 0; row < kGlyphHeight; ++row) {
            for (int col = 0; col < kGlyphWidth; ++col) {
                // Column 0 shifts by 4, reading bit 4, the leftmost.
                if ((it->second[static_cast<std::size_t>(row)] >> (kGlyphWidth - 1 - col)) & 1)
                    Fill(x + col * scale, y + row * scale, scale, scale, c);
            }
        }
    }

    // The source rectangle (sx, sy, sw, sh) of `picture` scaled over (x, y, w, h): each pixel is
    // the alpha-weighted mean of the source pixels it covers (at least the nearest one).
    void Blit(int x, int y, int w, int h, const Image& picture, int sx, int sy, int sw, int sh) {
        for (int j = std::max(0, -y); j < std::min(h, image.height - y); ++j) {
            // Each target row covers source rows [y0, y1). With sh=4 and h=2, row 0 covers
            // sy..sy+1. When scaling up with sh=2 and h=4, row 1 covers just sy, because y1 is
            // forced past y0.
            const int y0 = sy + j * sh / h, y1 = std::max(y0 + 1, sy + (j + 1) * sh / h);
            for (int i = std::max(0, -x); i < std::min(w, image.width - x); ++i) {
                const int x0 = sx + i * sw / w, x1 = std::max(x0 + 1, sx + (i + 1) * sw / w);
                double sum[4] = {0, 0, 0, 0};
                for (int v = y0; v < y1; ++v) {
                    for (int u = x0; u < x1; ++u) {
                        const std::uint8_t* p = &picture.rgba[Offset(picture, u, v)];
                        // Colour is weighted by alpha so that transparent texels do not pull the
                        // mean toward their hidden colour.
                        for (int k = 0; k < 3; ++k) sum[k] += p[k] * p[3];
                        sum[3] += p[3];
                    }
                }
                // A covered area with no alpha at all leaves the destination as it was.
                if (sum[3] <= 0) continue;
                const auto channel = [&](int k) {
                    return static_cast<std::uint8_t>(std::lround(sum[k] / sum[3]));
                };
                // Alpha is the plain mean over every covered texel, transparent ones included,
                // while colour is the alpha-weighted mean.
                const double count = static_cast<double>((x1 - x0) * (y1 - y0));
                Plot(x + i, y + j,
                     {channel(0), channel(1), channel(2),
                      static_cast<std::uint8_t>(std::lround(sum[3] / count))});
            }
        }
    }

    // The rectangle (x, y, w, h) as it stands, put at (toX, toY) in place of what lies there.
    void Copy(int x, int y, int w, int h, int toX, int toY) {
        // Only the source must lie wholly inside; the destination is clipped.
        RequireInside(x, y, w, h);
        // The snapshot lets an overlapping source and destination read the pixels from before the
        // copy.
        const Image before = image;
        for (int j = std::max(0, -toY); j < std::min(h, image.height - toY); ++j) {
            for (int i = std::max(0, -toX); i < std::min(w, image.width - toX); ++i)
                std::copy_n(&before.rgba[Offset(before, x + i, y + j)], 4,
                            &image.rgba[Offset(image, toX + i, toY + j)]);
        }
    }

    void RequireInside(int x, int y, int w, int h) const {
        if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > image.width || y + h > image.height)
            throw std::runtime_error("rectangle outside the canvas");
    }

    int Width() const { return image.width; }
    int Height() const { return image.height; }

    static Color Mix(Color a, Color b, float t) {
        const auto m = [t](std::uint8_t p, std::uint8_t q) {
            // Linear interpolation on ints, rounded; q−p may be negative.
            return static_cast<std::uint8_t>(std::lround(p + (q - p) * t));
        };
        return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
    }

private:
    Image& image;
};

// The message for a missing argument names its index within the command, counting the command word
// as 0.
int Int(const std::vector<std::string>& words, std::size_t i) {
    if (i >= words.size()) throw std::runtime_error("missing argument " + std::to_string(i));
    int value = 0;
    const std::string error = ParseInt(words[i], value);
    if (!error.empty()) throw std::runtime_error(error);
    return value;
}

Color ParseColor(const std::vector<std::string>& words, std::size_t i) {
    if (i >= words.size()) throw std::runtime_error("missing colour");
    const std::string& text = words[i];
    // Exactly eight hex digits are required; for example, "ff000080" gives r 255, g 0, b 0, a 128.
    if (text.size() != 8 || !std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(c); }))
        throw std::runtime_error("not an RRGGBBAA colour: " + Shown(text));
    // The check above means stoul cannot throw here and the value fits in 32 bits.
    const auto value = static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

// w is never empty, because Draw skips empty commands. "piece" commands append to `pieces`.
void Run(Canvas& canvas, const std::vector<std::string>& w, const ImageSource& images,
         std::vector<Piece>& pieces) {
    const std::string& op = w[0];
    if (op == "image") {
        // The target rectangle is read before the picture name, so a bad number is reported ahead
        // of a missing name.
        const int x = Int(w, 1), y = Int(w, 2), width = Int(w, 3), height = Int(w, 4);
        if (w.size() < 6) throw std::runtime_error("missing picture name");
        // An empty ImageSource means no picture is available, which reports the same error as an
        // unknown name.
        const Image* picture = images ? images(w[5]) : nullptr;
        if (picture == nullptr) throw std::runtime_error("no picture " + w[5]);
        int sx = 0, sy = 0, sw = picture->width, sh = picture->height;
        // The source rectangle is optional, but once a sixth word is given all four of its numbers
        // are required.
        if (w.size() > 6) {
            sx = Int(w, 6);
            sy = Int(w, 7);
            sw = Int(w, 8);
            sh = Int(w, 9);
        }
        if (sx < 0 || sy < 0 || sw <= 0 || sh <= 0 || sx + sw > picture->width || sy + sh > picture->height)
            throw std::runtime_error("rectangle outside " + w[5]);
        // A zero or negative target size draws nothing, though the source rectangle has already
        // been checked.
        if (width > 0 && height > 0) canvas.Blit(x, y, width, height, *picture, sx, sy, sw, sh);
        return;
    }
    if (op == "circle") {
        const int cx = Int(w, 1), cy = Int(w, 2), r = Int(w, 3);
        const Color c = ParseColor(w, 4);
        const int t = w.size() > 5 ? Int(w, 5) : 0;
        // Rows and columns are clipped to the canvas before any distance is computed.
        for (int j = std::max(cy - r, 0); j <= std::min(cy + r, canvas.Height() - 1); ++j) {
            for (int i = std::max(cx - r, 0); i <= std::min(cx + r, canvas.Width() - 1); ++i) {
                const double d = std::hypot(i - cx, j - cy);
                // t 0 fills the disc. Otherwise it draws a ring of pixels with distance in (r−t,
                // r]; r=10 with t=2 keeps distances above 8 up to 10.
                if (d <= r && (t == 0 || d > r - t)) canvas.Plot(i, j, c);
            }
        }
        return;
    }
    if (op == "text") {
        const int x = Int(w, 1), y = Int(w, 2), scale = Int(w, 3);
        const Color c = ParseColor(w, 4);
        std::string line;
        // The remaining words are joined with single spaces, so runs of spaces in the source
        // collapse to one.
        for (std::size_t i = 5; i < w.size(); ++i) line += (i > 5 ? " " : "") + w[i];
        for (std::size_t i = 0; i < line.size(); ++i)
            canvas.Glyph(x + static_cast<int>(i) * kGlyphAdvance * scale, y, scale, c, line[i]);
        return;
    }
    // This is checked before the rectangle is read, so a misspelt command is reported as unknown
    // rather than as a bad number.
    if (op != "fill" && op != "gradient" && op != "panel" && op != "bar" && op != "digits" && op != "copy" &&
        op != "piece")
        throw std::runtime_error("unknown command: " + op);
    // Every other command starts with a rectangle (or a place), read first so that errors name
    // the first bad argument.
    const int x = Int(w, 1), y = Int(w, 2), width = Int(w, 3), height = Int(w, 4);
    if (op == "fill") {
        canvas.Fill(x, y, width, height, ParseColor(w, 5));
    } else if (op == "gradient") {
        const Color from = ParseColor(w, 5), to = ParseColor(w, 6);
        canvas.Gradient(x, y, width, height, from, to, w.size() > 7 && w[7] == "h");
    } else if (op == "panel") {
        const Color fill = ParseColor(w, 5), border = ParseColor(w, 6);
        // The border is 2 pixels thick by default. The side bands sit between the top and bottom
        // bands, so a translucent border is never blended twice at a corner.
        const int t = w.size() > 7 ? Int(w, 7) : 2;
        canvas.Fill(x, y, width, height, fill);
        canvas.Fill(x, y, width, t, border);
        canvas.Fill(x, y + height - t, width, t, border);
        canvas.Fill(x, y + t, t, height - 2 * t, border);
        canvas.Fill(x + width - t, y + t, t, height - 2 * t, border);
    } else if (op == "bar") {
        const Color from = ParseColor(w, 5), to = ParseColor(w, 6);
        // An opaque dark rectangle whose one-pixel rim is left showing as a frame around the
        // gradient.
        canvas.Fill(x, y, width, height, {16, 16, 16, 255});
        canvas.Gradient(x + 1, y + 1, width - 2, height - 2, from, to, true);
    } else if (op == "piece") {
        // A piece must lie inside the canvas, which RepeatPieceEdges relies on; the rectangle is
        // only recorded here.
        canvas.RequireInside(x, y, width, height);
        pieces.push_back({x, y, width, height});
    } else if (op == "copy") {
        const int toX = Int(w, 5), toY = Int(w, 6);
        canvas.Copy(x, y, width, height, toX, toY);
    } else if (op == "digits") {
        const int cw = width, ch = height;
        const Color c = ParseColor(w, 5);
        // Ten cells of cw by ch sit side by side, and scale is the largest integer fitting one
        // advance across and eight rows down, at least 1. For cw 24 and ch 32, scale is 4 and each
        // 20x28 glyph is centred 2 pixels in.
        const int scale = std::max(1, std::min(cw / kGlyphAdvance, ch / (kGlyphHeight + 1)));
        for (int d = 0; d < 10; ++d) {
            canvas.Glyph(x + d * cw + (cw - kGlyphWidth * scale) / 2, y + (ch - kGlyphHeight * scale) / 2,
                         scale, c, static_cast<char>('0' + d));
        }
    } else {
        throw std::runtime_error("unknown command: " + op);
    }
}

}  // namespace

std::string Draw(int width, int height, const std::vector<std::vector<std::string>>& commands, Image& out,
                 const ImageSource& images) {
    // Both sides must lie in 1..4096.
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return "size out of range";
    out.width = width;
    out.height = height;
    // Starting at alpha 0 everywhere marks every undrawn texel as free for RepeatPieceEdges.
    out.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    Canvas canvas(out);
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (commands[i].empty()) continue;
        try {
            Run(canvas, commands[i], images, pieces);
        } catch (const std::exception& e) {
            // Empty commands are still counted, so the number matches the command's position in
            // the list.
            return "command " + std::to_string(i + 1) + ": " + e.what();
        }
    }
    // This runs last, so the padding copies the final pixels of each piece.
    RepeatPieceEdges(out, pieces);
    return {};
}

// Returns an empty string on success and a message otherwise; `value` is untouched on failure.
std::string ParseInt(const std::string& word, int& value) {
    std::size_t used = 0;
    int read = 0;
    try {
        read = std::stoi(word, &used);
    } catch (const std::invalid_argument&) {
        return "not a number: " + Shown(word);
    } catch (const std::out_of_range&) {
        return "out of range: " + word;
    }
    // stoi stops at the first character it cannot read, so "12px" uses 2 of 4 characters and is
    // rejected here.
    if (used != word.size()) return "not a number: " + word;
    // Keeps sums of places and sizes far from overflow.
    if (read < -kMaxCoordinate || read > kMaxCoordinate) return "out of range: " + word;
    value = read;
    return {};
}

// Each error says which of the two words was wrong. Width is written before height is read.
std::string ParseSize(const std::string& widthWord, const std::string& heightWord, int& width, int& height) {
    if (std::string error = ParseInt(widthWord, width); !error.empty()) return "width: " + error;
    if (std::string error = ParseInt(heightWord, height); !error.empty()) return "height: " + error;
    return {};
}

// {"fill", …, "ff0000ff;", "text", …} gives two commands. A lone ";" adds no word, and a command
// ends only if it holds words, so ";;" never makes an empty command.
std::vector<std::vector<std::string>> SplitCommands(const std::vector<std::string>& words) {
    std::vector<std::vector<std::string>> commands(1);
    for (std::string word : words) {
        const bool ends = !word.empty() && word.back() == ';';
        if (ends) word.pop_back();
        // An empty word typed as such is an argument (named when it is wrong); ";" alone is none.
        if (!ends || !word.empty()) commands.back().push_back(word);
        if (ends && !commands.back().empty()) commands.emplace_back();
    }
    // A trailing empty command, left open by a final semicolon or empty input, is dropped.
    if (commands.back().empty()) commands.pop_back();
    return commands;
}

std::vector<std::string> ImageNames(const std::vector<std::vector<std::string>>& commands) {
    std::vector<std::string> names;
    for (const auto& command : commands)
        if (command.size() > 5 && command[0] == "image") names.push_back(command[5]);
    return names;
}

bool ReadPng(const std::string& path, Image& out) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A read error fails, but stopping at end of file does not.
    if (!in.good() && !in.eof()) return false;
    // An empty file and anything over 64 MiB are refused before decoding.
    if (bytes.empty() || bytes.size() > 64u << 20) return false;
    int w = 0, h = 0, channels = 0;
    // stb is asked for four channels whatever the file holds, which matches the RGBA layout of
    // Image.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                            static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (pixels == nullptr) return false;
    out.width = w;
    out.height = h;
    // The pixels are copied into the Image before stb's buffer is freed.
    out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}

bool WritePng(const Image& image, const std::string& path) {
    // Rows are packed width*4 bytes apart; stb returns 0 on failure.
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) !=
           0;
}

}  // namespace texgen
