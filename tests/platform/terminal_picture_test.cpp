// The terminal's picture of the screen: colours at each depth, half blocks, the
// bytes of a cell update, and the layout for terminals of several sizes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/front_ends/terminal/terminal_picture.hpp"
#include "platform/pc/screen.hpp"

namespace morv::platform::terminal_picture {
namespace {

// The expected strings hold bare SGR parameters, without the escape prefix or the closing m, so
// that updateCells can join a foreground and a background in one sequence. There is no field for a
// 256-colour background; Nearest256IsTheClosestOfCubeAndGreys checks one of those.
struct ColourCase {
    std::uint8_t pcColour;
    const char* trueForeground;
    const char* trueBackground;
    const char* foreground256;
    const char* foreground16;
    const char* background16;
};

// Every colour the game shows: the cells, the cursor, the text.
TEST(SgrParametersTest, EachGameColourAtEachDepth) {
    // The 256-colour column follows the xterm palette, where a cube entry is 16 + 36r + 6g + b.
    // Colour 6 is 170,85,0; the nearest cube levels are 3, 1 and 0, so 16 + 108 + 6 = 130. Colour
    // 7 leaves the cube: grey 170 is 2 away from the ramp's 168 but 5 from the cube's 175, which
    // gives 248.
    const std::vector<ColourCase> cases{
        {0, "38;2;0;0;0", "48;2;0;0;0", "38;5;16", "30", "40"},
        {1, "38;2;0;0;170", "48;2;0;0;170", "38;5;19", "34", "44"},
        {2, "38;2;0;170;0", "48;2;0;170;0", "38;5;34", "32", "42"},
        {4, "38;2;170;0;0", "48;2;170;0;0", "38;5;124", "31", "41"},
        {6, "38;2;170;85;0", "48;2;170;85;0", "38;5;130", "33", "43"},
        {7, "38;2;170;170;170", "48;2;170;170;170", "38;5;248", "37", "47"},
        {14, "38;2;255;255;85", "48;2;255;255;85", "38;5;227", "93", "103"},
        {15, "38;2;255;255;255", "48;2;255;255;255", "38;5;231", "97", "107"},
    };
    for (const ColourCase& c : cases) {
        // The braces widen the byte to int, so a failure prints a number and not a character.
        SCOPED_TRACE(int{c.pcColour});
        EXPECT_EQ(sgrParameters(c.pcColour, false, ColourDepth::TrueColour), c.trueForeground);
        EXPECT_EQ(sgrParameters(c.pcColour, true, ColourDepth::TrueColour), c.trueBackground);
        EXPECT_EQ(sgrParameters(c.pcColour, false, ColourDepth::Colours256), c.foreground256);
        EXPECT_EQ(sgrParameters(c.pcColour, false, ColourDepth::Colours16), c.foreground16);
        EXPECT_EQ(sgrParameters(c.pcColour, true, ColourDepth::Colours16), c.background16);
    }
}

TEST(SgrParametersTest, Nearest256IsTheClosestOfCubeAndGreys) {
    // Dark grey 85,85,85 lies nearer the grey ramp's 88 than the cube's 95.
    EXPECT_EQ(nearest256For(8), 240);
    EXPECT_EQ(sgrParameters(1, true, ColourDepth::Colours256), "48;5;19");
    // Entries 0 to 15 of the 256-colour palette are commonly redefined by the user's terminal
    // theme, so a match there would not give a dependable colour.
    for (int colour = 0; colour < 16; ++colour) {
        EXPECT_GE(nearest256For(static_cast<std::uint8_t>(colour)), 16) << colour;
    }
}

TEST(SgrParametersTest, AnsiNumberingIsAPermutation) {
    // The PC numbers blue 1 and red 4 while ANSI has red 1 and blue 4, so the mapping swaps
    // places. Marking each result as seen proves that no two PC colours fall together.
    std::vector<bool> seen(16, false);
    for (int colour = 0; colour < 16; ++colour) {
        const std::uint8_t ansi = ansiColourFor(static_cast<std::uint8_t>(colour));
        // An ASSERT and not an EXPECT, because the value indexes seen, which has 16 entries; going
        // on with a larger one would read out of bounds.
        ASSERT_LT(ansi, 16);
        EXPECT_FALSE(seen[ansi]) << colour;
        seen[ansi] = true;
        // Bright PC colours stay bright.
        EXPECT_EQ(colour >= 8, ansi >= 8) << colour;
    }
}

TEST(ColourDepthTest, FromTheEnvironment) {
    struct Case {
        const char* colorTerm;
        const char* term;
        ColourDepth expected;
    };
    // COLORTERM is looked at first: 24bit gives true colour even beside a plain xterm. A value it
    // does not know, such as yes, leaves the choice to TERM, and a null pointer stands for a
    // variable that is not set.
    const std::vector<Case> cases{
        {"truecolor", "xterm-256color", ColourDepth::TrueColour},
        {"24bit", "xterm", ColourDepth::TrueColour},
        {nullptr, "xterm-256color", ColourDepth::Colours256},
        {"", "tmux-256color", ColourDepth::Colours256},
        {"yes", "screen", ColourDepth::Colours16},
        {nullptr, "linux", ColourDepth::Colours16},
        {nullptr, nullptr, ColourDepth::Colours16},
    };
    for (const Case& c : cases) {
        // Streaming a null char pointer is undefined, hence the dash in its place.
        EXPECT_EQ(colourDepthFrom(c.colorTerm, c.term), c.expected)
            << (c.colorTerm ? c.colorTerm : "-") << " " << (c.term ? c.term : "-");
    }
}

TEST(HalfBlockTest, TwoPixelRowsMakeOneCell) {
    // The first argument is the upper pixel row and becomes the foreground; the second is the
    // lower row and becomes the background.
    EXPECT_EQ(halfBlock(2, 4), (Cell{UpperHalfBlock, 2, 4}));
    EXPECT_EQ(halfBlock(4, 2), (Cell{UpperHalfBlock, 4, 2}));
    EXPECT_EQ(halfBlock(0, 1), (Cell{UpperHalfBlock, 0, 1}));
    // Equal rows are a blank in their colour, which needs no foreground.
    EXPECT_EQ(halfBlock(1, 1).glyph, U' ');
    EXPECT_EQ(halfBlock(1, 1).background, 1);
    // A blank shows no foreground, so 9 against whatever halfBlock chose makes no difference,
    // while another background does.
    EXPECT_TRUE(sameLook(halfBlock(1, 1), Cell{U' ', 9, 1}));
    EXPECT_FALSE(sameLook(halfBlock(1, 1), Cell{U' ', 1, 2}));
    EXPECT_FALSE(sameLook(halfBlock(2, 4), Cell{UpperHalfBlock, 2, 1}));
}

// One character for each UTF-8 length: U+0061, U+00E9, U+2580 and U+1F600 take one, two, three and
// four bytes.
TEST(TerminalUtf8Test, OneToFourBytes) {
    std::string out;
    appendUtf8(out, U'a');
    appendUtf8(out, U'\u00e9');
    appendUtf8(out, UpperHalfBlock);
    appendUtf8(out, U'\U0001F600');
    EXPECT_EQ(out, "a\xc3\xa9\xe2\x96\x80\xf0\x9f\x98\x80");
}

CellGrid blueGrid(int columns, int rows) {
    CellGrid grid(columns, rows);
    for (Cell& cell : grid.cells) {
        cell = halfBlock(1, 1);
    }
    return grid;
}

TEST(UpdateCellsTest, OnlyTheChangedCellsCursorAddressed) {
    const CellGrid shown = blueGrid(6, 3);
    CellGrid wanted = shown;
    // The pen carries the cursor's place and the colours set so far from cell to cell. A fresh one
    // knows neither, so the first cell written has to send both its address and its colours; that
    // is why it is reset before each expected string.
    Pen pen;
    EXPECT_EQ(updateCells(shown, wanted, ColourDepth::Colours256, pen), "");

    wanted.at(2, 1) = halfBlock(2, 1);
    pen = Pen{};
    // Grid positions count from 0 and terminal addresses from 1, so column 2, row 1 is sent as row
    // 2, column 3.
    EXPECT_EQ(updateCells(shown, wanted, ColourDepth::Colours256, pen),
              "\x1b[2;3H\x1b[38;5;34;48;5;19m\xe2\x96\x80");
    EXPECT_EQ(pen.column, 3);
    EXPECT_EQ(pen.row, 1);

    // The next cell follows without a move; a gap on the row moves forward; the
    // start of another row is addressed; colours already set are not sent again.
    wanted.at(3, 1) = halfBlock(4, 1);
    // Column 4 is left unchanged, so the cursor steps over it with one forward move. The cell at
    // (2, 1) is sent again as well, since shown still has it blue. The address of row 3 leaves out
    // its column, which then defaults to 1.
    wanted.at(5, 1) = halfBlock(4, 1);
    wanted.at(0, 2) = halfBlock(4, 4);
    pen = Pen{};
    EXPECT_EQ(updateCells(shown, wanted, ColourDepth::Colours16, pen),
              "\x1b[2;3H\x1b[32;44m\xe2\x96\x80"
              "\x1b[31m\xe2\x96\x80"
              "\x1b[C\xe2\x96\x80"
              "\x1b[3H\x1b[41m ");
    // After the last column the cursor's place is not relied on.
    wanted = shown;
    // Terminals may hold the cursor at the right margin after the last column is written instead
    // of wrapping at once. The next row is therefore addressed, though in reading order it is the
    // very next cell. Its background is already set and is not repeated.
    wanted.at(5, 0) = halfBlock(2, 2);
    wanted.at(0, 1) = halfBlock(2, 2);
    pen = Pen{};
    EXPECT_EQ(updateCells(shown, wanted, ColourDepth::TrueColour, pen),
              "\x1b[1;6H\x1b[48;2;0;170;0m \x1b[2H ");
}

TEST(UpdateCellsTest, AHalfBlockTurnsOverWhenThatSavesSendingColours) {
    const CellGrid shown = blueGrid(4, 1);
    // The grid holds upper half blocks; the turning over happens as the bytes are made. After
    // green over red is set, red over green is the lower block with no new colour. Red over white
    // keeps the red background and sends 97 alone, and white over green keeps that white as
    // foreground and sends 42 alone.
    CellGrid wanted = shown;
    wanted.at(0, 0) = halfBlock(2, 4);
    wanted.at(1, 0) = halfBlock(4, 2);  // the lower half block in the colours already set
    wanted.at(2, 0) = halfBlock(4, 15);
    wanted.at(3, 0) = halfBlock(15, 2);
    Pen pen;
    EXPECT_EQ(updateCells(shown, wanted, ColourDepth::Colours16, pen),
              "\x1b[1H\x1b[32;41m\xe2\x96\x80"
              "\xe2\x96\x84"
              "\x1b[97m\xe2\x96\x84"
              "\x1b[42m\xe2\x96\x80");
}

TEST(UpdateCellsTest, ABlankThatOnlyChangesItsForegroundSendsNothing) {
    const CellGrid shown = blueGrid(3, 1);
    CellGrid wanted = shown;
    // The cell now differs as a value but not in look, and updateCells has to go by look.
    wanted.at(1, 0).foreground = 12;
    Pen pen;
    EXPECT_EQ(updateCells(shown, wanted, ColourDepth::TrueColour, pen), "");
}

TEST(UpdateCellsTest, DrawAllCellsWritesEveryCellOnce) {
    CellGrid wanted = blueGrid(4, 2);
    // The blue blanks that follow need a new background but no foreground, so 44 goes out alone.
    // The second row is addressed because the first one ended in the last column.
    wanted.at(0, 0) = Cell{U'A', 15, 0};
    Pen pen;
    EXPECT_EQ(drawAllCells(wanted, ColourDepth::Colours16, pen),
              "\x1b[1H\x1b[97;40mA\x1b[44m   \x1b[2H    ");
}

// blocks is the side of the drawn square in half blocks, two to a terminal row. textRow leaves one
// blank row below the square, and a hintRow of -1 means no hint, as the exact layout needs none.
struct LayoutCase {
    int columns;
    int rows;
    bool exact;
    int blocks;
    int textRow;
    int textRows;
    int hintRow;
};

TEST(LayoutTest, TerminalSizes) {
    // At 80 x 24 the hint takes 1 row, the texts 5 and the gap 1, which leaves 17 rows or 34
    // blocks. The exact layout needs 51 + 1 + 5 = 57 rows. At 20 x 5 the texts are dropped, and 4
    // rows give 8 blocks.
    const std::vector<LayoutCase> cases{
        {110, 60, true, 102, 52, 5, -1},   // room to spare
        {102, 57, true, 102, 52, 5, -1},   // just enough
        {101, 57, false, 100, 51, 5, 56},  // one column short: scaled, 50 rows of field
        {102, 56, false, 98, 50, 5, 55},   // one row short
        {80, 24, false, 34, 18, 5, 23},
        {200, 30, false, 46, 24, 5, 29},  // a wide, low terminal: the rows decide
        {40, 10, false, 6, 4, 5, 9},
        {20, 5, false, 8, 5, 0, 4},  // too low for the text lines
        {3, 1, false, 0, 1, 0, 0},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        const Layout layout = layoutFor(c.columns, c.rows);
        EXPECT_EQ(layout.exact, c.exact);
        EXPECT_EQ(layout.blocks, c.blocks);
        EXPECT_EQ(layout.textRow, c.textRow);
        EXPECT_EQ(layout.textRows, c.textRows);
        EXPECT_EQ(layout.hintRow, c.hintRow);
        // Everything drawn lies within the terminal.
        EXPECT_LE(layout.blocks, c.columns);
        // An odd number of blocks still takes up its last row, so the halving rounds up.
        EXPECT_LE((layout.blocks + 1) / 2, c.rows);
        // In a scaled layout the last row belongs to the hint, so the texts must end above it.
        if (layout.textRows > 0) {
            EXPECT_LE(layout.textRow + layout.textRows, layout.exact ? c.rows : c.rows - 1);
        }
    }
}

// A graphics screen with the blue field square and some cells drawn.
struct Screen {
    // One byte per pixel, stored row by row, starting black. The parentheses matter: braces around
    // the same two values would ask for a list of two elements.
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(
        static_cast<std::size_t>(screen::GraphWidth) * screen::GraphHeight, 0);
    Screen() {
        // 101 cells of 2 pixels make 202. Pixel 0 stays black and forms the margin that the exact
        // picture shows.
        for (int x = 1; x <= 202; ++x) {
            for (int y = 1; y <= 202; ++y) {
                set(x, y, 1);
            }
        }
    }
    void set(int x, int y, std::uint8_t colour) {
        pixels[static_cast<std::size_t>(y) * screen::GraphWidth + static_cast<std::size_t>(x)] =
            colour;
    }
    // Cell (x, y) starts at pixel 2x + 1, so cell 100 fills pixels 201 and 202, the last of the
    // field. Nothing checks the range here.
    void cell(int x, int y, std::uint8_t colour) {
        for (int dx = 1; dx <= 2; ++dx) {
            for (int dy = 1; dy <= 2; ++dy) {
                set(2 * x + dx, 2 * y + dy, colour);
            }
        }
    }
};

screen::GraphText text(int x, int y, std::string characters) {
    // The right edge is inclusive: five characters at x = 40 end at 79. It is worked out before
    // the string is moved from, since it needs the length.
    const int right = x + 8 * static_cast<int>(characters.size()) - 1;
    return screen::GraphText{x, y, right, y + 7, 15, std::move(characters)};
}

std::string rowText(const CellGrid& grid, int row) {
    std::string text;
    for (int column = 0; column < grid.columns; ++column) {
        appendUtf8(text, grid.at(column, row).glyph);
    }
    // Trailing blanks go but leading ones stay, so comparisons also check the column. Removing
    // single bytes cannot split a character, because a space byte does not occur inside a longer
    // UTF-8 sequence.
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

TEST(ComposeGraphicsTest, ExactFieldOneHalfBlockPerCell) {
    Screen screen;
    screen.cell(0, 0, 2);
    screen.cell(0, 1, 4);
    screen.cell(100, 100, 15);
    screen.cell(7, 20, 0);
    screen.cell(8, 21, 14);
    const std::vector<screen::GraphText> texts{
        text(40, 280, "The green units are the goods"),
        text(40, 300, "The white units are the military good units"),
        text(100, 360, "Press '<Enter>' to stop processing")};
    const CellGrid grid = composeGraphics(110, 60, screen.pixels, texts);
    // The size is asserted first because the checks below index the grid by fixed positions.
    ASSERT_EQ(grid.columns, 110);
    ASSERT_EQ(grid.rows, 60);
    // Row 0 shows the black margin above field row 0; column 0 is the margin.
    EXPECT_EQ(grid.at(0, 0), halfBlock(0, 0));
    EXPECT_EQ(grid.at(1, 0), halfBlock(0, 2));
    EXPECT_EQ(grid.at(1, 1), halfBlock(4, 1));
    EXPECT_EQ(grid.at(2, 0), halfBlock(0, 1));
    // Cell (x, y) is column x + 1 and half row y + 1.
    EXPECT_EQ(grid.at(8, 10), halfBlock(1, 0));
    // Cell (8, 21) is column 9 and half row 22, the upper half of row 11; cell (7, 20) above is
    // half row 21, the lower half of row 10.
    EXPECT_EQ(grid.at(9, 11), halfBlock(14, 1));
    EXPECT_EQ(grid.at(101, 50), halfBlock(1, 15));
    EXPECT_TRUE(sameLook(grid.at(102, 50), halfBlock(0, 0)));
    EXPECT_TRUE(sameLook(grid.at(50, 51), halfBlock(0, 0)));
    // The texts, one line each, at their column of 8-pixel characters.
    EXPECT_EQ(rowText(grid, 52), "     The green units are the goods");
    EXPECT_EQ(rowText(grid, 53), "     The white units are the military good units");
    // The column is x / 8 rounded down, so 100 gives 12. The pixel gap between y = 300 and 360
    // leaves no empty line, as texts take successive rows.
    EXPECT_EQ(rowText(grid, 54), "            Press '<Enter>' to stop processing");
    EXPECT_EQ(grid.at(5, 52), (Cell{U'T', 15, 0}));
    EXPECT_EQ(rowText(grid, 59), "");
}

TEST(ComposeGraphicsTest, ScaledFieldKeepsEveryUnitAndTellsTheSize) {
    Screen screen;
    screen.cell(50, 50, 2);
    screen.cell(99, 0, 0);
    const std::vector<screen::GraphText> texts{
        text(40, 280, "The green units are the goods"),
        text(40, 300, "The white units are the military good units")};
    const CellGrid grid = composeGraphics(80, 24, screen.pixels, texts);
    int green = 0;
    int black = 0;
    for (int row = 0; row < 17; ++row) {
        for (int column = 0; column < 34; ++column) {
            const Cell& cell = grid.at(column, row);
            // The foreground counts just where a half block shows it; the background counts as the
            // lower half. A total of 1 means the single unit survived the scaling without being
            // spread over several blocks.
            green +=
                (cell.foreground == 2 && cell.glyph == UpperHalfBlock) + (cell.background == 2);
            black +=
                (cell.foreground == 0 && cell.glyph == UpperHalfBlock) + (cell.background == 0);
        }
    }
    EXPECT_EQ(green, 1);
    EXPECT_EQ(black, 1);
    // 101 cells in 34 blocks: block b holds the cells from b * 101 / 34 on, so
    // cell 50 falls into block 17 (the bottom half of row 8), cell 99 into block 33.
    EXPECT_EQ(grid.at(17, 8), halfBlock(1, 2));
    // Block 33 starts at 33 * 101 / 34 = 98 and holds cells 98 to 100, so the black cell 99
    // colours it against eight blue neighbours.
    EXPECT_EQ(grid.at(33, 0), halfBlock(0, 1));
    EXPECT_TRUE(sameLook(grid.at(34, 0), halfBlock(0, 0)));
    EXPECT_EQ(rowText(grid, 18), "     The green units are the goods");
    EXPECT_EQ(rowText(grid, 23), sizeHint(80, 24));
    EXPECT_NE(sizeHint(80, 24).find("102 x 57"), std::string::npos);
    EXPECT_NE(sizeHint(80, 24).find("80 x 24"), std::string::npos);
}

// A screen shown whole (the lab's): in 80 x 24 a column is 8 pixels and a half
// block 10 rows; each half block is the pixel at its middle, each text sits at
// the row of its middle and its column of 8 pixels, on the colour under it.
TEST(ComposeWholeScreenTest, ScalesThePixelsAndPutsEachTextWhereItStands) {
    Screen screen;
    for (int x = 0; x < screen::GraphWidth; ++x) {
        for (int y = 440; y < screen::GraphHeight; ++y) {
            screen.set(x, y, 1);  // a blue bar along the bottom
        }
    }
    for (int x = 400; x < 408; ++x) {
        for (int y = 10; y < 20; ++y) {
            screen.set(x, y, 2);  // the bottom half of row 0, column 50
        }
    }
    const std::vector<screen::GraphText> texts{text(428, 24, "Generation 7"),
                                               text(0, 460, "Space run/pause")};
    const CellGrid grid = composeWholeScreen(80, 24, screen.pixels, texts);
    EXPECT_EQ(grid.at(50, 0), halfBlock(0, 2));
    EXPECT_EQ(grid.at(51, 0), halfBlock(0, 0));
    EXPECT_EQ(rowText(grid, 1).substr(53), "Generation 7");
    EXPECT_EQ(rowText(grid, 23).substr(0, 15), "Space run/pause");
    EXPECT_EQ(grid.at(0, 23).background, 1) << "the key bar's text keeps the bar's colour";
    EXPECT_EQ(grid.at(0, 23).foreground, 15);
}

TEST(ComposeGraphicsTest, TheCursorWinsItsScaledBlock) {
    Screen screen;
    screen.cell(0, 0, 2);
    screen.cell(1, 0, 2);
    screen.cell(2, 1, 14);
    // At 40 x 10 the field is 6 blocks wide, and block 0 holds cells 0 to 15 both ways. The one
    // cell of colour 14 must win there over two green ones and the blue rest, so neither count nor
    // order decides.
    const CellGrid grid = composeGraphics(40, 10, screen.pixels, {});
    EXPECT_EQ(grid.at(0, 0).foreground, 14);
}

TEST(ComposeTextTest, TheTextScreenInLightGrey) {
    std::vector<std::uint8_t> text(static_cast<std::size_t>(screen::TextColumns) * screen::TextRows,
                                   ' ');
    // The bytes are code page 850: 0x82 is an accented e, 0xB0 a light shade and 0xDB a full
    // block, each longer once written as UTF-8.
    const std::string first = "Caf\x82 \xb0\xdb";
    std::copy(first.begin(), first.end(), text.begin());
    text[24 * 80] = 'Z';
    // Starts at a value composeText would not give, so the 0 below proves that it was written.
    int firstRow = -1;
    const CellGrid grid = composeText(100, 30, text, 0, firstRow);
    EXPECT_EQ(firstRow, 0);
    EXPECT_EQ(rowText(grid, 0), "Caf\xc3\xa9 \xe2\x96\x91\xe2\x96\x88");
    EXPECT_EQ(grid.at(0, 0), (Cell{U'C', 7, 0}));
    EXPECT_EQ(rowText(grid, 24), "Z");
    EXPECT_EQ(rowText(grid, 25), "");

    // A low terminal follows the cursor down; a narrow one cuts the lines.
    const CellGrid low = composeText(3, 24, text, 24, firstRow);
    // With 24 rows and the cursor on text row 24, the view starts at 24 - 23 = 1, which puts text
    // row 24 on the last grid row.
    EXPECT_EQ(firstRow, 1);
    EXPECT_EQ(rowText(low, 23), "Z");
    // Just firstRow matters here: with the cursor back on row 3 the view returns to the top,
    // although the variable still held 1 from the call before.
    composeText(80, 24, text, 3, firstRow);
    EXPECT_EQ(firstRow, 0);
}

TEST(TerminalCp850Test, ControlsAndUpperHalfAsThePcShowsThem) {
    EXPECT_EQ(codePointFromCp850('A'), U'A');
    // Bytes below 0x20 and 0x7F are drawn as the PC's pictures and not passed on as controls,
    // which a terminal would act on.
    EXPECT_EQ(codePointFromCp850(0x01), U'\u263A');
    EXPECT_EQ(codePointFromCp850(0x7F), U'\u2302');
    EXPECT_EQ(codePointFromCp850(0x82), U'\u00E9');
    EXPECT_EQ(codePointFromCp850(0xDB), U'\u2588');
    // This byte tells code page 850 from 437, where it is a cent sign.
    EXPECT_EQ(codePointFromCp850(0x9B), U'\u00F8');
}

}  // namespace
}  // namespace morv::platform::terminal_picture
