#pragma once
// The picture the window shows of the screen model, and where it goes in the
// window.
#include <cstdint>
#include <span>

#include "platform/pc/font.hpp"

namespace morv::platform::window {

// Both screens are shown as a 640 x 480 picture: graphics pixel for pixel, the
// 640 x 400 text screen stretched to the 4:3 shape of a PC monitor.
constexpr int PictureWidth = 640;
constexpr int PictureHeight = 480;
constexpr int TextPixelRows = 400;

// The largest whole factor by which the picture fits the area; at least 1.
int largestScale(int areaWidth, int areaHeight);

// Where the scaled picture goes in a drawable area: centred, black around it.
struct Placement {
    int scale = 1;
    int x = 0;
    int y = 0;
    int width = PictureWidth;
    int height = PictureHeight;

    friend bool operator==(const Placement&, const Placement&) = default;
};
Placement placePicture(int drawableWidth, int drawableHeight);

// The row of the text screen's pixels that a picture row shows (nearest neighbour).
int textPixelRowFor(int pictureRow);

// The colour number a text cell's pixels take: light grey on black.
constexpr std::uint8_t TextColour = 7;
// The cursor's lines within a 16-line character cell.
constexpr int CursorFirstLine = 13;
constexpr int CursorLastLine = 14;

// The picture of the screen model, 0xRRGGBB per pixel, row by row
// (PictureWidth * PictureHeight entries).
void composeTextPicture(std::span<std::uint32_t> picture, const PsfFont& font, bool cursorShown);
void composeGraphicsPicture(std::span<std::uint32_t> picture);

}  // namespace morv::platform::window
