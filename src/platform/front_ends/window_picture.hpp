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
// The largest whole factor that fits, or, in an area smaller than the picture,
// the whole picture scaled down to fit (scale 0), so that nothing is cut off.
struct Placement {
    int scale = 1;
    int x = 0;
    int y = 0;
    int width = PictureWidth;
    int height = PictureHeight;

    friend bool operator==(const Placement&, const Placement&) = default;
};
Placement placePicture(int drawableWidth, int drawableHeight);

// A width and a height in pixels.
struct Size {
    int width = 0;
    int height = 0;

    friend bool operator==(const Size&, const Size&) = default;
};

// What a window manager puts around a window: title bar and borders.
struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};
// Taken until the window manager tells the real extents: a title bar.
constexpr FrameExtents AssumedFrame{0, 0, 40, 0};
// A window is never made smaller than this.
constexpr Size SmallestWindow{160, 120};

// The first size of the window: the picture at the largest whole scale whose
// window, frame included, fits the usable desktop area; on a smaller area, the
// largest size of the picture's shape that fits.
Size firstWindowSize(Size usableArea, FrameExtents frame);

// The graphics screen pixel under a pointer. The pointer's position is in
// window coordinates, which differ from the drawable's pixels on a display
// that scales; outside the picture the coordinates run on beyond 0..639 and
// 0..479.
struct PicturePoint {
    int x = 0;
    int y = 0;

    friend bool operator==(const PicturePoint&, const PicturePoint&) = default;
};
PicturePoint picturePointAt(const Placement& placement, Size window, Size drawable, int pointerX,
                            int pointerY);

// The row of the text screen's pixels that a picture row shows (nearest neighbour).
int textPixelRowFor(int pictureRow);

// The colour number a text cell's pixels take: light grey on black.
constexpr std::uint8_t TextColour = 7;
// The cursor's lines within a 16-line character cell.
constexpr int CursorFirstLine = 13;
constexpr int CursorLastLine = 14;
// The cursor blinks as a PC's text cursor: on, then off, this long each.
constexpr double CursorPhaseMs = 266;
// Whether the cursor is on at that time, and when it next changes.
bool cursorBlinkOn(double nowMs);
double nextCursorBlinkMs(double nowMs);

// The picture of the screen model, 0xRRGGBB per pixel, row by row
// (PictureWidth * PictureHeight entries).
void composeTextPicture(std::span<std::uint32_t> picture, const PsfFont& font, bool cursorShown);
void composeGraphicsPicture(std::span<std::uint32_t> picture);

}  // namespace morv::platform::window
