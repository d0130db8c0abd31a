/*
 * Checks how a screen of palette pixels is cut and enlarged into a frame. A patterned screen goes
 * through frameGeometry and cutFrame, and every output pixel is traced back to the screen pixel it
 * should repeat. One further test marks the field's square and counts it in the crop, and another
 * checks the crop names.
 */
#include "platform/capture/frame_geometry.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/pc/screen.hpp"
#include "support/case_names.hpp"

namespace morv::platform::capture {
namespace {

using screen::GraphHeight;
using screen::GraphWidth;

// Every pixel a different mix of its coordinates, so that a shifted or
// stretched copy cannot pass for the right one.
std::vector<std::uint8_t> patternedScreen() {
    std::vector<std::uint8_t> pixels(GraphWidth * GraphHeight);
    for (int y = 0; y < GraphHeight; ++y) {
        for (int x = 0; x < GraphWidth; ++x) {
            // Steps of 7 or 8 across and 3 down, modulo 16, make direct neighbours differ; pixel
            // (5, 1) holds (35 + 3 + 1) % 16 = 7.
            pixels[static_cast<std::size_t>(y * GraphWidth + x)] =
                static_cast<std::uint8_t>((x * 7 + y * 3 + x / 5) % 16);
        }
    }
    return pixels;
}

// The rectangle is in screen pixels, before scaling; the test multiplies width and height by the
// scale itself.
struct GeometryCase {
    Crop crop;
    int scale;
    int left, top, width, height;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GeometryCase.
void PrintTo(const GeometryCase& c, std::ostream* out) {
    *out << (c.crop == Crop::Field ? "field" : "screen") << " scale " << c.scale;
}

class FrameGeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(FrameGeometryTest, CutsTheRectangleAndEnlargesEachPixelIntoAScaleByScaleBlock) {
    const GeometryCase& c = GetParam();
    const FrameGeometry g = frameGeometry(c.crop, c.scale);
    EXPECT_EQ(g.left, c.left);
    EXPECT_EQ(g.top, c.top);
    EXPECT_EQ(g.outputWidth(), c.width * c.scale);
    EXPECT_EQ(g.outputHeight(), c.height * c.scale);

    const std::vector<std::uint8_t> screen = patternedScreen();
    // The stale 99 shows that cutFrame replaces what the vector held: appending to it would fail
    // the size check.
    std::vector<std::uint8_t> frame{99};
    cutFrame(screen.data(), g, frame);
    ASSERT_EQ(frame.size(), static_cast<std::size_t>(g.outputWidth() * g.outputHeight()));
    int wrong = 0;
    for (int y = 0; y < g.outputHeight(); ++y) {
        for (int x = 0; x < g.outputWidth(); ++x) {
            // Integer division sends a whole block back to one pixel: at scale 3 in the field,
            // output (4, 5) comes from screen (1 + 4/3, 1 + 5/3) = (2, 2).
            const std::uint8_t expected = screen[static_cast<std::size_t>(
                (c.top + y / c.scale) * GraphWidth + c.left + x / c.scale)];
            // Counting the mismatches gives one failure with a total instead of a message for each
            // pixel.
            wrong += frame[static_cast<std::size_t>(y * g.outputWidth() + x)] != expected;
        }
    }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(CropsAndScales, FrameGeometryTest,
                         ::testing::Values(GeometryCase{Crop::Screen, 1, 0, 0, 640, 480},
                                           GeometryCase{Crop::Screen, 2, 0, 0, 640, 480},
                                           GeometryCase{Crop::Field, 1, 1, 1, 202, 202},
                                           GeometryCase{Crop::Field, 3, 1, 1, 202, 202},
                                           GeometryCase{Crop::Field, MaxScale, 1, 1, 202, 202}),
                         morv::testing::PrintedName{});

TEST(FrameGeometry, TheFieldCropHoldsExactlyTheBlueSquareOfTheCells) {
    // Cell (0, 0) starts at pixel (1, 1) and cell (100, 100) ends at (202, 202).
    std::vector<std::uint8_t> screen(GraphWidth * GraphHeight, 0);
    // A crop of this size shifted by one column would catch only 201 x 202 = 40,602 of the 40,804
    // marked pixels.
    for (int y = 1; y <= 202; ++y) {
        for (int x = 1; x <= 202; ++x) {
            screen[static_cast<std::size_t>(y * GraphWidth + x)] = 1;
        }
    }
    std::vector<std::uint8_t> frame;
    cutFrame(screen.data(), frameGeometry(Crop::Field, 1), frame);
    EXPECT_EQ(std::count(frame.begin(), frame.end(), 1), 202 * 202);
}

TEST(FrameGeometry, CropNames) {
    EXPECT_EQ(cropNamed("field"), Crop::Field);
    EXPECT_EQ(cropNamed("screen"), Crop::Screen);
    EXPECT_EQ(cropNamed("Field"), std::nullopt);
    EXPECT_EQ(cropNamed(""), std::nullopt);
}

}  // namespace
}  // namespace morv::platform::capture
