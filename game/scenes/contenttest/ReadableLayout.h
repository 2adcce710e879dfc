// The layout check of the scene frame tests: the texts of one drawn frame, those inside the
// content's pictures (where the manifest's "text" and "digits" commands put them) and those drawn
// with the font, must neither overlap each other nor leave the 640 x 480 screen, nor be cut by the
// source rectangle a picture is drawn from.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "graphics/Graphics2D.h"

namespace scenetest {

// One text on the screen: its rectangle in virtual units and what it says ("PICTURE: WORDS" for a
// picture's text, the text itself for the font's).
struct TextBox {
    RECT box{};
    std::string label;
};

// An overlap or overhang the screens' own placement makes on purpose: texts whose labels contain
// `first` and `second` may overlap (`second` "*": any text; empty: `first` may leave the screen).
struct LayoutAllowance {
    std::string first;
    std::string second;
};

// Records, while it lives, every picture the scenes load and every rectangle and text drawn.
class LayoutRecorder {
public:
    LayoutRecorder();
    ~LayoutRecorder();
    LayoutRecorder(const LayoutRecorder&) = delete;
    LayoutRecorder& operator=(const LayoutRecorder&) = delete;

    // Forgets what was drawn (not what was loaded): call before drawing the frame to check.
    void StartFrame() { drawn.clear(); }
    // The texts of what was drawn since StartFrame; a text a picture's source rectangle cuts is
    // added to `cut`.
    std::vector<TextBox> Texts(std::vector<std::string>& cut) const;

private:
    std::map<const dxlib::Texture*, std::string> pictures;
    std::vector<dxlib::Drawn2D> drawn;
};

// Success when no two of `texts` overlap and each lies inside the screen, but for `allowed`.
::testing::AssertionResult ReadableLayout(const std::vector<TextBox>& texts,
                                          const std::vector<std::string>& cut,
                                          const std::vector<LayoutAllowance>& allowed);

}  // namespace scenetest
