// The layout check of the frame tests: the texts of one drawn frame, those inside the content's
// pictures (where the manifest's "text" and "digits" commands put them, or "copy" carries them)
// and those drawn with the font (each line of a broken text on its own), must neither overlap each
// other nor leave the 640 x 480 screen, nor be cut by the source rectangle a picture is drawn from,
// nor lie under a picture drawn after them; a picture drawn from a sheet that lists its pieces must
// be drawn from one of them.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "graphics/Graphics2D.h"

namespace scenetest {

// One text or picture on the screen: its rectangle in virtual units, what it says ("PICTURE: WORDS"
// for a picture's text, the text itself for the font's, "PICTURE from (LEFT, TOP)-(RIGHT, BOTTOM)"
// with the source rectangle for a picture) and its place in the order of drawing.
struct TextBox {
    RECT box{};
    std::string label;
    int order = 0;
};

// An overlap or overhang the screens' own placement makes on purpose: texts or pictures whose labels
// contain `first` and `second` may overlap (`second` "*": any; empty: `first` may leave the screen,
// wholly too, as a text that scrolls in).
// A picture may also lie wherever a text it holds may.
struct LayoutAllowance {
    std::string first;
    std::string second;
};

// One picture drawn: where it landed, the rectangle of the picture it was drawn from, the file the
// content build left the picture in (empty when unknown: then its whole rectangle hides what lies
// under it) and the alpha it was drawn with.
struct DrawnPicture {
    TextBox place;
    RECT source{};
    std::string file;
    unsigned alpha = 255;
};

// What one frame showed: its texts, the pictures drawn, the texts that a picture's source
// rectangle cuts, and the pictures drawn from a sheet that lists its pieces (texgen's "piece") from
// a rectangle inside none of them: scaled, such a rectangle's edges blend what lies beside them.
struct DrawnLayout {
    std::vector<TextBox> texts;
    std::vector<DrawnPicture> pictures;
    std::vector<std::string> cut;
    std::vector<std::string> unlisted;
};

// The texts that the texgen commands of the picture `name` leave in it: where "text" and "digits"
// write them and where "copy" carries them, each measured where its ink lies and labelled
// "NAME: WORDS" ("NAME: digit D" for digits).
std::vector<TextBox> PictureTexts(const std::string& name,
                                  const std::vector<std::vector<std::string>>& commands);

// Records, while it lives, every rectangle and text drawn; it knows a picture by the name given to
// Name (a name below the archives' root, as the manifest writes it). A picture it has no name for
// is "an unnamed picture".
class LayoutRecorder {
public:
    LayoutRecorder();
    ~LayoutRecorder();
    LayoutRecorder(const LayoutRecorder&) = delete;
    LayoutRecorder& operator=(const LayoutRecorder&) = delete;

    void Name(const dxlib::Texture* picture, const std::string& name) { pictures[picture] = name; }
    // Forgets what was drawn (not the names): call before drawing the frame to check.
    void StartFrame() { drawn.clear(); }
    // What was drawn since StartFrame.
    DrawnLayout Layout() const;

private:
    std::map<const dxlib::Texture*, std::string> pictures;
    std::vector<dxlib::Drawn2D> drawn;
};

// Success when no picture drawn later hides part of a text (a pixel of it at least half opaque lands
// in the text's box), and no two texts overlap and each lies inside the screen (a text hidden whole
// is not seen; one wholly off the screen fails all the same), but for `allowed`; the texts in
// `layout.cut` and the pictures in `layout.unlisted` fail. A picture's text is measured
// where its ink lies.
::testing::AssertionResult ReadableLayout(const DrawnLayout& layout,
                                          const std::vector<LayoutAllowance>& allowed);

}  // namespace scenetest
