// Where the game center's list puts things: which table the top row shows, the figures of a table's
// queue and the scroll bar's thumb. Kept apart from the drawing so that the layout can be checked
// without a device.
#pragma once

#include <vector>

namespace game::gamecenter {

// Rows of the table list on the screen.
constexpr int kVisibleRows = 4;

// The first row shown, moved so that `table` sits in the second or third row wherever the list of
// `tables` allows it; never below 0.
int ClampAroundTable(int firstRow, int table, int tables);
// A first row scrolled by hand, kept within 0 .. max(0, tables - 4).
int ClampScroll(int firstRow, int tables);

struct QueueFigure {
    int x = 0;
    bool own = false;  // the client's own figure
};

struct QueueLayout {
    std::vector<QueueFigure> figures;
    bool mark = false;  // more are waiting than are drawn
    int markX = 0;
};

// The figures of `waiting` players left to right; `ownPosition` is the client's place in this
// table's queue, or -1 when it does not wait here. More than 8 show as 6 figures and the mark.
QueueLayout LayoutQueue(int waiting, int ownPosition);

struct Thumb {
    int y = 0;
    int height = 0;
};

// The scroll bar's thumb for a list of more than 4 tables whose top row is `firstRow`.
Thumb LayoutThumb(int firstRow, int tables);

// The pulse angle in whole degrees: up from 0 to 180 over 120 frames, then again from 0.
int PulseAngle(int frame);
// sin of the pulse angle, 0 .. 1.
double Pulse(int frame);

}  // namespace game::gamecenter
