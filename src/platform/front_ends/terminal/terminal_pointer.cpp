#include "platform/front_ends/terminal/terminal_pointer.hpp"

#include <cmath>

#include "platform/front_ends/terminal/terminal_picture.hpp"

namespace morv::platform::terminal_pointer {

namespace {

using terminal_picture::FieldCells;

// A position in half blocks: columns across, half rows down.
struct BlockPosition {
    double x = 0;
    double y = 0;
};

// The pixel of field cell (x, y), which may lie off the field: cell (x, y)
// covers the pixels from (2x + 1, 2y + 1).
ScreenPixel pixelOfCell(int x, int y) {
    return {2 * x + 1, 2 * y + 1};
}

constexpr ScreenPixel Nowhere{-1, -1};

}  // namespace

ScreenPixel screenPixelAt(const View& view, int x, int y, bool pixels) {
    const bool cellSizeKnown = view.cellWidth > 0 && view.cellHeight > 0;
    if (pixels && !cellSizeKnown) {
        return Nowhere;
    }
    if (view.imageScale > 0) {
        if (!cellSizeKnown) {
            return Nowhere;
        }
        // Terminal pixels, the middle of a cell for a cell.
        const int px = pixels ? x : x * view.cellWidth + view.cellWidth / 2;
        const int py = pixels ? y : y * view.cellHeight + view.cellHeight / 2;
        return {px / view.imageScale, py / view.imageScale};
    }
    const terminal_picture::Layout layout = terminal_picture::layoutFor(view.columns, view.rows);
    if (layout.blocks <= 0) {
        return Nowhere;
    }
    BlockPosition at;
    if (pixels) {
        at = {static_cast<double>(x) / view.cellWidth, 2.0 * y / view.cellHeight};
    } else {
        at = {x + 0.5, layout.exact ? 2.0 * y + 1.5 : 2.0 * y + 1.0};
    }
    if (layout.exact) {
        // Block 0 each way is the margin; block b shows field cell b - 1.
        return pixelOfCell(static_cast<int>(std::floor(at.x)) - 1,
                           static_cast<int>(std::floor(at.y)) - 1);
    }
    // The scaled square: n blocks for the 101 cells each way.
    const auto cellAlong = [&](double blocks) {
        return static_cast<int>(std::floor(blocks * FieldCells / layout.blocks));
    };
    return pixelOfCell(cellAlong(at.x), cellAlong(at.y));
}

pointer::PointerEvent onScreen(const View& view, pointer::PointerEvent report, bool pixels) {
    const ScreenPixel at = screenPixelAt(view, report.x, report.y, pixels);
    report.x = at.x;
    report.y = at.y;
    return report;
}

}  // namespace morv::platform::terminal_pointer
