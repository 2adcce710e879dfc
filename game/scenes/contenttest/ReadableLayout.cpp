/*
 * Checks that the texts of one recorded frame stay readable. PictureTexts replays a picture's
 * texgen commands to find where each text's ink lands, and ManifestPictures does this once for
 * every png in the content manifest. LayoutRecorder collects each Drawn2D through the observer;
 * Layout maps the texts of each drawn picture from its source rectangle onto its destination and
 * adds the font's texts line by line. ReadableLayout then drops repeated texts, uses Hidden to
 * find pictures drawn later over each text, and reports overlaps and overhangs no allowance
 * covers. ManifestPictures and Pixels keep function-static caches shared by every test in the
 * process.
 */
#include "game/scenes/contenttest/ReadableLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "tools/databuild/ContentLists.h"
#include "tools/texgen/PieceEdges.h"
#include "tools/texgen/TexGen.h"

namespace scenetest {

namespace {

int Int(const std::string& word) {
    // std::atoi gives 0 for a word that is not a number, so a malformed coordinate becomes zero
    // instead of failing.
    return std::atoi(word.c_str());
}

// The box around the pixels of `image` inside `within` that are not wholly transparent; all zero
// when there are none.
RECT InkBox(const texgen::Image& image, const RECT& within) {
    // Starts inverted (left at within.right, right at within.left, and so for top and bottom) so
    // the first inked pixel sets all four edges through min and max; with no ink, left stays >=
    // right and the all-zero RECT is returned. `within` must lie inside the image.
    RECT ink{within.right, within.bottom, within.left, within.top};
    for (LONG y = within.top; y < within.bottom; ++y) {
        for (LONG x = within.left; x < within.right; ++x) {
            if (image.rgba[static_cast<std::size_t>((y * image.width + x) * 4 + 3)] == 0) continue;
            ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                   std::max(ink.bottom, y + 1)};
        }
    }
    return ink.left < ink.right ? ink : RECT{};
}

bool Overlap(const RECT& a, const RECT& b) {
    // Edges that only touch do not overlap: boxes spanning 16..140 and 140..200 pass.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Inside(const RECT& a, const RECT& b) {
    // Inclusive: a box equal to `b` is inside it.
    return a.left >= b.left && a.top >= b.top && a.right <= b.right && a.bottom <= b.bottom;
}

// Where `a` and `b` meet (empty, left >= right or top >= bottom, when they do not).
RECT Common(const RECT& a, const RECT& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

RECT Moved(const RECT& r, int x, int y) {
    return {r.left + x, r.top + y, r.right + x, r.bottom + y};
}

// A text or digits command drawn alone and opaque at the corner of a width x height canvas.
texgen::Image DrawnAlone(int width, int height, const std::vector<std::string>& command) {
    // The colour argument's index: "text" has x, y, scale, colour, words; "digits" has x, y, cell
    // width, cell height, colour. Drawing at (0, 0) in opaque white makes every inked pixel
    // visible to InkBox whatever the command's own colour.
    const std::size_t color = command[0] == "text" ? 4 : 5;
    std::vector<std::string> alone = {command[0], "0", "0"};
    for (std::size_t i = 3; i < command.size(); ++i) alone.push_back(i == color ? "ffffffff" : command[i]);
    texgen::Image image;
    // The failure is non-fatal; the image is returned as drawn so far.
    EXPECT_EQ("", texgen::Draw(width, height, {alone}, image)) << command[0];
    return image;
}

// A picture the manifest makes: the file the content build leaves it in, its texts and the pieces
// it lists (texgen's "piece": the rectangles the game draws of it).
struct ManifestPicture {
    std::string file;
    std::vector<TextBox> texts;
    std::vector<RECT> pieces;
};

ManifestPicture Read(const databuild::Entry& e) {
    // The first two arguments of a png entry are skipped; the rest are split into texgen commands.
    const std::vector<std::vector<std::string>> commands =
        texgen::SplitCommands({e.args.begin() + 2, e.args.end()});
    ManifestPicture picture{std::string(CONTENT_STAGE_DIR) + "/" + e.archive + "/resource/" + e.name,
                            PictureTexts(e.name, commands),
                            {}};
    // texgen pieces are x, y, width and height; they are stored as edges.
    for (const texgen::Piece& p : texgen::ListedPieces(commands))
        picture.pieces.push_back({p.x, p.y, p.x + p.width, p.y + p.height});
    return picture;
}

// Every picture the manifest makes, by its name below the archives' root.
const std::map<std::string, ManifestPicture>& ManifestPictures() {
    // Built on first use; a manifest read error fails the current test but the map still holds
    // what was read. Only png entries with at least two arguments become pictures.
    static const std::map<std::string, ManifestPicture> pictures = [] {
        std::map<std::string, ManifestPicture> out;
        std::vector<databuild::Entry> entries;
        const std::string error = databuild::ReadManifestLists(CONTENT_DIR, entries);
        EXPECT_EQ("", error);
        for (const databuild::Entry& e : entries) {
            // A later archive's picture replaces an earlier one.
            if (e.kind == "png" && e.args.size() >= 2) out[e.name] = Read(e);
        }
        return out;
    }();
    return pictures;
}

// The pixels of a built picture, read once; null when it cannot be read.
const texgen::Image* Pixels(const std::string& file) {
    // A failed read stays cached as null, so a missing file is tried only once.
    static std::map<std::string, std::unique_ptr<texgen::Image>> read;
    auto [at, added] = read.try_emplace(file);
    if (added) {
        auto image = std::make_unique<texgen::Image>();
        if (texgen::ReadPng(file, *image)) at->second = std::move(image);
    }
    return at->second.get();
}

// How much of `box` the pixels of `p` at least half opaque hide; a picture whose pixels are not
// known hides with its whole rectangle.
enum class Cover { kNone, kPart, kWhole };
Cover Hidden(const DrawnPicture& p, const RECT& box) {
    const RECT& to = p.place.box;
    // No common area means nothing hidden.
    const RECT area = Common(to, box);
    if (area.left >= area.right || area.top >= area.bottom) return Cover::kNone;
    // Compares the four LONGs left, top, right and bottom: true when the text's box lies wholly
    // within the picture's destination.
    const bool inside = std::equal(&area.left, &area.left + 4, &box.left);
    const texgen::Image* pixels = p.file.empty() ? nullptr : Pixels(p.file);
    if (pixels == nullptr) return inside ? Cover::kWhole : Cover::kPart;
    // A non-empty `area` implies `to` is non-empty, so dw and dh are positive.
    const LONG dw = to.right - to.left, dh = to.bottom - to.top;
    const LONG sw = p.source.right - p.source.left, sh = p.source.bottom - p.source.top;
    LONG opaque = 0;
    for (LONG y = area.top; y < area.bottom; ++y) {
        for (LONG x = area.left; x < area.right; ++x) {
            // Maps each destination pixel back into the source by integer scaling: a source 4 wide
            // drawn into 100..180 takes x = 135 to 0 + 35 * 4 / 80 = 1.
            const LONG sx = p.source.left + (x - to.left) * sw / dw;
            const LONG sy = p.source.top + (y - to.top) * sh / dh;
            if (sx < 0 || sy < 0 || sx >= pixels->width || sy >= pixels->height) continue;
            const unsigned alpha = pixels->rgba[static_cast<std::size_t>((sy * pixels->width + sx) * 4 + 3)];
            // The pixel's alpha times the draw alpha must reach half of full: a pixel of 255 drawn
            // at 127 gives 32385, below 32640, so it does not hide, and neither does a pixel of
            // 0x7f drawn at 255.
            if (alpha * p.alpha >= 128 * 255) ++opaque;
        }
    }
    if (opaque == 0) return Cover::kNone;
    // Whole only when the box lies inside the picture and every one of its pixels counted as
    // opaque.
    return inside && opaque == (area.right - area.left) * (area.bottom - area.top) ? Cover::kWhole
                                                                                   : Cover::kPart;
}

std::string Describe(const TextBox& t) {
    std::ostringstream s;
    s << "\"" << t.label << "\" at (" << t.box.left << ", " << t.box.top << ")-(" << t.box.right << ", "
      << t.box.bottom << ")";
    return s.str();
}

// The boxes of each line of a font text, one under the other from the destination's top-left corner.
std::vector<TextBox> TextLines(const dxlib::Drawn2D& d, int order) {
    std::vector<TextBox> lines;
    std::size_t start = 0;
    // Empty lines add no box but still advance the row. For "PLAYER 1\nREADY\n\nGO" with 12 x 24
    // characters at (100, 200), GO sits on row 3: top 200 + 72 = 272, width 2 * 12 = 24. The loop
    // ends once start passes the text's end.
    for (int row = 0; start <= d.text.size(); ++row) {
        std::size_t end = d.text.find('\n', start);
        if (end == std::string::npos) end = d.text.size();
        if (end > start) {
            const auto at = [](float v) { return static_cast<LONG>(std::lround(v)); };
            const LONG top = d.destination.top + at(static_cast<float>(row) * d.lineHeight);
            const LONG width = at(static_cast<float>(end - start) * d.charWidth);
            lines.push_back({{d.destination.left, top, d.destination.left + width, top + at(d.lineHeight)},
                             d.text.substr(start, end - start),
                             order});
        }
        start = end + 1;
    }
    return lines;
}

// Labels are matched by substring. An allowance with an empty second only answers one-label
// questions (b empty); any other answers pairs, in either order, with "*" matching any label.
bool Allowed(const std::vector<LayoutAllowance>& allowed, const std::string& a, const std::string& b) {
    for (const LayoutAllowance& allowance : allowed) {
        const bool first = a.find(allowance.first) != std::string::npos;
        if (allowance.second.empty()) {
            if (b.empty() && first) return true;
            continue;
        }
        if (b.empty()) continue;
        const auto has = [](const std::string& label, const std::string& part) {
            return part == "*" || label.find(part) != std::string::npos;
        };
        if ((first && has(b, allowance.second)) ||
            (has(a, allowance.second) && b.find(allowance.first) != std::string::npos))
            return true;
    }
    return false;
}

}  // namespace

std::vector<TextBox> PictureTexts(const std::string& name,
                                  const std::vector<std::vector<std::string>>& commands) {
    std::vector<TextBox> texts;
    for (const auto& c : commands) {
        if (c[0] == "text" && c.size() > 5) {
            std::string words;
            // The words after the colour are joined with single spaces, as one text.
            for (std::size_t i = 5; i < c.size(); ++i) words += (i > 5 ? " " : "") + c[i];
            const int scale = Int(c[3]);
            // The canvas allows 6 x 7 pixels per character at the scale: "AB" at scale 1 gets 12 x
            // 7, whose ink (0, 0)-(11, 7) moved by (2, 1) gives the box (2, 1)-(13, 8). A text
            // with no ink is dropped.
            const int width = static_cast<int>(words.size()) * 6 * scale, height = 7 * scale;
            const RECT ink = InkBox(DrawnAlone(width, height, c), {0, 0, width, height});
            if (ink.right > 0) texts.push_back({Moved(ink, Int(c[1]), Int(c[2])), name + ": " + words});
        } else if (c[0] == "digits" && c.size() > 5) {
            const int cw = Int(c[3]), ch = Int(c[4]);
            const texgen::Image digits = DrawnAlone(10 * cw, ch, c);
            // Ten cells side by side, one per digit; a digit with no ink is still kept, as an
            // empty box at the command's corner, which Overlap never matches.
            for (int d = 0; d < 10; ++d) {
                const RECT ink = InkBox(digits, {d * cw, 0, d * cw + cw, ch});
                texts.push_back({Moved(ink, Int(c[1]), Int(c[2])), name + ": digit " + std::to_string(d)});
            }
        } else if (c[0] == "copy" && c.size() > 6) {
            // The destination replaces the texts wholly under it; the source's texts, or the parts of
            // them it holds, come along.
            const RECT from{Int(c[1]), Int(c[2]), Int(c[1]) + Int(c[3]), Int(c[2]) + Int(c[4])};
            // dx, dy carry a point of the source to the destination.
            const int dx = Int(c[5]) - from.left, dy = Int(c[6]) - from.top;
            std::vector<TextBox> after;
            // Texts wholly inside the destination are dropped; those only partly under it keep
            // their uncovered ink and stay.
            for (const TextBox& t : texts)
                if (!Inside(t.box, Moved(from, dx, dy))) after.push_back(t);
            // Reads the list from before this copy, so a text both under the destination and in
            // the source is still carried. copy(0, 0, 8, 10, 20, 0) clips (2, 1)-(13, 8) to (2,
            // 1)-(8, 8) and moves it to (22, 1)-(28, 8).
            for (const TextBox& t : texts) {
                if (!Overlap(t.box, from)) continue;
                after.push_back({Moved(Common(t.box, from), dx, dy), t.label});
            }
            texts = std::move(after);
        }
    }
    return texts;
}

LayoutRecorder::LayoutRecorder() {
    // The observer holds `this`, which is why copying is deleted; the destructor removes it.
    dxlib::SetDrawn2DObserver([this](const dxlib::Drawn2D& d) { drawn.push_back(d); });
}

LayoutRecorder::~LayoutRecorder() {
    dxlib::SetDrawn2DObserver(nullptr);
}

DrawnLayout LayoutRecorder::Layout() const {
    DrawnLayout out;
    const dxlib::Drawn2D* previousText = nullptr;
    std::size_t previousLines = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const dxlib::Drawn2D& d = drawn[i];
        const int order = static_cast<int>(i);
        // A draw whose alpha byte is zero is left out entirely, as text and as picture.
        if ((d.color >> 24) == 0) continue;  // not seen
        // A draw without a texture is the font's text.
        if (d.texture == nullptr) {
            std::vector<TextBox> lines = TextLines(d, order);
            // A shadow drawn a pixel or two beside the same text is one text.
            const bool shadow = previousText != nullptr && previousText->text == d.text &&
                                std::abs(previousText->destination.left - d.destination.left) <= 2 &&
                                std::abs(previousText->destination.top - d.destination.top) <= 2;
            // Drops the previous text's lines so the later drawing stands in for the pair; any
            // picture drawn between them resets previousText, so only consecutive draws merge.
            if (shadow) out.texts.resize(out.texts.size() - previousLines);
            out.texts.insert(out.texts.end(), lines.begin(), lines.end());
            previousText = &d;
            previousLines = lines.size();
            continue;
        }
        previousText = nullptr;
        const auto name = pictures.find(d.texture);
        const auto picture =
            name == pictures.end() ? ManifestPictures().end() : ManifestPictures().find(name->second);
        std::ostringstream label;
        label << (name == pictures.end() ? "an unnamed picture" : name->second) << " from (" << d.source.left
              << ", " << d.source.top << ")-(" << d.source.right << ", " << d.source.bottom << ")";
        // An empty file makes Hidden treat the whole destination as covering.
        out.pictures.push_back({{d.destination, label.str(), order},
                                d.source,
                                picture == ManifestPictures().end() ? "" : picture->second.file,
                                d.color >> 24});
        if (picture == ManifestPictures().end()) continue;
        const std::vector<RECT>& pieces = picture->second.pieces;
        // The check applies only to sheets that list pieces.
        if (!pieces.empty() &&
            std::none_of(pieces.begin(), pieces.end(), [&](const RECT& p) { return Inside(d.source, p); }))
            out.unlisted.push_back(label.str() + " lies in no piece its sheet lists");
        const RECT& s = d.source;
        const RECT& to = d.destination;
        const int sw = s.right - s.left, sh = s.bottom - s.top;
        // A source with no width or height carries no texts and would divide by zero below.
        if (sw <= 0 || sh <= 0) continue;
        for (const TextBox& t : picture->second.texts) {
            if (!Overlap(t.box, s)) continue;
            // A text only partly inside the source is reported cut and not placed.
            if (!Inside(t.box, s)) {
                out.cut.push_back(Describe(t) + " cut by the source rectangle");
                continue;
            }
            // Linear integer scaling from source to destination: x = 2 of a 4-wide source drawn
            // into 100..180 lands at 100 + 2 * 80 / 4 = 140. The texts take the picture's order,
            // which allowedOver relies on.
            const auto mapX = [&](LONG x) { return to.left + (x - s.left) * (to.right - to.left) / sw; };
            const auto mapY = [&](LONG y) { return to.top + (y - s.top) * (to.bottom - to.top) / sh; };
            out.texts.push_back(
                {{mapX(t.box.left), mapY(t.box.top), mapX(t.box.right), mapY(t.box.bottom)}, t.label, order});
        }
    }
    return out;
}

::testing::AssertionResult ReadableLayout(const DrawnLayout& layout,
                                          const std::vector<LayoutAllowance>& allowed) {
    std::vector<std::string> faults = layout.cut;
    faults.insert(faults.end(), layout.unlisted.begin(), layout.unlisted.end());
    // The virtual screen is fixed at 640 x 480.
    const RECT screen{0, 0, 640, 480};
    const auto same = [](const TextBox& a, const TextBox& b) {
        return a.label == b.label && std::equal(&a.box.left, &a.box.left + 4, &b.box.left);
    };
    // A text wholly off the screen is not shown, and fails unless it may leave the screen (it scrolls
    // in later); the same text drawn again at the same place (a highlight over its row) is one text.
    std::vector<TextBox> shown, off;
    for (const TextBox& t : layout.texts) {
        const bool onScreen = Overlap(t.box, screen);
        std::vector<TextBox>& into = onScreen ? shown : off;
        // Only the first drawing of a repeated text is kept; its later orders are found again
        // below.
        if (std::any_of(into.begin(), into.end(), [&](const TextBox& other) { return same(other, t); }))
            continue;
        into.push_back(t);
        if (!onScreen && !Allowed(allowed, t.label, ""))
            faults.push_back(Describe(t) + " lies off the screen");
    }
    // A picture drawn after the last time a text was drawn hides it, unless the picture, or a text
    // it holds, may lie there. A text hidden whole is no longer seen by the checks below.
    const auto allowedOver = [&](const TextBox& t, const DrawnPicture& p) {
        // Texts with the picture's order were placed from that picture by Layout, so an allowance
        // for any of them covers the picture too.
        return Allowed(allowed, t.label, p.place.label) ||
               std::any_of(layout.texts.begin(), layout.texts.end(), [&](const TextBox& held) {
                   return held.order == p.place.order && Allowed(allowed, t.label, held.label);
               });
    };
    std::vector<TextBox> seen;
    for (const TextBox& t : shown) {
        // The latest drawing of the same text counts, so a redraw after a picture (order 4 over a
        // picture of order 3) is not hidden.
        int last = t.order;
        for (const TextBox& again : layout.texts)
            if (same(again, t)) last = std::max(last, again.order);
        bool whole = false;
        for (const DrawnPicture& p : layout.pictures) {
            // Only pictures drawn after that last drawing can hide the text.
            const Cover cover = p.place.order > last ? Hidden(p, t.box) : Cover::kNone;
            if (cover != Cover::kNone && !allowedOver(t, p))
                faults.push_back(Describe(t) + " lies under " + Describe(p.place));
            // Even an allowed picture that hides the text whole removes it from the checks below;
            // one that hides it only in part leaves it seen.
            whole = whole || cover == Cover::kWhole;
        }
        if (!whole) seen.push_back(t);
    }
    // Each unordered pair is checked once; Allowed already tries both orders of the labels.
    for (std::size_t i = 0; i < seen.size(); ++i) {
        if (!Inside(seen[i].box, screen) && !Allowed(allowed, seen[i].label, ""))
            faults.push_back(Describe(seen[i]) + " leaves the screen");
        for (std::size_t j = i + 1; j < seen.size(); ++j) {
            if (Overlap(seen[i].box, seen[j].box) && !Allowed(allowed, seen[i].label, seen[j].label))
                faults.push_back(Describe(seen[i]) + " overlaps " + Describe(seen[j]));
        }
    }
    if (faults.empty()) return ::testing::AssertionSuccess();
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    // One fault per line of the failure message.
    for (const std::string& fault : faults) result << fault << "\n";
    return result;
}

}  // namespace scenetest
