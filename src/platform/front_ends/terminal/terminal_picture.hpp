#pragma once
// The terminal front end's picture of the screen model, free of any terminal:
// colours at each colour depth, a grid of character cells, the escape sequences
// that bring one grid to another, and where the screen goes in a terminal of a
// given size.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/screen.hpp"

namespace morv::platform::terminal_picture {

// ---- Colours

enum class ColourDepth { Colours16, Colours256, TrueColour };

// The depth the environment announces: COLORTERM truecolor or 24bit, else a
// TERM naming 256 colours, else the 16 ANSI colours. Either may be null.
ColourDepth colourDepthFrom(const char* colorTerm, const char* term);

// The ANSI colour (0..15) of a PC colour number: the same colour under the
// ANSI numbering (the Linux console's ANSI colours are the PC's palette).
std::uint8_t ansiColourFor(std::uint8_t pcColour);

// The colour of the 6 x 6 x 6 cube or the grey ramp (16..255) of a 256-colour
// terminal nearest to a PC colour.
std::uint8_t nearest256For(std::uint8_t pcColour);

// The SGR parameters that select a PC colour, e.g. "38;2;0;0;170", "48;5;19", "34".
std::string sgrParameters(std::uint8_t pcColour, bool background, ColourDepth depth);

// ---- Cells

constexpr char32_t UpperHalfBlock = U'\u2580';
constexpr char32_t LowerHalfBlock = U'\u2584';

// One character cell: its character and its two PC colours.
struct Cell {
    char32_t glyph = U' ';
    std::uint8_t foreground = 7;
    std::uint8_t background = 0;

    friend bool operator==(const Cell&, const Cell&) = default;
};

// Two cells that look the same on a terminal (a blank shows no foreground).
bool sameLook(const Cell& a, const Cell& b);

// The cell that shows two pixels one above the other: the upper half block in
// the top colour on the bottom colour, or a blank when both are equal.
Cell halfBlock(std::uint8_t top, std::uint8_t bottom);

struct CellGrid {
    int columns = 0;
    int rows = 0;
    std::vector<Cell> cells;

    CellGrid() = default;
    CellGrid(int columns, int rows);
    Cell& at(int column, int row) {
        return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                     static_cast<std::size_t>(column)];
    }
    const Cell& at(int column, int row) const {
        return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                     static_cast<std::size_t>(column)];
    }
};

// What the terminal's cursor and colours are known to be; -1 for unknown.
struct Pen {
    int column = -1;
    int row = -1;
    int foreground = -1;
    int background = -1;
};

// The UTF-8 bytes of a code point.
void appendUtf8(std::string& out, char32_t codePoint);

// The bytes that turn a terminal showing `shown` into `wanted` (grids of one
// size), touching only the cells that look different; the pen follows along.
// A half block may go out as the lower half block in swapped colours, when
// that needs fewer colours sent. Autowrap is expected to be off.
std::string updateCells(const CellGrid& shown, const CellGrid& wanted, ColourDepth depth, Pen& pen);

// The bytes that draw every cell of the grid.
std::string drawAllCells(const CellGrid& wanted, ColourDepth depth, Pen& pen);

// ---- Layout

// The graphics screen in a terminal is shown as half blocks: the field cell by
// cell where the terminal is large enough, scaled down otherwise, with the
// text that the screen holds below the field as terminal text.
struct Layout {
    bool exact = true;  // one half block per field cell, with a one-block margin
    int blocks = 0;     // the field's side in half blocks (its pictured square)
    int textRow = 0;    // the row of the first text line; text lines go on below
    int textRows = 0;   // how many text lines fit
    int hintRow = -1;   // the row of the line that tells the size needed, or -1
};

// The field and its one-block margin take 102 columns and 51 rows; a blank
// row, then five lines of text.
constexpr int ExactColumns = 102;
constexpr int ExactRows = 57;
constexpr int FieldCells = 101;
constexpr int TextLines = 5;

Layout layoutFor(int columns, int rows);

// The Unicode character of a code page 850 character (controls as the PC's
// font shows them are not needed: they come out as '?').
char32_t codePointFromCp850(std::uint8_t character);

// The lines that the hint shows for a terminal too small for the exact field.
std::string sizeHint(int columns, int rows);

// The grid of the graphics screen (640 x 480 colour numbers) in a terminal of
// that size: the field as the layout says, the texts below it as text lines
// (by their order from top to bottom, at their column of 8-pixel characters).
CellGrid composeGraphics(int columns, int rows, std::span<const std::uint8_t> framebuffer,
                         std::span<const screen::GraphText> texts);

// The whole graphics screen scaled to the terminal, each half block the pixel at
// its middle, and every text at the cell where its middle falls, on the colour
// under it.
CellGrid composeWholeScreen(int columns, int rows, std::span<const std::uint8_t> framebuffer,
                            std::span<const screen::GraphText> texts);

// The grid of the 80 x 25 text screen (cp850 characters) in a terminal of that
// size, light grey on black; a smaller terminal shows the rows around the
// cursor. firstRow receives the text row shown at the top.
CellGrid composeText(int columns, int rows, std::span<const std::uint8_t> textCells, int cursorRow,
                     int& firstRow);

}  // namespace morv::platform::terminal_picture
