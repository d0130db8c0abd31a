// Where a terminal's mouse reports point on the graphics screen.
#include "platform/front_ends/terminal/terminal_pointer.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "platform/front_ends/terminal/terminal_graphics.hpp"
#include "platform/front_ends/terminal/terminal_picture.hpp"

namespace morv::platform::terminal_pointer {
namespace {

using Cell = std::pair<int, int>;

// The field cell that shows a screen pixel: cell (x, y) covers the pixels
// 2x+1..2x+2 by 2y+1..2y+2.
std::optional<Cell> fieldCellOf(ScreenPixel pixel) {
    const auto along = [](int p) {
        return p >= 1 && p <= 202 ? std::optional<int>((p - 1) / 2) : std::nullopt;
    };
    const auto x = along(pixel.x);
    const auto y = along(pixel.y);
    if (!x || !y) {
        return std::nullopt;
    }
    return Cell{*x, *y};
}

struct Case {
    const char* name;
    View view;
    int x;
    int y;
    bool pixels;
    std::optional<Cell> cell;
};

// The field cell for cell: 102 x 57 and more; one terminal row holds two field rows.
constexpr View Exact{110, 60, 0, 10, 20};
// 80 x 24: the field in 34 blocks a side, each about three cells.
constexpr View Scaled{80, 24, 0, 10, 20};
// The screen as an image at scale 2 in 10 x 20 pixel cells.
constexpr View Image{130, 52, 2, 10, 20};

TEST(TerminalPointer, ReportPositionsToFieldCellsAtEachLayout) {
    ASSERT_TRUE(terminal_picture::layoutFor(Exact.columns, Exact.rows).exact);
    ASSERT_EQ(terminal_picture::layoutFor(Scaled.columns, Scaled.rows).blocks, 34);
    ASSERT_EQ(
        terminal_graphics::pixelScale(Image.columns, Image.rows, Image.cellWidth, Image.cellHeight),
        2);
    const Case cases[] = {
        // Half blocks, cell for cell: column c shows field column c - 1, the
        // lower half of row r field row 2r.
        {"exact: the margin column", Exact, 0, 5, false, std::nullopt},
        {"exact: top-left cell", Exact, 1, 0, false, Cell{0, 0}},
        {"exact: top-right cell", Exact, 101, 0, false, Cell{100, 0}},
        {"exact: right of the field", Exact, 102, 0, false, std::nullopt},
        {"exact: bottom-left cell", Exact, 1, 50, false, Cell{0, 100}},
        {"exact: bottom-right cell", Exact, 101, 50, false, Cell{100, 100}},
        {"exact: the blank row below", Exact, 1, 51, false, std::nullopt},
        {"exact: the text lines", Exact, 20, 53, false, std::nullopt},
        {"exact: the middle", Exact, 51, 25, false, Cell{50, 50}},
        {"exact: far outside", Exact, 109, 59, false, std::nullopt},
        // With pixels, each half of a cell: upper 2r - 1, lower 2r.
        {"exact pixels: margin row", Exact, 15, 5, true, std::nullopt},
        {"exact pixels: lower half of row 0", Exact, 15, 15, true, Cell{0, 0}},
        {"exact pixels: upper half of row 1", Exact, 15, 25, true, Cell{0, 1}},
        {"exact pixels: lower half of row 1", Exact, 19, 39, true, Cell{0, 2}},
        {"exact pixels: upper half of row 50", Exact, 1019, 1005, true, Cell{100, 99}},
        {"exact pixels: last pixel of the field", Exact, 1019, 1019, true, Cell{100, 100}},
        {"exact pixels: the margin column", Exact, 9, 15, true, std::nullopt},
        {"exact pixels: right of the field", Exact, 1020, 15, true, std::nullopt},
        {"exact pixels: below the field", Exact, 15, 1020, true, std::nullopt},
        // Scaled half blocks: a cell stands for its middle.
        {"scaled: top-left cell", Scaled, 0, 0, false, Cell{1, 2}},
        {"scaled: last block", Scaled, 33, 16, false, Cell{99, 98}},
        {"scaled: right of the field", Scaled, 34, 0, false, std::nullopt},
        {"scaled: the text lines", Scaled, 0, 17, false, std::nullopt},
        {"scaled: the size hint", Scaled, 0, 23, false, std::nullopt},
        {"scaled pixels: first pixel", Scaled, 0, 0, true, Cell{0, 0}},
        {"scaled pixels: last pixel", Scaled, 339, 339, true, Cell{100, 100}},
        {"scaled pixels: just right of the field", Scaled, 340, 0, true, std::nullopt},
        {"scaled pixels: just below the field", Scaled, 0, 340, true, std::nullopt},
        // An image: terminal pixels over the scale, a cell its middle pixel.
        {"image: top-left cell", Image, 0, 0, false, Cell{0, 2}},
        {"image: a cell in the field", Image, 20, 10, false, Cell{50, 52}},
        {"image: the legend", Image, 20, 30, false, std::nullopt},
        {"image: beyond the picture", Image, 129, 51, false, std::nullopt},
        {"image pixels: the screen's pixel 0", Image, 1, 1, true, std::nullopt},
        {"image pixels: first field pixel", Image, 2, 2, true, Cell{0, 0}},
        {"image pixels: last field pixel", Image, 405, 405, true, Cell{100, 100}},
        {"image pixels: just past the field", Image, 406, 2, true, std::nullopt},
        // Nothing to point at.
        {"no columns", View{0, 0, 0, 10, 20}, 0, 0, false, std::nullopt},
        {"pixels, cell size unknown", View{110, 60, 0, 0, 0}, 15, 15, true, std::nullopt},
        {"image, cell size unknown", View{130, 52, 2, 0, 0}, 1, 1, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenPixel pixel = screenPixelAt(c.view, c.x, c.y, c.pixels);
        EXPECT_EQ(fieldCellOf(pixel), c.cell) << pixel.x << ", " << pixel.y;
    }
}

// Cell reports in the exact view reach every column and the even rows; a
// pixel report reaches every cell, each half of a terminal cell its own row.
TEST(TerminalPointer, TheExactViewReachesEveryColumnAndWithPixelsEveryRow) {
    for (int column = 1; column <= 101; ++column) {
        EXPECT_EQ(fieldCellOf(screenPixelAt(Exact, column, 7, false)), (Cell{column - 1, 14}));
    }
    for (int row = 0; row <= 100; ++row) {
        const int pixelY = (row + 1) * 10 + 5;  // the middle of the half showing that row
        EXPECT_EQ(fieldCellOf(screenPixelAt(Exact, 35, pixelY, true)), (Cell{2, row})) << row;
        if (row % 2 == 0) {
            EXPECT_EQ(fieldCellOf(screenPixelAt(Exact, 3, row / 2, false)), (Cell{2, row}));
        }
    }
}

TEST(TerminalPointer, TheEventKeepsItsKindButtonAndShift) {
    using Kind = pointer::PointerEvent::Kind;
    const pointer::PointerEvent report{Kind::Motion, pointer::Button::Right, true, 51, 25};
    const pointer::PointerEvent moved = onScreen(Exact, report, false);
    EXPECT_EQ(moved.kind, Kind::Motion);
    EXPECT_EQ(moved.button, pointer::Button::Right);
    EXPECT_TRUE(moved.shift);
    EXPECT_EQ(fieldCellOf({moved.x, moved.y}), (Cell{50, 50}));
}

}  // namespace
}  // namespace morv::platform::terminal_pointer
