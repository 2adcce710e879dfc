/*
 * Paints a message box into a pixel buffer. DrawMessageBox measures the text lines and button
 * labels with the game's fixed-pitch face and sizes the picture from them and the margins. It then
 * draws the text and a right-aligned row of buttons, recording each button's rectangle for
 * ButtonAt. Typeface keeps the font selected into a screen context for the whole drawing. Canvas
 * writes into the picture's pixels, clipping to its bounds, and blends each glyph's 17-level
 * coverage over what is there; text breaks only at its own "\n".
 */
#include "platform/winui/MessageBoxPicture.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/Gdi.h"

namespace platform::winui {

namespace {

constexpr std::uint32_t kBackground = 0xF0F0F0;
constexpr std::uint32_t kInk = 0x000000;
constexpr std::uint32_t kButtonFace = 0xE1E1E1;
constexpr std::uint32_t kButtonEdge = 0xADADAD;
constexpr std::uint32_t kDefaultEdge = 0x0078D7;
constexpr int kMargin = 16;
constexpr int kLineGap = 2;
constexpr int kButtonMinWidth = 88;
constexpr int kButtonPadding = 12;
constexpr int kButtonGap = 8;
constexpr int kButtonExtraHeight = 10;
// FIXED values {fraction, whole}: 1 on the diagonal, so glyphs come unscaled.
constexpr MAT2 kIdentity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
// "ＭＳ ゴシック" in code page 932: the game's fixed-pitch Japanese face. At a 16-pixel em a narrow
// character takes 8 pixels and a wide one 16, as WrapMessageText reckons.
constexpr char kGothic[] = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";
constexpr LONG kEmHeight = 16;

struct Glyph {
    GLYPHMETRICS metrics{};
    std::vector<BYTE> levels;  // empty for a blank glyph or one the face cannot render
};

// The game's face selected into a screen context, for as long as this lives.
class Typeface {
public:
    Typeface() {
        LOGFONTA logfont{};
        // A negative height asks for a 16-pixel em rather than a 16-pixel cell.
        logfont.lfHeight = -kEmHeight;
        logfont.lfCharSet = SHIFTJIS_CHARSET;
        logfont.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        std::memcpy(logfont.lfFaceName, kGothic, sizeof kGothic);
        font = CreateFontIndirectA(&logfont);
        dc = GetDC(nullptr);
        if (font != nullptr && dc != nullptr) {
            stock = SelectObject(dc, font);
            ready = stock != nullptr && GetTextMetricsW(dc, &metrics);
        }
    }
    ~Typeface() {
        if (stock != nullptr) SelectObject(dc, stock);
        if (dc != nullptr) ReleaseDC(nullptr, dc);
        if (font != nullptr) DeleteObject(font);
    }
    Typeface(const Typeface&) = delete;
    Typeface& operator=(const Typeface&) = delete;

    Glyph Render(wchar_t character) const {
        // Control characters take a space's room; beyond 16 bits the code page's default character.
        UINT code = character < 0x20 ? 0x20 : static_cast<UINT>(character);
        if (code > 0xFFFF) code = 0x30FB;
        Glyph glyph;
        const DWORD size =
            GetGlyphOutlineW(dc, code, GGO_GRAY4_BITMAP, &glyph.metrics, 0, nullptr, &kIdentity);
        if (size == GDI_ERROR) {
            glyph.metrics = GLYPHMETRICS{};
            // On failure the glyph is blank with the advance WrapMessageText reckons: 8 below
            // 0x2E80, else 16.
            glyph.metrics.gmCellIncX = static_cast<short>(character < 0x2E80 ? kEmHeight / 2 : kEmHeight);
            return glyph;
        }
        // Size 0 is a glyph with nothing to draw, such as a space; its metrics still give the
        // advance.
        if (size == 0) return glyph;
        glyph.levels.resize(size);
        if (GetGlyphOutlineW(dc, code, GGO_GRAY4_BITMAP, &glyph.metrics, size, glyph.levels.data(),
                             &kIdentity) != size)
            glyph.levels.clear();
        return glyph;
    }
    int Width(const std::wstring& line) const {
        int width = 0;
        for (const wchar_t c : line) width += Render(c).metrics.gmCellIncX;
        return width;
    }

    bool ready = false;
    TEXTMETRICW metrics{};

private:
    HFONT font = nullptr;
    HDC dc = nullptr;
    HGDIOBJ stock = nullptr;
};

std::uint32_t Blend(std::uint32_t under, std::uint32_t over, int level) {
    std::uint32_t blended = 0;
    for (const int shift : {0, 8, 16}) {
        const int a = static_cast<int>((under >> shift) & 0xFF), b = static_cast<int>((over >> shift) & 0xFF);
        // level runs from 0 to 16: a channel of 240 under ink 0 at level 8 gives 240 + (0 - 240) *
        // 8 / 16 = 120.
        blended |= static_cast<std::uint32_t>(a + (b - a) * level / 16) << shift;
    }
    return blended;
}

class Canvas {
public:
    explicit Canvas(MessageBoxPicture& picture) : picture(picture) {}

    void Fill(int left, int top, int width, int height, std::uint32_t colour) {
        // Clipped to the picture, so a rectangle partly or wholly outside is cut or skipped.
        for (int y = std::max(top, 0); y < std::min(top + height, picture.height); ++y)
            for (int x = std::max(left, 0); x < std::min(left + width, picture.width); ++x)
                picture.pixels[static_cast<std::size_t>(y) * picture.width + x] = colour;
    }
    void Frame(int left, int top, int width, int height, std::uint32_t colour) {
        Fill(left, top, width, 1, colour);
        Fill(left, top + height - 1, width, 1, colour);
        Fill(left, top, 1, height, colour);
        Fill(left + width - 1, top, 1, height, colour);
    }
    // `line` in ink with its pen starting at `x` on the baseline `baseline`.
    void Text(const Typeface& face, const std::wstring& line, int x, int baseline) {
        for (const wchar_t c : line) {
            const Glyph glyph = face.Render(c);
            const GLYPHMETRICS& m = glyph.metrics;
            if (!glyph.levels.empty()) {
                // Bitmap rows are padded to 4 bytes: a black box 10 wide takes 12 bytes a row.
                const UINT rowBytes = (m.gmBlackBoxX + 3) & ~3u;
                // The glyph origin's y counts up from the baseline, so the top row sits that far
                // above it.
                const int left = x + m.gmptGlyphOrigin.x, top = baseline - m.gmptGlyphOrigin.y;
                for (UINT row = 0; row < m.gmBlackBoxY; ++row)
                    for (UINT column = 0; column < m.gmBlackBoxX; ++column)
                        Blot(left + static_cast<int>(column), top + static_cast<int>(row),
                             glyph.levels[row * rowBytes + column]);
            }
            x += m.gmCellIncX;
        }
    }

private:
    void Blot(int x, int y, int level) {
        // Level 0 leaves the pixel as it is; pixels outside the picture are dropped.
        if (level == 0 || x < 0 || y < 0 || x >= picture.width || y >= picture.height) return;
        std::uint32_t& pixel = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
        pixel = Blend(pixel, kInk, level);
    }
    MessageBoxPicture& picture;
};

std::vector<std::wstring> Lines(const std::wstring& text) {
    // Starts with one line, so an empty text is one empty line and a trailing "\n" adds an empty
    // last one.
    std::vector<std::wstring> lines(1);
    for (const wchar_t c : text) {
        if (c == L'\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

}  // namespace

int MessageBoxPicture::ButtonAt(int x, int y) const {
    for (const Button& button : buttons)
        if (x >= button.left && x < button.left + button.width && y >= button.top &&
            y < button.top + button.height)
            return button.id;
    // 0 when the point is on no button; ranges are half-open, so x = left + width is outside.
    return 0;
}

MessageBoxPicture DrawMessageBox(const std::wstring& text, const std::vector<MessageBoxButton>& buttons) {
    MessageBoxPicture picture;
    const Typeface face;
    // Without the face nothing is measured and the picture comes back as default-constructed.
    if (!face.ready) return picture;
    const std::vector<std::wstring> lines = Lines(text);
    const int cell = face.metrics.tmHeight, lineHeight = cell + kLineGap;
    int textWidth = 0;
    for (const std::wstring& line : lines) textWidth = std::max(textWidth, face.Width(line));
    std::vector<std::wstring> labels;
    int buttonWidth = kButtonMinWidth;
    for (const MessageBoxButton& button : buttons) {
        labels.push_back(std::wstring(button.label, button.label + std::strlen(button.label)));
        // Each label gets 12 pixels of padding a side, and every button takes the widest need or
        // 88. A "Cancel" measuring 48 needs 72, so 88 stays.
        buttonWidth = std::max(buttonWidth, face.Width(labels.back()) + 2 * kButtonPadding);
    }
    const int count = static_cast<int>(buttons.size());
    const int rowWidth = count * buttonWidth + (count - 1) * kButtonGap;
    const int buttonHeight = cell + kButtonExtraHeight;
    // The text starts a margin down and takes one lineHeight a line, then a margin before the
    // buttons: with a 16-pixel cell, two lines put the buttons at 16 + 2 * 18 + 16 = 68.
    const int buttonTop = kMargin + static_cast<int>(lines.size()) * lineHeight + kMargin;
    picture.width = std::max(textWidth, rowWidth) + 2 * kMargin;
    picture.height = buttonTop + buttonHeight + kMargin;
    // Every pixel starts as the background; drawing then overwrites it or blends over it.
    picture.pixels.assign(static_cast<std::size_t>(picture.width) * picture.height, kBackground);

    Canvas canvas(picture);
    for (std::size_t i = 0; i < lines.size(); ++i)
        canvas.Text(face, lines[i], kMargin,
                    kMargin + static_cast<int>(i) * lineHeight + static_cast<int>(face.metrics.tmAscent));
    // Right-aligned, the default first.
    int left = picture.width - kMargin - rowWidth;
    for (int i = 0; i < count; ++i) {
        picture.buttons.push_back({buttons[i].id, left, buttonTop, buttonWidth, buttonHeight});
        canvas.Fill(left, buttonTop, buttonWidth, buttonHeight, kButtonFace);
        canvas.Frame(left, buttonTop, buttonWidth, buttonHeight, i == 0 ? kDefaultEdge : kButtonEdge);
        // The default button gets a second frame just inside the first, making its edge two pixels
        // thick.
        if (i == 0) canvas.Frame(left + 1, buttonTop + 1, buttonWidth - 2, buttonHeight - 2, kDefaultEdge);
        // Centred across. The baseline sits half the extra height plus the ascent below the top,
        // which centres the cell vertically.
        canvas.Text(face, labels[i], left + (buttonWidth - face.Width(labels[i])) / 2,
                    buttonTop + kButtonExtraHeight / 2 + static_cast<int>(face.metrics.tmAscent));
        left += buttonWidth + kButtonGap;
    }
    return picture;
}

}  // namespace platform::winui
