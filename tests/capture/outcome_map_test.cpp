// The heat map of outcomes: each cell in the colour of its majority, paler
// the smaller that majority, as PNG or SVG.
#include "platform/capture/outcome_map.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/file_fixtures.hpp"

namespace morv::platform::capture {
namespace {

// Counts {0, 3, 1} give category 1 a share of 3/4. In {2, 2, 0} the tie stays with the lower index
// at 2/4. Counts that are all zero must give category 0 with share 0, not the result of dividing 0
// by 0.
TEST(OutcomeMap, TheMajorityIsTheLargestCountTheFirstOfEquals) {
    struct Case {
        std::vector<std::uint64_t> counts;
        std::size_t category;
        double share;
    };
    for (const Case& c : {Case{{0, 3, 1}, 1, 0.75}, Case{{2, 2, 0}, 0, 0.5},
                          Case{{0, 0, 0, 0, 0, 7}, 5, 1.0}, Case{{0, 0}, 0, 0.0}}) {
        const Majority m = majorityOf(c.counts);
        EXPECT_EQ(m.category, c.category);
        EXPECT_DOUBLE_EQ(m.share, c.share);
    }
}

// Four cells on a two by two grid, with counts in the order of the categories. They cover two
// undivided cells, one majority of three in four and one tie. The last braces leave each cell
// without a value, so the counts decide the colour until a test sets a scale.
OutcomeMap smallMap() {
    OutcomeMap map;
    map.xName = "good_birth_min";
    map.yName = "bad_birth_max";
    map.note = "8 runs";
    map.categories = {"extinct",     "goods-only",       "bads-only",
                      "both-static", "both-oscillating", "both-at-war"};
    map.cells = {{1, 1, {4, 0, 0, 0, 0, 0}, {}},
                 {2, 1, {0, 3, 1, 0, 0, 0}, {}},
                 {1, 2, {0, 0, 0, 1, 1, 0}, {}},
                 {2, 2, {0, 0, 0, 0, 0, 2}, {}}};
    return map;
}

// How many pixels of the image have this colour, each channel within 2.
int pixelsOf(cairo_surface_t* image, int r, int g, int b) {
    const unsigned char* data = cairo_image_surface_get_data(image);
    // Cairo may pad its rows, so a row starts at y times the stride, not at y times four times the
    // width.
    const int stride = cairo_image_surface_get_stride(image);
    int found = 0;
    for (int y = 0; y < cairo_image_surface_get_height(image); ++y) {
        for (int x = 0; x < cairo_image_surface_get_width(image); ++x) {
            const unsigned char* p = data + y * stride + x * 4;  // B, G, R, A in memory
            found += std::abs(p[2] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[0] - b) <= 2;
        }
    }
    return found;
}

// The expected colours follow from a white part of 0.75 x (1 - share). An undivided cell gets none
// and shows the pure colour. A share of 0.75 gives 0.1875 of white, which adds 48 to each channel
// and takes green 170 to 138 + 48 = 186. A share of 0.5 gives 0.375.
TEST(OutcomeMap, CellsTakeTheColourOfTheirMajorityFadedByItsShare) {
    morv::testing::ScratchDirectory scratch;
    std::string why;
    ASSERT_TRUE(drawOutcomeMap(smallMap(), scratch.file("map.png"), why)) << why;
    cairo_surface_t* image = cairo_image_surface_create_from_png(scratch.file("map.png").c_str());
    // Cairo reports a failed load through the status of the surface it returns, not through a null
    // pointer, so this must hold before the pixels are read.
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(image), MapWidth);
    EXPECT_EQ(cairo_image_surface_get_height(image), MapHeight);
    // A cell is far larger than a legend swatch.
    constexpr int CellArea = 20000;
    EXPECT_GT(pixelsOf(image, 140, 140, 140), CellArea) << "all extinct: grey";
    EXPECT_GT(pixelsOf(image, 242, 153, 26), CellArea) << "all at war: orange";
    // Three of four goods-only: green with 0.75 x 0.25 of white mixed in.
    EXPECT_GT(pixelsOf(image, 48, 186, 48), CellArea);
    // A tie between still and oscillating goes to the first, at half share.
    EXPECT_GT(pixelsOf(image, 120, 151, 231), CellArea);
    // The bound is a cell's area rather than zero because a legend swatch may still show this red.
    EXPECT_LT(pixelsOf(image, 171, 0, 0), CellArea) << "no cell has the bads in the majority";
    cairo_surface_destroy(image);
}

TEST(OutcomeMap, SvgTooAndAnUnwritableFileIsSaid) {
    morv::testing::ScratchDirectory scratch;
    std::string why;
    ASSERT_TRUE(drawOutcomeMap(smallMap(), scratch.file("map.svg"), why)) << why;
    const std::string svg = morv::testing::readBytes(scratch.file("map.svg"));
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    // The directory "none" does not exist. The drawing has to fail with a reason and must not
    // create the directory to make room for the file.
    EXPECT_FALSE(drawOutcomeMap(smallMap(), scratch.file("none/map.png"), why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(std::filesystem::exists(scratch.file("none")));
}

TEST(OutcomeMap, TheScaleRunsFromDarkBlueToYellow) {
    // The channels run from 0 to 1; rounding them to 0..255 lets the colours be compared exactly.
    const auto rgb = [](double place) {
        const ScaleColour c = scaleColour(place);
        return std::array<long, 3>{std::lround(c.r * 255), std::lround(c.g * 255),
                                   std::lround(c.b * 255)};
    };
    EXPECT_EQ(rgb(0), (std::array<long, 3>{68, 1, 84}));
    EXPECT_EQ(rgb(0.5), (std::array<long, 3>{33, 145, 140}));
    EXPECT_EQ(rgb(1), (std::array<long, 3>{253, 231, 37}));
    EXPECT_EQ(rgb(0.125), (std::array<long, 3>{64, 42, 112}));  // halfway between two stops
    // Places outside 0..1 are held at the nearer end, and a place that is not a number takes the
    // low end.
    EXPECT_EQ(rgb(-3), rgb(0));
    EXPECT_EQ(rgb(7), rgb(1));
    EXPECT_EQ(rgb(std::nan("")), rgb(0));
}

// A map of values: each cell in the scale's colour of its value, a cell
// without one grey, the bar beside them; facets side by side on one grid.
TEST(OutcomeMap, ValuesOnAColourScaleWithItsBarAndPanelsSideBySide) {
    OutcomeMap map = smallMap();
    // Once a scale is set the values choose the colours and the counts no longer do: the first
    // cell is all extinct, yet it must come out dark blue for its 0 and not in the grey of
    // extinct.
    map.scale = ColourScale{"Share of goods-only", 0, 1, true};
    map.cells[0].value = 0.0;
    map.cells[1].value = 1.0;
    map.cells[2].value = 0.5;
    // A missing value must stay distinct from a value of 0, which has the dark blue of the low
    // end.
    map.cells[3].value.reset();
    morv::testing::ScratchDirectory scratch;
    std::string why;
    ASSERT_TRUE(drawOutcomeMap(map, scratch.file("share.png"), why)) << why;
    cairo_surface_t* image = cairo_image_surface_create_from_png(scratch.file("share.png").c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(image), MapWidth);
    constexpr int CellArea = 20000;
    EXPECT_GT(pixelsOf(image, 68, 1, 84), CellArea) << "0: dark blue";
    EXPECT_GT(pixelsOf(image, 253, 231, 37), CellArea) << "1: yellow";
    EXPECT_GT(pixelsOf(image, 33, 145, 140), CellArea) << "0.5: the middle stop";
    EXPECT_GT(pixelsOf(image, 204, 204, 204), CellArea) << "no value: grey";
    EXPECT_LT(pixelsOf(image, 140, 140, 140), 1000) << "no cell in the grey of extinct";
    cairo_surface_destroy(image);

    OutcomeMap faceted = map;
    // Each panel holds its own copy of the cells, so the change to the second leaves the first as
    // it was.
    faceted.panels = {{"insurrection = on", map.cells}, {"insurrection = off", map.cells}};
    faceted.panels[1].cells[0].value = 1.0;  // yellow twice over there
    ASSERT_TRUE(drawOutcomeMap(faceted, scratch.file("facets.png"), why)) << why;
    image = cairo_image_surface_create_from_png(scratch.file("facets.png").c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(image), mapWidth(faceted));
    // The panels are not squeezed into the width of one map: two of them may save less than 400
    // pixels against two separate maps.
    EXPECT_GT(mapWidth(faceted), 2 * MapWidth - 400);
    const int yellow = pixelsOf(image, 253, 231, 37);
    const int blue = pixelsOf(image, 68, 1, 84);
    // Yellow is one cell in the first panel and two in the second, dark blue one in the first
    // only. Drawing the first panel twice would give two against two, and drawing the second twice
    // would leave no dark cell for the check below.
    EXPECT_GT(yellow, 2 * blue) << "three yellow cells against one dark one";
    EXPECT_GT(blue, CellArea);
    cairo_surface_destroy(image);
}

}  // namespace
}  // namespace morv::platform::capture
