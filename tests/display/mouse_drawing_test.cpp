/*
 * Checks how mouse positions become field cells. One function maps a screen pixel to a cell or to
 * nothing, the other lists the cells joining two cells, so that a stroke has no holes. Tables pin
 * chosen values, and loops then check the general rule against arithmetic done in the test itself.
 */
#include "display/mouse_drawing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <vector>

namespace morv::display {

// GoogleTest finds this by argument-dependent lookup, so it must stay in the cell's namespace;
// inside the unnamed namespace below it would not be found.
void PrintTo(const FieldCell& cell, std::ostream* out) {
    *out << "(" << cell.x << ", " << cell.y << ")";
}

namespace {

TEST(CellAtScreenPixel, EachCellHasItsTwoByTwoPixels) {
    struct Case {
        int x;
        int y;
        std::optional<FieldCell> expected;
    };
    // Pixel p belongs to cell (p - 1) / 2, so 21 and 22 both give 10. Pixel 0 needs its own
    // rejection: integer division would turn it into cell 0.
    const Case cases[] = {
        {1, 1, FieldCell{0, 0}},
        {2, 2, FieldCell{0, 0}},
        {3, 2, FieldCell{1, 0}},
        {2, 3, FieldCell{0, 1}},
        {21, 41, FieldCell{10, 20}},
        {22, 42, FieldCell{10, 20}},
        {201, 202, FieldCell{100, 100}},
        {202, 1, FieldCell{100, 0}},
        // Row and column 0 are never drawn on; the field ends at 202.
        {0, 5, std::nullopt},
        {5, 0, std::nullopt},
        {203, 5, std::nullopt},
        {5, 203, std::nullopt},
        // The letterbox of a window gives positions off the screen.
        {-1, -1, std::nullopt},
        {-2, 10, std::nullopt},
        {639, 479, std::nullopt},
        {700, 100, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cellAtScreenPixel(c.x, c.y), c.expected) << c.x << "," << c.y;
    }
}

TEST(CellAtScreenPixel, AgreesWithWhereCellsAreDrawn) {
    for (int cx = 0; cx <= 100; ++cx) {
        // Rows go in steps of 25, which keeps the loop short and still reaches both edges, 0 and
        // 100.
        for (int cy = 0; cy <= 100; cy += 25) {
            for (int px = 2 * cx + 1; px <= 2 * cx + 2; ++px) {
                for (int py = 2 * cy + 1; py <= 2 * cy + 2; ++py) {
                    // The parentheses keep the macro from splitting its arguments at the comma
                    // inside the braces.
                    ASSERT_EQ(cellAtScreenPixel(px, py), (FieldCell{cx, cy})) << px << "," << py;
                }
            }
        }
    }
}

TEST(CellsOnLine, KnownLines) {
    using Cells = std::vector<FieldCell>;
    EXPECT_EQ(cellsOnLine({3, 4}, {3, 4}), (Cells{{3, 4}}));
    EXPECT_EQ(cellsOnLine({0, 0}, {3, 0}), (Cells{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(cellsOnLine({5, 9}, {5, 6}), (Cells{{5, 9}, {5, 8}, {5, 7}, {5, 6}}));
    EXPECT_EQ(cellsOnLine({0, 0}, {3, 3}), (Cells{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
    // Ties stay on the start's side here: the exact y at x = 1 is 0.5 and gives 0, at x = 3 it is
    // 1.5 and gives 1.
    EXPECT_EQ(cellsOnLine({0, 0}, {4, 2}), (Cells{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}));
    EXPECT_EQ(cellsOnLine({10, 10}, {8, 15}),
              (Cells{{10, 10}, {10, 11}, {9, 12}, {9, 13}, {8, 14}, {8, 15}}));
}

// Every line: starts and ends where asked, one cell per step of the longer
// axis, each cell touching the one before, never more than half a cell off
// the exact line.
TEST(CellsOnLine, GaplessAndCloseToTheLine) {
    // Pairing the list with itself covers both directions and lines of a single cell.
    const FieldCell ends[] = {{0, 0},   {100, 100}, {0, 100}, {100, 0}, {50, 50}, {13, 87},
                              {51, 52}, {99, 3},    {7, 7},   {7, 40},  {60, 7},  {1, 2}};
    for (const FieldCell& from : ends) {
        for (const FieldCell& to : ends) {
            const std::vector<FieldCell> cells = cellsOnLine(from, to);
            ASSERT_FALSE(cells.empty());
            EXPECT_EQ(cells.front(), from);
            EXPECT_EQ(cells.back(), to);
            const int dx = to.x - from.x;
            const int dy = to.y - from.y;
            const int steps = std::max(std::abs(dx), std::abs(dy));
            EXPECT_EQ(static_cast<int>(cells.size()), steps + 1);
            for (std::size_t i = 1; i < cells.size(); ++i) {
                EXPECT_EQ(std::max(std::abs(cells[i].x - cells[i - 1].x),
                                   std::abs(cells[i].y - cells[i - 1].y)),
                          1)
                    << "gap after cell " << i - 1;
            }
            // A line of one cell has steps = 0, and t would be 0 / 0.
            for (std::size_t i = 0; i < cells.size() && steps > 0; ++i) {
                const double t = static_cast<double>(i) / steps;
                // A tie lies exactly half a cell off; 1e-9 absorbs rounding in t.
                EXPECT_LE(std::abs(cells[i].x - (from.x + t * dx)), 0.5 + 1e-9);
                EXPECT_LE(std::abs(cells[i].y - (from.y + t * dy)), 0.5 + 1e-9);
            }
        }
    }
}

}  // namespace
}  // namespace morv::display
