/*
 * Updates the in-memory text screen and the list of texts on the graphics screen. putText feeds
 * bytes singly to putCharacter, which moves the shared cursor and leaves line changes and
 * scrolling to newLine. These functions keep the cursor on a cell, which the unchecked write into
 * textCells relies on.
 */
#include "platform/pc/screen.hpp"

#include <algorithm>

namespace morv::platform::screen {

const std::array<Rgb, 16> Palette{{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

namespace {

constexpr std::uint8_t Blank = ' ';

void scrollUp() {
    // The ranges overlap; a forward copy is right because the destination starts before the
    // source.
    std::copy(textCells.begin() + TextColumns, textCells.end(), textCells.begin());
    std::fill(textCells.end() - TextColumns, textCells.end(), Blank);
}

void newLine() {
    cursorColumn = 0;
    if (++cursorRow >= TextRows) {
        scrollUp();
        cursorRow = TextRows - 1;
    }
}

void putCharacter(std::uint8_t character) {
    switch (character) {
        case '\n':
            newLine();
            break;
        case '\r':
            cursorColumn = 0;
            break;
        case '\b':
            if (cursorColumn > 0) {
                --cursorColumn;
            }
            break;
        default:
            textCells[static_cast<std::size_t>(cursorRow * TextColumns + cursorColumn)] = character;
            // Wraps at once, so 80 characters from column 0 followed by '\n' leave an empty row.
            if (++cursorColumn >= TextColumns) {
                newLine();
            }
            break;
    }
}

}  // namespace

void putText(std::string_view text) {
    for (char character : text) {
        putCharacter(static_cast<std::uint8_t>(character));
    }
}

void forgetTextsIn(int left, int top, int right, int bottom) {
    std::erase_if(graphTexts, [&](const GraphText& text) {
        // Edges are inclusive: a text covering columns 10 to 17 can go when left is 17, but stays
        // when it is 18.
        return text.x <= right && left <= text.right && text.y <= bottom && top <= text.bottom;
    });
}

void clearText() {
    textCells.fill(Blank);
    cursorColumn = 0;
    cursorRow = 0;
}

}  // namespace morv::platform::screen
