#pragma once
// Drawing on the field with a pointer: which cell a screen pixel belongs to,
// and the cells a drag passes through between two positions.
#include <optional>
#include <vector>

namespace morv::display {

struct FieldCell {
    int x = 0;
    int y = 0;

    friend bool operator==(const FieldCell&, const FieldCell&) = default;
};

// The field cell that shows the graphics screen pixel (x, y): cell (cx, cy)
// covers the pixels 2cx+1..2cx+2 by 2cy+1..2cy+2. None outside the field,
// including its unused pixel row and column 0.
std::optional<FieldCell> cellAtScreenPixel(int x, int y);

// The cells of the straight line from one cell to another, both included, in
// order: one per step along the longer axis, each next to the one before
// (sideways or diagonally), none more than half a cell off the line.
std::vector<FieldCell> cellsOnLine(FieldCell from, FieldCell to);

}  // namespace morv::display
