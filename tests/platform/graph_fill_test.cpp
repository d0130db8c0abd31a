// Filled polygons: interior in the fill colour, outline in the drawing colour.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "graph_support.hpp"
#include "platform/pc/graph.hpp"
#include "platform/pc/screen.hpp"

namespace morv::platform {
namespace {

using graph_testing::countColour;
using graph_testing::GraphicsScreen;
using graph_testing::picture;
using graph_testing::pixel;
using graph_testing::pixels;

using FillPolyTest = GraphicsScreen;

// Counts the pixels of the rectangle left..right by top..bottom that do not have
// the colour.
int pixelsNotOfColour(int left, int top, int right, int bottom, std::uint8_t colour) {
    // Both ends of each range count, so 1..202 covers 202 columns, and a rectangle whose right or
    // bottom lies before its left or top gives 0.
    int count = 0;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            count += pixel(x, y) != colour ? 1 : 0;
        }
    }
    return count;
}

// The same for the one-pixel ring just outside that rectangle.
int ringPixelsNotOfColour(int left, int top, int right, int bottom, std::uint8_t colour) {
    // Grows the rectangle by one pixel on each side and subtracts the inner count, which cancels
    // the mismatches inside and leaves those of the ring, corners included. The rectangle has to
    // begin at 1 or later: with left = 0 the grown one would ask for x = -1.
    return pixelsNotOfColour(left - 1, top - 1, right + 1, bottom + 1, colour) -
           pixelsNotOfColour(left, top, right, bottom, colour);
}

TEST_F(FillPolyTest, FieldSquareCoversExactlyItsPixels) {
    // The corners themselves belong to the polygon: x and y run from 1 to 202 inclusive, 202
    // pixels each way.
    const PointType fieldSquare[] = {{1, 1}, {202, 1}, {202, 202}, {1, 202}};
    SetFillStyle(SolidFill, 1);
    // The outline has the same colour as the fill, so edge and interior can be counted together as
    // colour 1.
    SetColor(1);
    FillPoly(4, fieldSquare);

    EXPECT_EQ(pixelsNotOfColour(1, 1, 202, 202, 1), 0);
    EXPECT_EQ(ringPixelsNotOfColour(1, 1, 202, 202, 0), 0);
    // The ring only catches spill right beside the square. The count over the whole screen, 202 *
    // 202 = 40804, also catches pixels that landed further away.
    EXPECT_EQ(countColour(1), 202 * 202);
}

TEST_F(FillPolyTest, BlackRectangleBlanksEverythingInsideItsEdges) {
    // The screen starts out black, where a black rectangle would leave no trace, so everything is
    // set to 7 first and the test can tell drawn pixels from untouched ones.
    screen::framebuffer.fill(7);
    const PointType helpArea[] = {{40, 270}, {600, 270}, {600, 380}, {40, 380}};
    SetColor(0);
    SetFillStyle(SolidFill, 0);
    FillPoly(4, helpArea);

    EXPECT_EQ(pixelsNotOfColour(40, 270, 600, 380, 0), 0);
    EXPECT_EQ(ringPixelsNotOfColour(40, 270, 600, 380, 7), 0);
    // Inclusive edges again: 600 - 40 + 1 = 561 columns and 380 - 270 + 1 = 111 rows.
    EXPECT_EQ(countColour(0), 561 * 111);
}

TEST_F(FillPolyTest, OutlineInDrawingColourAroundFillColour) {
    // The picture begins at (0, 0) and is 10 by 7, which leaves a margin of untouched pixels on
    // all sides. The outline lies on the corner coordinates, columns 2 and 7 and rows 1 and 5, so
    // the fill gets only columns 3..6 of rows 2..4.
    const PointType rectangle[] = {{2, 1}, {7, 1}, {7, 5}, {2, 5}};
    SetColor(15);
    SetFillStyle(SolidFill, 1);
    FillPoly(4, rectangle);
    EXPECT_EQ(pixels(0, 0, 10, 7), picture({
                                       "..........",
                                       "..ffffff..",
                                       "..f1111f..",
                                       "..f1111f..",
                                       "..f1111f..",
                                       "..ffffff..",
                                       "..........",
                                   }));
}

TEST_F(FillPolyTest, TriangleWithDiagonalEdge) {
    // Three points suffice: FillPoly joins the last one back to the first. The slanted edge
    // follows x + y = 10, so row 2 has its outline at x = 1 and x = 8 with fill in 2..7, while row
    // 8 has only the outline pixels 1 and 2.
    const PointType triangle[] = {{1, 1}, {9, 1}, {1, 9}};
    SetColor(14);
    SetFillStyle(SolidFill, 2);
    FillPoly(3, triangle);
    EXPECT_EQ(pixels(0, 0, 11, 11), picture({
                                        "...........",
                                        ".eeeeeeeee.",
                                        ".e222222e..",
                                        ".e22222e...",
                                        ".e2222e....",
                                        ".e222e.....",
                                        ".e22e......",
                                        ".e2e.......",
                                        ".ee........",
                                        ".e.........",
                                        "...........",
                                    }));
}

TEST_F(FillPolyTest, DiamondIsFilledAcrossTheRowOfItsSideCorners) {
    // The left and right corners each join an edge that ends and one that starts
    // on the same row: counted twice they would leave that row unfilled.
    const PointType diamond[] = {{6, 1}, {11, 6}, {6, 11}, {1, 6}};
    SetColor(15);
    SetFillStyle(SolidFill, 2);
    // On row 6 the outline pixels are x = 1 and x = 11, and the fill must reach from 2 to 10. The
    // rows above and below narrow by one pixel at each end until rows 1 and 11 are a single
    // outline pixel.
    FillPoly(4, diamond);
    EXPECT_EQ(pixels(0, 0, 13, 13), picture({
                                        ".............",
                                        "......f......",
                                        ".....f2f.....",
                                        "....f222f....",
                                        "...f22222f...",
                                        "..f2222222f..",
                                        ".f222222222f.",
                                        "..f2222222f..",
                                        "...f22222f...",
                                        "....f222f....",
                                        ".....f2f.....",
                                        "......f......",
                                        ".............",
                                    }));
}

TEST_F(FillPolyTest, ConcavePolygonLeavesItsNotchUnfilled) {
    // A U shape, given clockwise from the top-left corner.
    const PointType shape[] = {{1, 1}, {11, 1}, {11, 11}, {8, 11},
                               {8, 4}, {4, 4},  {4, 11},  {1, 11}};
    SetColor(15);
    SetFillStyle(SolidFill, 4);
    // A row through the legs, such as y = 6, meets four edges, at x = 1, 4, 8 and 11. The fill
    // belongs between the first and second and between the third and fourth, 2..3 and 9..10, and
    // must skip 5..7. Filling from the leftmost to the rightmost edge would close the notch.
    FillPoly(8, shape);
    EXPECT_EQ(pixels(0, 0, 13, 13), picture({
                                        ".............",
                                        ".fffffffffff.",
                                        ".f444444444f.",
                                        ".f444444444f.",
                                        ".f44fffff44f.",
                                        ".f44f...f44f.",
                                        ".f44f...f44f.",
                                        ".f44f...f44f.",
                                        ".f44f...f44f.",
                                        ".f44f...f44f.",
                                        ".f44f...f44f.",
                                        ".ffff...ffff.",
                                        ".............",
                                    }));
}

TEST_F(FillPolyTest, EmptyPatternFillsWithTheBackgroundColour) {
    screen::framebuffer.fill(7);
    const PointType rectangle[] = {{1, 1}, {4, 1}, {4, 4}, {1, 4}};
    // Screen, background, outline and fill style have four different colours, 7, 3, 15 and 5, so
    // the picture shows which one reached the interior. The 5 given with EmptyFill must not appear
    // anywhere.
    SetBkColor(3);
    SetColor(15);
    SetFillStyle(EmptyFill, 5);
    FillPoly(4, rectangle);
    EXPECT_EQ(pixels(0, 0, 6, 6), picture({
                                      "777777",
                                      "7ffff7",
                                      "7f33f7",
                                      "7f33f7",
                                      "7ffff7",
                                      "777777",
                                  }));
}

// Signed distance of (px, py) from the line through a and b, positive on its left.
double sideOf(PointType a, PointType b, double px, double py) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    // The cross product of the edge and the vector from a to the point, divided by the edge
    // length, gives the distance in pixels. For a = (50, 40), b = (90, 300) and the point (100,
    // 130) it is (40 * 90 - 260 * 50) / 263.06, about -35.7, so that point is on the interior
    // side. The points a and b must differ, or the length is zero.
    return (dx * (py - a.y) - dy * (px - a.x)) / std::hypot(dx, dy);
}

TEST_F(FillPolyTest, SlantedTriangleIsFilledWithoutHolesOrSpill) {
    // Counter-clockwise on the screen (y down), so the interior lies on the
    // negative side of each edge.
    const std::array<PointType, 3> triangle{{{50, 40}, {90, 300}, {330, 130}}};
    SetColor(14);
    SetFillStyle(SolidFill, 2);
    FillPoly(3, triangle.data());

    int inside = 0;
    // The grid of 350 by 320 pixels encloses the triangle, whose largest coordinates are 330 and
    // 300. Each pixel is classified by geometry alone, independently of how FillPoly steps along
    // its edges.
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 350; ++x) {
            // Larger than any distance on the grid, so the first edge always replaces it.
            double nearest = 1e9;
            bool within = true;
            for (std::size_t i = 0; i < triangle.size(); ++i) {
                // The remainder makes the last edge run from corner 2 back to corner 0.
                const double side = sideOf(triangle[i], triangle[(i + 1) % triangle.size()], x, y);
                // A pixel is within the triangle only if it is on the negative side of all three
                // edges; one failed edge settles it.
                within = within && side < 0;
                nearest = std::min(nearest, std::abs(side));
            }
            // Rounding decides which pixels the outline takes here, so only the impossible colours
            // are ruled out: a pixel inside must not be left black and one outside must not have
            // the fill colour. The distance is to the endless line through two corners, so pixels
            // beyond the ends of an edge can fall under this looser check too.
            if (nearest <= 1.0) {
                // Pixels near an edge may be outline, fill or untouched.
                EXPECT_NE(pixel(x, y), within ? 0 : 2) << x << "," << y;
                continue;
            }
            // Counts the pixels that get the exact comparison, those outside the triangle as well
            // as those within it.
            ++inside;
            EXPECT_EQ(pixel(x, y), within ? 2 : 0) << x << "," << y;
        }
    }
    // Makes sure that the exact comparison was really applied to a large area and not skipped by
    // the tolerance above.
    EXPECT_GT(inside, 10000);
    for (const PointType& corner : triangle) {
        EXPECT_EQ(pixel(corner.x, corner.y), 14);
    }
}

TEST_F(FillPolyTest, PolygonBeyondTheScreenFillsAllOfIt) {
    // All four edges lie outside the screen, so no outline is visible and clipping has to reduce
    // each row to the full screen width. The count requires fill on every pixel, which also shows
    // that nothing of colour 15 was drawn.
    const PointType huge[] = {{-500, -500}, {2000, -500}, {2000, 2000}, {-500, 2000}};
    SetColor(15);
    SetFillStyle(SolidFill, 6);
    FillPoly(4, huge);
    EXPECT_EQ(countColour(6), screen::GraphWidth * screen::GraphHeight);
}

}  // namespace
}  // namespace morv::platform
