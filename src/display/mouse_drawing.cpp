/*
 * Maps pointer pixels to field cells and fills in the cells between two of them. Neither function
 * keeps state, so the caller holds the last cell of a drag.
 */
#include "display/mouse_drawing.hpp"

#include <cstdlib>

#include "simulation/picture.hpp"

namespace morv::display {

namespace {

constexpr int FirstFieldPixel = 1;
constexpr int LastFieldPixel = 2 * simulation::FieldMax + 2;

}  // namespace

std::optional<FieldCell> cellAtScreenPixel(int x, int y) {
    if (x < FirstFieldPixel || x > LastFieldPixel || y < FirstFieldPixel || y > LastFieldPixel) {
        return std::nullopt;
    }
    // Pixels 1 and 2 give cell 0, pixels 3 and 4 give cell 1. Pixel 0 must be refused before this,
    // since (0 - 1) / 2 also rounds to 0.
    return FieldCell{(x - FirstFieldPixel) / 2, (y - FirstFieldPixel) / 2};
}

std::vector<FieldCell> cellsOnLine(FieldCell from, FieldCell to) {
    // Bresenham's line: the error term tracks, in whole numbers, how far the
    // minor axis lags behind the exact line.
    const int dx = std::abs(to.x - from.x);
    const int dy = std::abs(to.y - from.y);
    const int stepX = to.x < from.x ? -1 : 1;
    const int stepY = to.y < from.y ? -1 : 1;
    std::vector<FieldCell> cells;
    cells.reserve(static_cast<std::size_t>((dx > dy ? dx : dy) + 1));
    FieldCell cell = from;
    int error = dx - dy;
    for (;;) {
        cells.push_back(cell);
        if (cell == to) {
            break;
        }
        // Both tests use this one value, so a pass can step both axes: (0,0) to (2,1) gives (0,0),
        // (1,0), (2,1).
        const int doubled = 2 * error;
        if (doubled > -dy) {
            error -= dy;
            cell.x += stepX;
        }
        if (doubled < dx) {
            error += dx;
            cell.y += stepY;
        }
    }
    return cells;
}

}  // namespace morv::display
