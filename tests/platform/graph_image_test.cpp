// Single pixels and the capture and copy of small images.
#include <gtest/gtest.h>

#include <vector>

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

using ImageTest = GraphicsScreen;

std::vector<std::uint8_t> captureSprite() {
    // ImageSize says how many bytes GetImage will write, so the buffer has to be sized by it
    // before the capture. The source is always the 2 by 2 square at (1, 1), which the caller draws
    // first.
    std::vector<std::uint8_t> buffer(ImageSize(1, 1, 2, 2));
    GetImage(1, 1, 2, 2, buffer.data());
    return buffer;
}

TEST_F(ImageTest, SpriteCopyReplacesThePixelsUnderIt) {
    PutPixel(1, 1, 2);
    PutPixel(1, 2, 4);
    PutPixel(2, 1, 15);
    // One of the four pixels is black on purpose: CopyPut must write it over the 7 at the target
    // instead of treating it as transparent.
    PutPixel(2, 2, 0);
    // Stops the test here if the size is 0, since captureSprite would then pass an empty buffer to
    // GetImage.
    ASSERT_GT(ImageSize(1, 1, 2, 2), 0);
    const std::vector<std::uint8_t> sprite = captureSprite();

    // The buffer is a copy: later drawing at the source does not change it.
    PutPixel(1, 1, 9);
    // Paints a 4 by 4 patch around the target, columns 99..102 and rows 49..52, so the copy is
    // seen both to cover its own four pixels and to leave the frame around them alone.
    for (int y = 49; y < 53; ++y) {
        for (int x = 99; x < 103; ++x) {
            pixel(x, y) = 7;
        }
    }
    PutImage(100, 50, sprite.data(), CopyPut);

    EXPECT_EQ(pixels(99, 49, 4, 4), picture({
                                        "7777",
                                        "72f7",
                                        "74.7",
                                        "7777",
                                    }));
}

TEST_F(ImageTest, PutPixelOffTheScreenChangesNothing) {
    PutPixel(-1, 0, 15);
    PutPixel(0, -1, 15);
    PutPixel(640, 0, 15);
    PutPixel(0, 480, 15);
    PutPixel(639, 479, 15);
    // Only the last call is on the screen, whose coordinates end at 639 and 479. Counting the
    // whole screen also reveals a pixel that wrapped round to another row instead of being
    // dropped.
    EXPECT_EQ(countColour(15), 1);
    EXPECT_EQ(pixel(639, 479), 15);
}

TEST_F(ImageTest, ImagePutAcrossAScreenEdgeIsClipped) {
    PutPixel(1, 1, 2);
    PutPixel(2, 1, 4);
    PutPixel(1, 2, 14);
    PutPixel(2, 2, 15);
    const std::vector<std::uint8_t> sprite = captureSprite();
    // Removes the source pixels, so that the final count sees nothing but the clipped copies.
    screen::framebuffer.fill(0);

    // At the bottom right corner only the sprite's top left pixel, 2, is visible. At (-1, -1) only
    // its bottom right one, 15, remains, and at (-1, 478) its right column, 4 above 15. That makes
    // 1 + 1 + 2 = 4 pixels that are not black.
    PutImage(639, 479, sprite.data(), CopyPut);
    EXPECT_EQ(pixel(639, 479), 2);
    PutImage(-1, -1, sprite.data(), CopyPut);
    EXPECT_EQ(pixel(0, 0), 15);
    PutImage(-1, 478, sprite.data(), CopyPut);
    EXPECT_EQ(pixel(0, 478), 4);
    EXPECT_EQ(pixel(0, 479), 15);
    EXPECT_EQ(countColour(0), screen::GraphWidth * screen::GraphHeight - 4);
}

TEST_F(ImageTest, ImageOfALargerRectangleKeepsItsLayout) {
    // Three columns by two rows, captured with the corners given in reverse.
    PutPixel(10, 20, 1);
    PutPixel(11, 20, 2);
    PutPixel(12, 20, 3);
    PutPixel(10, 21, 4);
    PutPixel(11, 21, 5);
    PutPixel(12, 21, 6);
    // Reversed corners must describe the same rectangle, both for the size and for the capture.
    // Unequal width and height with six different colours would expose swapped axes or mirrored
    // rows.
    std::vector<std::uint8_t> image(ImageSize(12, 21, 10, 20));
    ASSERT_EQ(image.size(), ImageSize(10, 20, 12, 21));
    GetImage(12, 21, 10, 20, image.data());

    PutImage(300, 200, image.data(), CopyPut);
    EXPECT_EQ(pixels(299, 199, 5, 4), picture({
                                          ".....",
                                          ".123.",
                                          ".456.",
                                          ".....",
                                      }));
}

TEST_F(ImageTest, ImageThatWouldNotFit64KiBHasNoSize) {
    // 0 is the answer for an image that is too large, so a caller has to check for it before
    // allocating. The accepted size for 100 by 100 is more than one byte per pixel.
    EXPECT_EQ(ImageSize(0, 0, 639, 479), 0);
    EXPECT_GT(ImageSize(0, 0, 99, 99), 100 * 100);
}

TEST_F(ImageTest, PutOperationsCombineImageAndScreen) {
    struct Case {
        std::uint16_t operation;
        std::uint8_t result;
    };
    // Screen pixel 1010, image pixel 0110.
    const Case cases[] = {
        {CopyPut, 0b0110}, {XorPut, 0b1100}, {OrPut, 0b1110}, {AndPut, 0b0010}, {NotPut, 0b1001},
    };
    PutPixel(1, 1, 0b0110);
    std::vector<std::uint8_t> image(ImageSize(1, 1, 1, 1));
    GetImage(1, 1, 1, 1, image.data());
    for (const Case& c : cases) {
        // Each operation changes the screen pixel, so it is reset before the next. The values 1010
        // and 0110 contain all four pairings of a screen bit and an image bit, so each result is
        // the full truth table of its operation; NotPut gives the inverted image, 1001, whatever
        // was on the screen.
        PutPixel(50, 60, 0b1010);
        PutImage(50, 60, image.data(), c.operation);
        EXPECT_EQ(pixel(50, 60), c.result) << "operation " << c.operation;
    }
}

TEST_F(ImageTest, DrawingTellsTheFrontEnd) {
    const PointType square[] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    std::vector<std::uint8_t> image(ImageSize(1, 1, 2, 2));

    PutPixel(1, 1, 4);
    // Each drawing call reports once, however many pixels, edges or characters it draws. GetImage
    // only reads, so the count goes from 1 to 2 across the capture and the put together.
    EXPECT_EQ(calls.graphicsDrawn, 1);
    GetImage(1, 1, 2, 2, image.data());
    PutImage(5, 5, image.data(), CopyPut);
    EXPECT_EQ(calls.graphicsDrawn, 2);
    FillPoly(4, square);
    EXPECT_EQ(calls.graphicsDrawn, 3);
    OutTextXY(40, 40, "Hi");
    EXPECT_EQ(calls.graphicsDrawn, 4);
    EXPECT_EQ(calls.displayModeChanged, 0);
}

}  // namespace
}  // namespace morv::platform
