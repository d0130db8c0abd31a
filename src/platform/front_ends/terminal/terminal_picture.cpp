/*
 * Builds pictures of the PC's screens out of character cells and turns them into the escape
 * sequences that draw them. The compose functions fill a CellGrid, where a half block shows two
 * pixels in one cell; updateCells then writes the cells that differ from an earlier grid, and
 * drawAllCells writes the whole grid. Both return a string and leave sending it to the caller.
 * They share a Pen, the cursor position and colours the terminal is believed to have, and leave
 * out what it already has. The same Pen must therefore go from call to call, and the strings must
 * be sent in order.
 */
#include "platform/front_ends/terminal/terminal_picture.hpp"

#include "platform/pc/code_page.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <map>

namespace morv::platform::terminal_picture {

namespace {

// The ANSI numbering of the PC's colours: blue and red, cyan and brown trade places.
constexpr std::array<std::uint8_t, 16> AnsiOfPc{0, 4,  2,  6,  1, 5,  3,  7,
                                                8, 12, 10, 14, 9, 13, 11, 15};

// The channel levels of the 6 x 6 x 6 cube in the 256-colour palette. The first step is 95 and the
// others 40, so a table takes the place of a formula.
constexpr std::array<int, 6> CubeLevels{0, 95, 135, 175, 215, 255};

// The root is not taken: distances are only compared with each other.
int squaredDistance(const screen::Rgb& colour, int r, int g, int b) {
    const int dr = colour.r - r;
    const int dg = colour.g - g;
    const int db = colour.b - b;
    return dr * dr + dg * dg + db * db;
}

// The pixel rows and columns of the graphics screen that show field cells:
// cell (x, y) is the 2 x 2 block from pixel (2x + 1, 2y + 1).
constexpr int FieldPixelEnd = 2 * FieldCells + 1;

// One byte a pixel, row by row. The mask keeps the result within 0 to 15, so it can index tables
// of sixteen; x and y are not checked and must lie on the screen.
std::uint8_t pixel(std::span<const std::uint8_t> framebuffer, int x, int y) {
    return framebuffer[static_cast<std::size_t>(y) * screen::GraphWidth +
                       static_cast<std::size_t>(x)] &
           0x0F;
}

constexpr std::uint8_t FieldBlue = 1;
constexpr std::uint8_t CursorYellow = 14;

// The colour of a scaled block: the editor's cursor when it is there, else the
// commonest unit colour among its cells, so that no unit vanishes; blue only
// where every cell is empty.
std::uint8_t blockColour(std::span<const std::uint8_t> framebuffer, int x0, int x1, int y0,
                         int y1) {
    std::array<int, 16> counts{};
    for (int x = x0; x < x1; ++x) {
        for (int y = y0; y < y1; ++y) {
            // One pixel stands for the cell, the lower right of its 2 x 2 block: cell (0, 0) is
            // read at pixel (2, 2).
            ++counts[pixel(framebuffer, 2 * x + 2, 2 * y + 2)];
        }
    }
    // A single cell of this colour is enough, however many units share the block; otherwise the
    // cursor could be outvoted when scaled down.
    if (counts[CursorYellow] > 0) {
        return CursorYellow;
    }
    int best = -1;
    for (int colour = 0; colour < 16; ++colour) {
        // The comparison is strict, so a tie goes to the lower number: three cells each of 4 and 7
        // give 4. Blue is passed over even when it is the commonest, and best stays -1 when
        // nothing else was seen.
        if (colour != FieldBlue && counts[static_cast<std::size_t>(colour)] > 0 &&
            (best < 0 ||
             counts[static_cast<std::size_t>(colour)] > counts[static_cast<std::size_t>(best)])) {
            best = colour;
        }
    }
    return static_cast<std::uint8_t>(best < 0 ? FieldBlue : best);
}

// Characters left of column 0 are counted but not drawn, so the visible rest keeps its place;
// those past the right edge are cut off. The background becomes black.
void putLine(CellGrid& grid, int column, int row, std::string_view cp850, std::uint8_t colour) {
    if (row < 0 || row >= grid.rows) {
        return;
    }
    for (char character : cp850) {
        if (column >= grid.columns) {
            return;
        }
        if (column >= 0) {
            grid.at(column, row) =
                Cell{codePointFromCp850(static_cast<std::uint8_t>(character)), colour, 0};
        }
        ++column;
    }
}

void appendNumber(std::string& out, int number) {
    out += std::to_string(number);
}

// Gives the shorter relative move when the target is further right on the same row: one column is
// "ESC [ C", five are "ESC [ 5 C". Otherwise the position is absolute and counted from 1, with the
// first column left out: column 0 of row 4 is "ESC [ 5 H". A pen column of -1 means the position
// is unknown and forces the absolute form.
void moveTo(std::string& out, int column, int row, Pen& pen) {
    if (pen.row == row && pen.column == column) {
        return;
    }
    if (pen.row == row && pen.column >= 0 && column > pen.column) {
        out += "\x1b[";
        if (column - pen.column > 1) {
            appendNumber(out, column - pen.column);
        }
        out += 'C';
    } else {
        out += "\x1b[";
        appendNumber(out, row + 1);
        if (column > 0) {
            out += ';';
            appendNumber(out, column + 1);
        }
        out += 'H';
    }
    pen.column = column;
    pen.row = row;
}

void setColours(std::string& out, const Cell& cell, ColourDepth depth, Pen& pen) {
    // A blank shows no foreground, so a new one is not sent and the pen keeps the old one, which
    // is still what the terminal has.
    const bool foreground = cell.glyph != U' ' && pen.foreground != cell.foreground;
    const bool background = pen.background != cell.background;
    if (!foreground && !background) {
        return;
    }
    out += "\x1b[";
    if (foreground) {
        out += sgrParameters(cell.foreground, false, depth);
        pen.foreground = cell.foreground;
    }
    if (background) {
        // Both colours go into one sequence, parted by ';'.
        if (foreground) {
            out += ';';
        }
        out += sgrParameters(cell.background, true, depth);
        pen.background = cell.background;
    }
    out += 'm';
}

// How many colours must be sent before the cell can be written.
int coloursToSend(const Cell& cell, const Pen& pen) {
    // These are the same two conditions as in setColours and must stay so, or cheapestForm would
    // weigh a cost that is not the one paid.
    return (cell.glyph != U' ' && pen.foreground != cell.foreground ? 1 : 0) +
           (pen.background != cell.background ? 1 : 0);
}

// The same look in the colours the terminal has already: a half block turned
// upside down swaps its colours.
Cell cheapestForm(const Cell& cell, const Pen& pen) {
    if (cell.glyph != UpperHalfBlock) {
        return cell;
    }
    // With foreground 4 and background 2 set, an upper half block of 2 over 4 would need both
    // colours sent; as a lower half block of 4 under 2 it needs none. On a tie the cell stays as
    // it is.
    const Cell turned{LowerHalfBlock, cell.background, cell.foreground};
    return coloursToSend(turned, pen) < coloursToSend(cell, pen) ? turned : cell;
}

void writeCell(std::string& out, const CellGrid& grid, int column, int row, ColourDepth depth,
               Pen& pen) {
    // The form is chosen before setColours runs, because the choice depends on the colours the pen
    // holds before this cell.
    const Cell cell = cheapestForm(grid.at(column, row), pen);
    moveTo(out, column, row, pen);
    setColours(out, cell, depth, pen);
    appendUtf8(out, cell.glyph);
    // With autowrap off the cursor stays in the last column.
    pen.column = column + 1 < grid.columns ? column + 1 : -1;
}

// Unicode of the characters 0..31 and 127 as the PC's font shows them.
constexpr std::array<char16_t, 32> Cp850Controls{
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

}  // namespace

// Either string may be null. colorTerm is compared whole and decides first; in term a part is
// enough, so "xterm-256color" gives 256 colours. Anything else falls back to 16.
ColourDepth colourDepthFrom(const char* colorTerm, const char* term) {
    if (colorTerm != nullptr &&
        (std::strcmp(colorTerm, "truecolor") == 0 || std::strcmp(colorTerm, "24bit") == 0)) {
        return ColourDepth::TrueColour;
    }
    if (term != nullptr && std::strstr(term, "256col") != nullptr) {
        return ColourDepth::Colours256;
    }
    return ColourDepth::Colours16;
}

std::uint8_t ansiColourFor(std::uint8_t pcColour) {
    return AnsiOfPc[pcColour & 0x0F];
}

// The search starts at 16 because terminals let users change the first sixteen entries, while the
// cube and the greys have usual fixed values. A tie goes to the lower index, so the cube comes
// before an equal grey.
std::uint8_t nearest256For(std::uint8_t pcColour) {
    const screen::Rgb& colour = screen::Palette[pcColour & 0x0F];
    int best = 16;
    int bestDistance = std::numeric_limits<int>::max();
    for (int index = 16; index < 256; ++index) {
        int r = 0;
        int g = 0;
        int b = 0;
        if (index < 232) {
            // The index is 16 + 36 r + 6 g + b with levels 0 to 5: 196 leaves 180, which is 5, 0,
            // 0 and so pure red, 255, 0, 0.
            const int cube = index - 16;
            r = CubeLevels[static_cast<std::size_t>(cube / 36)];
            g = CubeLevels[static_cast<std::size_t>(cube / 6 % 6)];
            b = CubeLevels[static_cast<std::size_t>(cube % 6)];
        } else {
            // The greys rise by 10, from 8 at index 232 to 238 at 255.
            r = g = b = 8 + 10 * (index - 232);
        }
        const int distance = squaredDistance(colour, r, g, b);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = index;
        }
    }
    return static_cast<std::uint8_t>(best);
}

// Returns the parameters alone, without "ESC [" and 'm', so that setColours can join two of them
// in one sequence.
std::string sgrParameters(std::uint8_t pcColour, bool background, ColourDepth depth) {
    std::string out;
    switch (depth) {
        case ColourDepth::TrueColour: {
            const screen::Rgb& colour = screen::Palette[pcColour & 0x0F];
            out = background ? "48;2;" : "38;2;";
            out += std::to_string(colour.r) + ';' + std::to_string(colour.g) + ';' +
                   std::to_string(colour.b);
            break;
        }
        case ColourDepth::Colours256:
            out = background ? "48;5;" : "38;5;";
            out += std::to_string(nearest256For(pcColour));
            break;
        case ColourDepth::Colours16: {
            const int ansi = ansiColourFor(pcColour);
            // The eight bright colours have their own ranges: PC colour 9 is ANSI 12, which gives
            // 94 as foreground and 104 as background.
            const int base = ansi < 8 ? (background ? 40 : 30) : (background ? 100 : 90);
            out = std::to_string(base + ansi % 8);
            break;
        }
    }
    return out;
}

// Blanks that differ in foreground alone are the same to the eye, so updateCells does not redraw
// them.
bool sameLook(const Cell& a, const Cell& b) {
    return a.glyph == b.glyph && a.background == b.background &&
           (a.glyph == U' ' || a.foreground == b.foreground);
}

// The foreground is the upper pixel and the background the lower. Two equal pixels become a blank,
// which needs one colour sent at most instead of two.
Cell halfBlock(std::uint8_t top, std::uint8_t bottom) {
    if (top == bottom) {
        return Cell{U' ', top, bottom};
    }
    return Cell{UpperHalfBlock, top, bottom};
}

// A negative size gives no cells but stays in columns and rows as passed, so loops that run up to
// them do nothing.
CellGrid::CellGrid(int columns, int rows)
    : columns(columns),
      rows(rows),
      cells(static_cast<std::size_t>(std::max(columns, 0)) *
            static_cast<std::size_t>(std::max(rows, 0))) {}

// Each further byte carries six bits: U+2580 becomes E2 96 80.
void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// shown is read at every position of wanted, so it must be at least as large; after a resize use
// drawAllCells. The result is empty when nothing looks different. shown is not changed, so the
// caller has to keep wanted as the next shown.
std::string updateCells(const CellGrid& shown, const CellGrid& wanted, ColourDepth depth,
                        Pen& pen) {
    std::string out;
    for (int row = 0; row < wanted.rows; ++row) {
        for (int column = 0; column < wanted.columns; ++column) {
            if (!sameLook(shown.at(column, row), wanted.at(column, row))) {
                writeCell(out, wanted, column, row, depth, pen);
            }
        }
    }
    return out;
}

// Needs no earlier grid, but still leaves out a move or colour the pen already holds, so the pen
// must be true of the terminal here as well.
std::string drawAllCells(const CellGrid& wanted, ColourDepth depth, Pen& pen) {
    std::string out;
    for (int row = 0; row < wanted.rows; ++row) {
        for (int column = 0; column < wanted.columns; ++column) {
            writeCell(out, wanted, column, row, depth, pen);
        }
    }
    return out;
}

Layout layoutFor(int columns, int rows) {
    Layout layout;
    if (columns >= ExactColumns && rows >= ExactRows) {
        layout.exact = true;
        // One more than the cells, for the margin pixel that composeGraphics draws first.
        layout.blocks = FieldCells + 1;
        layout.textRow = (FieldCells + 1) / 2 + 1;
        layout.textRows = TextLines;
        return layout;
    }
    layout.exact = false;
    // The last row is set aside for the size hint, so the field and the texts share the rows above
    // it.
    layout.hintRow = rows - 1;
    int fieldRows = rows - 1;
    // Text lines and the blank row above them, when at least two field rows remain.
    if (fieldRows >= TextLines + 1 + 2) {
        layout.textRows = TextLines;
        fieldRows -= TextLines + 1;
    }
    // The field is square and a row holds two blocks, so 10 field rows allow 20 blocks at most,
    // fewer if the columns do not suffice. Zero is the floor for a terminal with no row left over.
    layout.blocks = std::max(0, std::min({FieldCells, columns, 2 * fieldRows}));
    // An odd last block still takes a whole row: 45 blocks fill rows 0 to 22, row 23 stays blank
    // and the texts start at row 24.
    layout.textRow = (layout.blocks + 1) / 2 + 1;
    return layout;
}

// 0x20 to 0x7E are the same as in Unicode. The control range and 0x7F have pictures in the PC's
// font and would otherwise reach the terminal as control bytes; character 0 becomes a blank.
char32_t codePointFromCp850(std::uint8_t character) {
    if (character < 0x20) {
        return Cp850Controls[character];
    }
    if (character < 0x7F) {
        return character;
    }
    if (character == 0x7F) {
        return U'\u2302';
    }
    return codePage::codePointOf(character);
}

std::string sizeHint(int columns, int rows) {
    return "Scaled: a terminal of " + std::to_string(ExactColumns) + " x " +
           std::to_string(ExactRows) + " shows every cell (this one is " + std::to_string(columns) +
           " x " + std::to_string(rows) + ")";
}

CellGrid composeGraphics(int columns, int rows, std::span<const std::uint8_t> framebuffer,
                         std::span<const screen::GraphText> texts) {
    CellGrid grid(columns, rows);
    if (columns <= 0 || rows <= 0) {
        return grid;
    }
    const Layout layout = layoutFor(columns, rows);
    const int n = layout.blocks;
    for (int bx = 0; bx < n && bx < columns; ++bx) {
        for (int row = 0; row < (n + 1) / 2 && row < rows; ++row) {
            // Both halves start black, so with an odd number of blocks the lower half of the last
            // row stays black.
            std::array<std::uint8_t, 2> colours{0, 0};
            for (int half = 0; half < 2; ++half) {
                const int by = 2 * row + half;
                if (by >= n) {
                    continue;
                }
                if (layout.exact) {
                    // Even pixels: the margin pixel 0, then one pixel of each cell.
                    colours[static_cast<std::size_t>(half)] = pixel(framebuffer, 2 * bx, 2 * by);
                } else {
                    // Each range ends where the next begins, so no cell is skipped or counted
                    // twice: 10 cells in 4 blocks would split at 0, 2, 5, 7 and 10. None is empty,
                    // as there are no more blocks than cells.
                    colours[static_cast<std::size_t>(half)] =
                        blockColour(framebuffer, bx * FieldCells / n, (bx + 1) * FieldCells / n,
                                    by * FieldCells / n, (by + 1) * FieldCells / n);
                }
            }
            grid.at(bx, row) = halfBlock(colours[0], colours[1]);
        }
    }
    // The texts below the field, line by line from the top.
    std::vector<const screen::GraphText*> below;
    for (const screen::GraphText& text : texts) {
        // Texts that start higher lie over the field and are left out here. The pointers refer to
        // the caller's texts, which outlive this function's use of them.
        if (text.y >= FieldPixelEnd) {
            below.push_back(&text);
        }
    }
    // Stable, so texts at the same height keep their order and a later one still overwrites an
    // earlier one where they overlap.
    std::stable_sort(
        below.begin(), below.end(),
        [](const screen::GraphText* a, const screen::GraphText* b) { return a->y < b->y; });
    int line = -1;
    int lastY = std::numeric_limits<int>::min();
    for (const screen::GraphText* text : below) {
        if (text->y != lastY) {
            ++line;
            lastY = text->y;
        }
        // The texts are sorted, so those that follow would not fit either.
        if (line >= layout.textRows) {
            break;
        }
        // Eight pixels make one column: x = 80 starts in column 10.
        putLine(grid, text->x / 8, layout.textRow + line, text->text, text->colour);
    }
    if (layout.hintRow >= 0) {
        putLine(grid, 0, layout.hintRow, sizeHint(columns, rows), 7);
    }
    return grid;
}

// Stretches the whole screen over the terminal, whatever its proportions, instead of showing the
// field and its texts apart as composeGraphics does.
CellGrid composeWholeScreen(int columns, int rows, std::span<const std::uint8_t> framebuffer,
                            std::span<const screen::GraphText> texts) {
    CellGrid grid(columns, rows);
    if (columns <= 0 || rows <= 0) {
        return grid;
    }
    const auto at = [&](std::int64_t x, std::int64_t y) {
        return pixel(framebuffer, static_cast<int>(x), static_cast<int>(y));
    };
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // Samples the middle of the cell across, and a quarter and three quarters of the way
            // down for its halves. In 80 x 30 cells the first one reads x = 4 and y = 4 and 12.
            // Multiplying before dividing keeps the spacing even, and the 64-bit products cannot
            // overflow.
            const std::int64_t x =
                (2 * std::int64_t{column} + 1) * screen::GraphWidth / (2 * columns);
            const std::int64_t top = (4 * std::int64_t{row} + 1) * screen::GraphHeight / (4 * rows);
            const std::int64_t bottom =
                (4 * std::int64_t{row} + 3) * screen::GraphHeight / (4 * rows);
            grid.at(column, row) = halfBlock(at(x, top), at(x, bottom));
        }
    }
    // A text's pixels would show as bars of half blocks: the cells it covers
    // take the colour under it, and its characters go on the row of its middle.
    const auto columnOf = [&](int x) {
        return static_cast<int>(std::int64_t{x} * columns / screen::GraphWidth);
    };
    const auto rowOf = [&](int y) {
        return static_cast<int>(std::int64_t{y} * rows / screen::GraphHeight);
    };
    // The ground of a text: the commonest colour of its rectangle other than its own.
    const auto groundOf = [&](const screen::GraphText& text) {
        // Counts only the part of the rectangle that is on the screen; right and bottom belong to
        // it.
        std::array<int, 16> seen{};
        for (int y = std::max(0, text.y); y <= std::min(screen::GraphHeight - 1, text.bottom);
             ++y) {
            for (int x = std::max(0, text.x); x <= std::min(screen::GraphWidth - 1, text.right);
                 ++x) {
                ++seen[at(x, y)];
            }
        }
        // Otherwise a dense text could have its own colour as ground and become unreadable. If no
        // other colour was seen, the counts are all 0 and the first one, black, is taken.
        seen[text.colour & 0x0F] = 0;
        return static_cast<std::uint8_t>(std::max_element(seen.begin(), seen.end()) - seen.begin());
    };
    // All texts are blanked out before any character is placed: in a single loop the rectangle of
    // a later text could wipe out characters of an earlier one in the same cells.
    for (const screen::GraphText& text : texts) {
        const std::uint8_t ground = groundOf(text);
        for (int row = std::max(0, rowOf(text.y)); row <= std::min(rows - 1, rowOf(text.bottom));
             ++row) {
            for (int column = std::max(0, columnOf(text.x));
                 column <= std::min(columns - 1, columnOf(text.right)); ++column) {
                grid.at(column, row) = Cell{U' ', 7, ground};
            }
        }
    }
    for (const screen::GraphText& text : texts) {
        const int column = columnOf(text.x);
        // The middle lands on one row even when the text's pixels span several: from 16 to 31 it
        // is 24, which is row 1 of 30.
        const int row = rowOf((text.y + text.bottom + 1) / 2);
        if (row < 0 || row >= rows) {
            continue;
        }
        const std::uint8_t ground = groundOf(text);
        // Each character takes one cell at any scale, so on a narrow terminal the text can run
        // past the cells blanked for it; the ground is therefore set again with each character.
        for (std::size_t i = 0; i < text.text.size(); ++i) {
            const int c = column + static_cast<int>(i);
            if (c >= 0 && c < columns) {
                grid.at(c, row) = Cell{codePointFromCp850(static_cast<std::uint8_t>(text.text[i])),
                                       text.colour, ground};
            }
        }
    }
    return grid;
}

// Shows the text screen unscaled, cut off at the right and, when rows are short, scrolled.
// firstRow tells the caller which text row is at the top, which it needs to place the cursor.
CellGrid composeText(int columns, int rows, std::span<const std::uint8_t> textCells, int cursorRow,
                     int& firstRow) {
    CellGrid grid(columns, rows);
    firstRow = 0;
    if (rows < screen::TextRows) {
        // Scrolls just far enough to have the cursor on the last row: with 10 rows and the cursor
        // on row 20 the first is 11. The limits keep the view from starting above the first text
        // row or running past the last.
        firstRow = std::clamp(cursorRow - rows + 1, 0, std::max(0, screen::TextRows - rows));
    }
    for (int row = 0; row < rows && firstRow + row < screen::TextRows; ++row) {
        for (int column = 0; column < columns && column < screen::TextColumns; ++column) {
            // textCells holds one character a byte without attributes, hence the fixed light grey
            // on black. Cells beyond the text screen stay as the grid made them.
            const std::uint8_t character = textCells[static_cast<std::size_t>(
                (firstRow + row) * screen::TextColumns + column)];
            grid.at(column, row) = Cell{codePointFromCp850(character), 7, 0};
        }
    }
    return grid;
}

}  // namespace morv::platform::terminal_picture
