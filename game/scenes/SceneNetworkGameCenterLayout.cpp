/*
 * Pure integer layout for the game center list, used by both the scene's input code and its
 * drawing: the view row around the current table, the scroll limit, the queue figures and the
 * scroll thumb. A sine pulse for glow effects is also computed here.
 */
#include "game/scenes/SceneNetworkGameCenterLayout.h"

#include <algorithm>
#include <cmath>

namespace game::gamecenter {

namespace {

constexpr int kFirstFigureX = 494;
constexpr int kFigureStep = 12;
constexpr int kMostFigures = 8;
constexpr int kFiguresBeforeMark = 6;
constexpr int kThumbTop = 50;
constexpr int kThumbTravel = 382;

}  // namespace

// Example: first row 0, table 5 of 10 gives min(0, 4) = 0, then max(0, 3) = 3, then min(3, 6) = 3,
// so rows 3 to 6 are shown and table 5 sits in the third row.
int ClampAroundTable(int firstRow, int table, int tables) {
    int row = std::min(firstRow, table - 1);
    row = std::max(row, table - 2);
    row = std::min(row, tables - kVisibleRows);
    return std::max(row, 0);
}

int ClampScroll(int firstRow, int tables) {
    // A list shorter than the screen has one position only: the top.
    return std::clamp(firstRow, 0, std::max(0, tables - kVisibleRows));
}

QueueLayout LayoutQueue(int waiting, int ownPosition) {
    QueueLayout layout;
    // Up to 8 waiting players are all drawn; from 9 on, only 6 figures are drawn and the mark
    // follows them.
    const int shown = waiting > kMostFigures ? kFiguresBeforeMark : std::max(waiting, 0);
    for (int i = 0; i < shown; ++i)
        layout.figures.push_back(QueueFigure{.x = kFirstFigureX + kFigureStep * i, .own = i == ownPosition});
    if (waiting > kMostFigures) {
        layout.mark = true;
        layout.markX = kFirstFigureX + kFigureStep * kFiguresBeforeMark;
    }
    return layout;
}

Thumb LayoutThumb(int firstRow, int tables) {
    Thumb thumb;
    // For 10 tables at row 6: y = 50 + 6 * 382 / 10 = 279 and height = 4 * 382 / 10 = 152. That
    // ends at 431; the last-position rule below stretches it to 153 so it ends at 432.
    thumb.y = kThumbTop + firstRow * kThumbTravel / tables;
    thumb.height = kVisibleRows * kThumbTravel / tables;
    // Whole-number steps leave a gap at the bottom; the last position fills it.
    if (firstRow >= tables - kVisibleRows) thumb.height = kThumbTop + kThumbTravel - thumb.y;
    return thumb;
}

int PulseAngle(int frame) {
    // Frame 0 gives 0 and frame 119 gives 180, so the sine starts and ends each 120-frame cycle at
    // 0 and peaks near frame 60.
    return (frame % 120) * 180 / 119;
}

double Pulse(int frame) {
    return std::sin(PulseAngle(frame) * 3.14159265358979 / 180.0);
}

}  // namespace game::gamecenter
