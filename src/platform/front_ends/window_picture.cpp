/*
 * Works out where the picture sits in a window and fills its pixels from the screen model.
 * placePicture derives a placement from the drawable's size, and picturePointAt runs that
 * placement backwards to turn a pointer position into a picture pixel, so both need the same
 * drawable size. The compose functions read the shared text cells, cursor and framebuffer and
 * write into a buffer the caller owns. Blinking is computed from the time passed in, so no state
 * is kept here.
 */
#include "platform/front_ends/window_picture.hpp"

#include <algorithm>
#include <cmath>

#include "platform/pc/screen.hpp"

namespace morv::platform::window {

namespace {

constexpr int CellWidth = 8;
constexpr int CellHeight = 16;

std::uint32_t rgbOf(std::uint8_t colour) {
    // The mask keeps the index within 0..15: 0x17 takes entry 7.
    const screen::Rgb& c = screen::Palette[colour & 0x0F];
    return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

bool onCursor(bool cursorShown, int row, int column, int line) {
    // A cursor position outside the screen shows at the nearest edge cell.
    const int cursorColumn = std::clamp(screen::cursorColumn, 0, screen::TextColumns - 1);
    const int cursorRow = std::clamp(screen::cursorRow, 0, screen::TextRows - 1);
    return cursorShown && row == cursorRow && column == cursorColumn && line >= CursorFirstLine &&
           line <= CursorLastLine;
}

// The largest size of the picture's 4:3 shape within the area, rounded to
// the nearest pixel; at least one pixel each way.
Size fittedSize(int areaWidth, int areaHeight) {
    areaWidth = std::max(areaWidth, 1);
    areaHeight = std::max(areaHeight, 1);
    Size size;
    // Compares the two shapes without fractions. For 300 x 300, 144000 <= 192000, so the width
    // limits and the height is (144000 + 320) / 640 = 225.
    if (areaWidth * PictureHeight <= areaHeight * PictureWidth) {
        size = {areaWidth, (areaWidth * PictureHeight + PictureWidth / 2) / PictureWidth};
    } else {
        size = {(areaHeight * PictureWidth + PictureHeight / 2) / PictureHeight, areaHeight};
    }
    return {std::max(size.width, 1), std::max(size.height, 1)};
}

}  // namespace

int largestScale(int areaWidth, int areaHeight) {
    return std::max(1, std::min(areaWidth / PictureWidth, areaHeight / PictureHeight));
}

Placement placePicture(int drawableWidth, int drawableHeight) {
    Placement placement;
    if (drawableWidth >= PictureWidth && drawableHeight >= PictureHeight) {
        placement.scale = largestScale(drawableWidth, drawableHeight);
        placement.width = PictureWidth * placement.scale;
        placement.height = PictureHeight * placement.scale;
    } else {
        placement.scale = 0;
        const Size fitted = fittedSize(drawableWidth, drawableHeight);
        placement.width = fitted.width;
        placement.height = fitted.height;
    }
    placement.x = std::max(0, (drawableWidth - placement.width) / 2);
    placement.y = std::max(0, (drawableHeight - placement.height) / 2);
    return placement;
}

bool cursorBlinkOn(double nowMs) {
    // Even phases are on: 0 up to 266 ms shows the cursor, 266 up to 532 hides it.
    return static_cast<long long>(nowMs / CursorPhaseMs) % 2 == 0;
}

double nextCursorBlinkMs(double nowMs) {
    // Strictly later than nowMs even on a boundary: 266 gives 532, so a wait for the next change
    // is never zero.
    return (std::floor(nowMs / CursorPhaseMs) + 1) * CursorPhaseMs;
}

Size firstWindowSize(Size usableArea, FrameExtents frame) {
    const int width = usableArea.width - frame.left - frame.right;
    const int height = usableArea.height - frame.top - frame.bottom;
    const int scale = std::min(width / PictureWidth, height / PictureHeight);
    if (scale >= 1) {
        return {PictureWidth * scale, PictureHeight * scale};
    }
    // Also reached when the frame leaves no room at all, since fittedSize raises its arguments to
    // 1. The result can then exceed the usable area, because SmallestWindow wins.
    const Size fitted = fittedSize(width, height);
    return {std::max(fitted.width, SmallestWindow.width),
            std::max(fitted.height, SmallestWindow.height)};
}

PicturePoint picturePointAt(const Placement& placement, Size window, Size drawable, int pointerX,
                            int pointerY) {
    // The middle of the pointer's window point, in drawable pixels, then in
    // picture pixels.
    const auto along = [](int pointer, int windowSide, int drawableSide, int offset, int shown,
                          int pictureSide) {
        // With a 640-wide window on a 1280-wide drawable, pointer 10 gives 10.5 * 1280 / 640 = 21,
        // which at scale 2 and offset 0 is picture pixel 10.
        const double drawn = (pointer + 0.5) * drawableSide / std::max(windowSide, 1);
        // floor, not a plain cast, which would round towards zero and put a point just left of the
        // picture in column 0 instead of -1.
        return static_cast<int>(std::floor((drawn - offset) * pictureSide / std::max(shown, 1)));
    };
    return {
        along(pointerX, window.width, drawable.width, placement.x, placement.width, PictureWidth),
        along(pointerY, window.height, drawable.height, placement.y, placement.height,
              PictureHeight)};
}

int textPixelRowFor(int pictureRow) {
    // Six picture rows share five text rows: rows 0 and 1 both give 0, and row 479 gives 399.
    return pictureRow * TextPixelRows / PictureHeight;
}

void composeTextPicture(std::span<std::uint32_t> picture, const PsfFont& font, bool cursorShown) {
    const std::uint32_t ink = rgbOf(TextColour);
    const std::uint32_t paper = rgbOf(0);
    for (int y = 0; y < PictureHeight; ++y) {
        const int textRow = textPixelRowFor(y);
        const int row = textRow / CellHeight;
        const int line = textRow % CellHeight;
        std::uint32_t* out = picture.data() + static_cast<std::size_t>(y) * PictureWidth;
        for (int column = 0; column < screen::TextColumns; ++column) {
            std::uint8_t character =
                screen::textCells[static_cast<std::size_t>(row * screen::TextColumns + column)];
            // Cell value 0 is drawn as a blank, whatever glyph the font has there.
            if (character == 0) {
                character = ' ';
            }
            const bool cursor = onCursor(cursorShown, row, column, line);
            for (int x = 0; x < CellWidth; ++x) {
                *out++ = cursor || font.pixelSet(character, x, line) ? ink : paper;
            }
        }
    }
}

void composeGraphicsPicture(std::span<std::uint32_t> picture) {
    // The destination's length is not checked by std::transform, so picture needs an entry for
    // each framebuffer entry.
    std::transform(screen::framebuffer.begin(), screen::framebuffer.end(), picture.begin(), rgbOf);
}

}  // namespace morv::platform::window
