#include "platform/front_ends/window_picture.hpp"

#include <algorithm>

#include "platform/pc/screen.hpp"

namespace morv::platform::window {

namespace {

constexpr int CellWidth = 8;
constexpr int CellHeight = 16;

std::uint32_t rgbOf(std::uint8_t colour) {
    const screen::Rgb& c = screen::Palette[colour & 0x0F];
    return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

bool onCursor(bool cursorShown, int row, int column, int line) {
    const int cursorColumn = std::clamp(screen::cursorColumn, 0, screen::TextColumns - 1);
    const int cursorRow = std::clamp(screen::cursorRow, 0, screen::TextRows - 1);
    return cursorShown && row == cursorRow && column == cursorColumn && line >= CursorFirstLine &&
           line <= CursorLastLine;
}

}  // namespace

int largestScale(int areaWidth, int areaHeight) {
    return std::max(1, std::min(areaWidth / PictureWidth, areaHeight / PictureHeight));
}

Placement placePicture(int drawableWidth, int drawableHeight) {
    Placement placement;
    placement.scale = largestScale(drawableWidth, drawableHeight);
    placement.width = PictureWidth * placement.scale;
    placement.height = PictureHeight * placement.scale;
    // A drawable smaller than the picture shows its top-left part.
    placement.x = std::max(0, (drawableWidth - placement.width) / 2);
    placement.y = std::max(0, (drawableHeight - placement.height) / 2);
    return placement;
}

int textPixelRowFor(int pictureRow) {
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
    std::transform(screen::framebuffer.begin(), screen::framebuffer.end(), picture.begin(), rgbOf);
}

}  // namespace morv::platform::window
