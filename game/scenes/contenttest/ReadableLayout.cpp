#include "game/scenes/contenttest/ReadableLayout.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "game/scenes/SceneSupport.h"
#include "tools/databuild/ContentLists.h"
#include "tools/texgen/TexGen.h"

namespace scenetest {

namespace {

// texgen's font: 5 x 7 pixel glyphs, 6 apart, each pixel SCALE square.
constexpr int kGlyphWidth = 5, kGlyphHeight = 7, kGlyphAdvance = 6;

int Int(const std::string& word) {
    return std::atoi(word.c_str());
}

// The texts of every picture the manifest makes, by its name below the archives' root.
const std::map<std::string, std::vector<TextBox>>& PictureTexts() {
    static const std::map<std::string, std::vector<TextBox>> texts = [] {
        std::map<std::string, std::vector<TextBox>> out;
        std::vector<databuild::Entry> entries;
        const std::string error = databuild::ReadManifestLists(CONTENT_DIR, entries);
        EXPECT_EQ("", error);
        for (const databuild::Entry& e : entries) {
            if (e.kind != "png" || e.args.size() < 2) continue;
            std::vector<TextBox>& boxes = out[e.name];
            boxes.clear();  // a later archive's picture replaces an earlier one
            for (const auto& c : texgen::SplitCommands({e.args.begin() + 2, e.args.end()})) {
                if (c[0] == "text" && c.size() > 5) {
                    std::string words;
                    for (std::size_t i = 5; i < c.size(); ++i) words += (i > 5 ? " " : "") + c[i];
                    const int x = Int(c[1]), y = Int(c[2]), scale = Int(c[3]);
                    const int width = (static_cast<int>(words.size()) * kGlyphAdvance - 1) * scale;
                    boxes.push_back({{x, y, x + width, y + kGlyphHeight * scale}, e.name + ": " + words});
                } else if (c[0] == "digits" && c.size() > 4) {
                    const int x = Int(c[1]), y = Int(c[2]), cw = Int(c[3]), ch = Int(c[4]);
                    const int scale = std::max(1, std::min(cw / kGlyphAdvance, ch / (kGlyphHeight + 1)));
                    for (int d = 0; d < 10; ++d) {
                        const int left = x + d * cw + (cw - kGlyphWidth * scale) / 2;
                        const int top = y + (ch - kGlyphHeight * scale) / 2;
                        boxes.push_back({{left, top, left + kGlyphWidth * scale, top + kGlyphHeight * scale},
                                         e.name + ": digit " + std::to_string(d)});
                    }
                }
            }
        }
        return out;
    }();
    return texts;
}

bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Inside(const RECT& a, const RECT& b) {
    return a.left >= b.left && a.top >= b.top && a.right <= b.right && a.bottom <= b.bottom;
}

std::string Describe(const TextBox& t) {
    std::ostringstream s;
    s << "\"" << t.label << "\" at (" << t.box.left << ", " << t.box.top << ")-(" << t.box.right << ", "
      << t.box.bottom << ")";
    return s.str();
}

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

LayoutRecorder::LayoutRecorder() {
    game::scenes::SetPictureLoadObserver(
        [this](const dxlib::Texture* picture, const std::string& path) { pictures[picture] = path; });
    dxlib::SetDrawn2DObserver([this](const dxlib::Drawn2D& d) { drawn.push_back(d); });
}

LayoutRecorder::~LayoutRecorder() {
    game::scenes::SetPictureLoadObserver(nullptr);
    dxlib::SetDrawn2DObserver(nullptr);
}

std::vector<TextBox> LayoutRecorder::Texts(std::vector<std::string>& cut) const {
    std::vector<TextBox> out;
    for (const dxlib::Drawn2D& d : drawn) {
        if ((d.color >> 24) == 0) continue;  // not seen
        if (d.texture == nullptr) {
            // A shadow drawn a pixel or two beside the same text is one text.
            const bool shadow = !out.empty() && out.back().label == d.text &&
                                std::abs(out.back().box.left - d.destination.left) <= 2 &&
                                std::abs(out.back().box.top - d.destination.top) <= 2;
            if (shadow)
                out.back().box = d.destination;
            else
                out.push_back({d.destination, d.text});
            continue;
        }
        const auto picture = pictures.find(d.texture);
        if (picture == pictures.end()) continue;
        const auto texts = PictureTexts().find(picture->second);
        if (texts == PictureTexts().end()) continue;
        const RECT& s = d.source;
        const RECT& to = d.destination;
        const int sw = s.right - s.left, sh = s.bottom - s.top;
        if (sw <= 0 || sh <= 0) continue;
        for (const TextBox& t : texts->second) {
            if (!Overlap(t.box, s)) continue;
            if (!Inside(t.box, s)) {
                cut.push_back(Describe(t) + " cut by the source rectangle");
                continue;
            }
            const auto mapX = [&](LONG x) { return to.left + (x - s.left) * (to.right - to.left) / sw; };
            const auto mapY = [&](LONG y) { return to.top + (y - s.top) * (to.bottom - to.top) / sh; };
            out.push_back(
                {{mapX(t.box.left), mapY(t.box.top), mapX(t.box.right), mapY(t.box.bottom)}, t.label});
        }
    }
    return out;
}

::testing::AssertionResult ReadableLayout(const std::vector<TextBox>& texts,
                                          const std::vector<std::string>& cut,
                                          const std::vector<LayoutAllowance>& allowed) {
    std::vector<std::string> faults = cut;
    const RECT screen{0, 0, 640, 480};
    // A text wholly off the screen is not shown (it scrolls in later); the same text drawn again at
    // the same place (a highlight over its row) is one text.
    std::vector<TextBox> shown;
    for (const TextBox& t : texts) {
        const bool again = std::any_of(shown.begin(), shown.end(), [&](const TextBox& other) {
            return other.label == t.label && std::equal(&other.box.left, &other.box.left + 4, &t.box.left);
        });
        if (Overlap(t.box, screen) && !again) shown.push_back(t);
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (!Inside(shown[i].box, screen) && !Allowed(allowed, shown[i].label, ""))
            faults.push_back(Describe(shown[i]) + " leaves the screen");
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            if (Overlap(shown[i].box, shown[j].box) && !Allowed(allowed, shown[i].label, shown[j].label))
                faults.push_back(Describe(shown[i]) + " overlaps " + Describe(shown[j]));
        }
    }
    if (faults.empty()) return ::testing::AssertionSuccess();
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    for (const std::string& fault : faults) result << fault << "\n";
    return result;
}

}  // namespace scenetest
