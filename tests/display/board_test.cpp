/*
 * Checks what the board drawing code leaves in the framebuffer: the cell sprites, the blue field,
 * the two help texts, the blanked help area and the cells of a picture. A test usually paints a
 * known backdrop or sets unsuitable drawing colours, calls one drawing function, and reads pixels
 * or cells back. The framebuffer, the drawing colours and the two pictures are shared state, so
 * backdrop and colours have to be set before the call under test. Where speed matters,
 * scripted->drawCalls counts the drawing operations as well.
 */
#include "display/board.hpp"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string_view>
#include <vector>

#include "platform/pc/font.hpp"
#include "platform/pc/graph.hpp"
#include "platform/pc/screen.hpp"
#include "support/board_screen.hpp"
#include "support/file_fixtures.hpp"

namespace morv::display {
namespace {

using platform::screen::framebuffer;
using testing::cellRows;
using testing::pixel;
using testing::pixelRows;
using testing::rows;

// A text and the pixel position at which OutTextXY is to write it.
struct Line {
    std::int16_t x;
    std::int16_t y;
    std::string_view text;
};

// The wording and positions have to match the program letter for letter, because whole
// framebuffers are compared. The lines are 20 pixels apart and lie inside the area that
// blankHelpArea clears.
const std::vector<Line> EditorHelpLines{
    {100, 280, "Press 'q' to finish"},
    {100, 300, "Press '<insert>' to insert a good"},
    {100, 320, "Press '<delete>' to insert a bad"},
    {100, 340, "Press '<-' to cancel the left monster."},
};

const std::vector<Line> LegendLines{
    {40, 280, "The green units are the goods"},
    {40, 300, "The white units are the military good units"},
    {40, 320, "The red units are the bads"},
    {40, 340, "The black units are the military bad units"},
    {40, 360, "Press '<Enter>' to stop processing"},
};

// The screen as it would be with these lines written in white on top of it.
std::array<std::uint8_t, platform::screen::framebuffer.size()> withWhiteText(
    const std::array<std::uint8_t, platform::screen::framebuffer.size()>& screen,
    const std::vector<Line>& lines) {
    // OutTextXY draws into the one global framebuffer, so the real screen is put aside, the
    // expected one is drawn in its place, and the real one is put back before returning. The
    // drawing colour is not put back: it stays 15.
    const auto saved = framebuffer;
    framebuffer = screen;
    platform::SetColor(15);
    for (const Line& line : lines) {
        platform::OutTextXY(line.x, line.y, line.text);
    }
    const auto result = framebuffer;
    framebuffer = saved;
    return result;
}

// Paints the whole field a colour no cell has, so that every drawn cell shows.
void paintFieldGrey() {
    // 101 cells of 2 pixels make 202 pixels a side, starting at pixel 1. Cells left grey read as
    // '?' in cellRows.
    for (int y = 1; y <= 202; ++y) {
        for (int x = 1; x <= 202; ++x) {
            pixel(x, y) = 7;
        }
    }
}

class Board : public testing::BoardScreen {};

TEST_F(Board, SpritesAreTwoByTwoBlocksOfTheirColoursAndLeaveTheCornerYellow) {
    // Made again on a black screen, to see what the making leaves behind.
    framebuffer.fill(0);
    for (void** sprite : {&emptySprite, &goodSprite, &badSprite, &militaryGoodSprite,
                          &militaryBadSprite, &cursorSprite}) {
        // The sprites exist before the test begins, so their blocks are given back first;
        // createCellSprites then sets the pointers anew.
        platform::FreeMem(*sprite, spriteSize);
    }
    createCellSprites();

    // The sprites are made on the visible screen at pixels 1 to 2, and colour 14, the cursor's, is
    // what remains there.
    EXPECT_EQ(pixelRows(0, 0, 4, 4), rows({"....", ".ee.", ".ee.", "...."}));
    EXPECT_EQ(spriteSize, platform::ImageSize(1, 1, 2, 2));

    const std::vector<std::pair<void*, int>> sprites{
        {emptySprite, 1},         {goodSprite, 2},        {badSprite, 4},
        {militaryGoodSprite, 15}, {militaryBadSprite, 0}, {cursorSprite, 14}};
    std::set<void*> blocks;
    for (const auto& [sprite, colour] : sprites) {
        ASSERT_NE(sprite, nullptr);
        // A set keeps one copy of a pointer, so two sprites sharing a block would leave fewer than
        // six.
        blocks.insert(sprite);
        framebuffer.fill(9);
        platform::PutImage(300, 300, sprite, platform::CopyPut);
        const char c = "0123456789abcdef"[colour];
        // pixelRows shows a colour as a hex digit but black as a dot: colour 15 gives "9ff9" and
        // colour 0 gives "9..9". The rim of 9s shows that the sprite does not spill over.
        const std::string expectedRow =
            std::string("9") + (colour == 0 ? '.' : c) + (colour == 0 ? '.' : c) + "9";
        EXPECT_EQ(pixelRows(299, 299, 4, 4), rows({"9999", expectedRow, expectedRow, "9999"}))
            << "colour " << colour;
    }
    EXPECT_EQ(blocks.size(), 6U);

    framebuffer.fill(0);
    drawFieldBackground();
    EXPECT_EQ(pixelRows(0, 0, 4, 4), rows({"....", ".111", ".111", ".111"}));
}

TEST_F(Board, FieldSquareIsSolidBlueFromPixelOneToPixel202) {
    framebuffer.fill(0);
    // White line and fill colours are set beforehand, so the field comes out blue only if
    // drawFieldBackground chooses its own.
    platform::SetColor(15);
    platform::SetFillStyle(platform::SolidFill, 15);
    drawFieldBackground();

    EXPECT_EQ(pixelRows(0, 0, 3, 3), rows({"...", ".11", ".11"}));
    EXPECT_EQ(pixelRows(200, 200, 4, 4), rows({"111.", "111.", "111.", "...."}));
    EXPECT_EQ(pixelRows(200, 0, 4, 3), rows({"....", "111.", "111."}));
    int blue = 0;
    for (std::uint8_t p : framebuffer) {
        blue += p == 1 ? 1 : 0;
    }
    // The corners above fix the position; the exact count of 40804 shows that there is no hole and
    // no blue elsewhere.
    EXPECT_EQ(blue, 202 * 202);
}

TEST_F(Board, DrawCellPutsTheSpriteOfTheColourNumberAtTwiceTheCellPlusOne) {
    struct Case {
        std::int8_t x;
        std::int8_t y;
        std::int16_t colour;
        int left;
        int top;
        char shown;
    };
    // Cell 10 starts at pixel 2 * 10 + 1 = 21 and cell 100 at 201. The mirrored cells (10, 3) and
    // (3, 10) would reveal swapped axes, and the colours are colour numbers, not states.
    const Case cases[] = {
        {0, 0, 2, 1, 1, '2'},   {100, 100, 2, 201, 201, '2'}, {50, 50, 0, 101, 101, '.'},
        {10, 3, 4, 21, 7, '4'}, {3, 10, 15, 7, 21, 'f'},      {99, 0, 1, 199, 1, '1'},
    };
    for (const Case& c : cases) {
        framebuffer.fill(9);
        scripted->drawCalls = 0;
        drawCell(c.x, c.y, c.colour);
        const std::string inner = std::string("9") + c.shown + c.shown + "9";
        EXPECT_EQ(pixelRows(c.left - 1, c.top - 1, 4, 4), rows({"9999", inner, inner, "9999"}))
            << "cell " << int(c.x) << "," << int(c.y) << " colour " << c.colour;
        int unchanged = 0;
        for (std::uint8_t p : framebuffer) {
            unchanged += p == 9 ? 1 : 0;
        }
        // No case draws in colour 9, so exactly the four sprite pixels must differ from the
        // backdrop.
        EXPECT_EQ(unchanged, static_cast<int>(framebuffer.size()) - 4);
        EXPECT_EQ(scripted->drawCalls, 1) << "one PutImage, not pixel by pixel";
    }
}

TEST_F(Board, EditorHelpIsFourWhiteLinesAtColumn100) {
    const auto before = framebuffer;
    // Red is set first, so the lines are white only if drawEditorHelp sets the colour itself.
    platform::SetColor(4);
    drawEditorHelp();
    EXPECT_EQ(framebuffer, withWhiteText(before, EditorHelpLines));
    // Without this the test would also pass if no text were drawn on either side of the
    // comparison.
    EXPECT_NE(framebuffer, before);
}

TEST_F(Board, RunLegendIsFiveWhiteLinesAtColumn40) {
    const auto before = framebuffer;
    platform::SetColor(1);
    drawRunLegend();
    EXPECT_EQ(framebuffer, withWhiteText(before, LegendLines));
    EXPECT_NE(framebuffer, before);
}

TEST_F(Board, BlankingCoversTheHelpAreaOutlineIncludedAndNothingElse) {
    drawEditorHelp();
    // The grey reaches past the rectangle on all four sides, so blanking too much would show as
    // well as blanking too little.
    for (int y = 260; y < 400; ++y) {
        for (int x = 30; x < 610; ++x) {
            if (pixel(x, y) == 0) {
                pixel(x, y) = 7;  // a grey backdrop, so that the black rectangle shows
            }
        }
    }
    // With white as the current colour, an outline drawn without choosing black would stay
    // visible.
    platform::SetColor(15);
    blankHelpArea();

    for (int y = 270; y <= 380; ++y) {
        for (int x = 40; x <= 600; ++x) {
            ASSERT_EQ(pixel(x, y), 0) << "at " << x << "," << y;
        }
    }
    EXPECT_EQ(pixelRows(39, 269, 3, 3), rows({"777", "7..", "7.."}));
    EXPECT_EQ(pixelRows(599, 379, 3, 3), rows({"..7", "..7", "777"}));
    EXPECT_EQ(HelpAreaSquare[0].x, 40);
    EXPECT_EQ(HelpAreaSquare[2].y, 380);
}

TEST_F(Board, ChangedCellsAloneAreDrawnInTheColourOfTheirNewState) {
    testing::drawRows(currentPicture, 0, 0, {"12", "34"});
    testing::drawRows(nextPicture, 0, 0, {"12", "34"});
    paintFieldGrey();
    const auto before = framebuffer;
    redrawChangedCells(world);
    EXPECT_EQ(framebuffer, before) << "equal pictures draw nothing";
    EXPECT_EQ(scripted->drawCalls, 0);

    // Here the new state is Empty, so the cell must be drawn blue and not skipped. Together with
    // the four below this makes five changed cells and five draw calls.
    currentPicture(3, 3) = simulation::Good;
    nextPicture(3, 3) = simulation::Empty;
    nextPicture(5, 5) = simulation::MilitaryBad;
    nextPicture(100, 0) = simulation::MilitaryGood;
    nextPicture(0, 100) = simulation::Bad;
    nextPicture(1, 0) = simulation::Good;  // was '2'
    redrawChangedCells(world);

    EXPECT_EQ(scripted->drawCalls, 5);
    // '?' is a cell still grey. The unchanged '1', '3' and '4' in the corner stay grey although
    // they hold units, while (1, 0) turns from bad to green.
    EXPECT_EQ(cellRows(0, 0, 7, 7),
              rows({"?g?????", "???????", "???????", "???.???", "???????", "?????k?", "???????"}));
    EXPECT_EQ(cellRows(99, 0, 2, 1), rows({"?w"}));
    EXPECT_EQ(cellRows(0, 100, 2, 1), rows({"r?"}));
}

TEST_F(Board, WholePictureDrawsEveryFieldCellOnce) {
    for (int x = 0; x <= 100; ++x) {
        for (int y = 0; y <= 100; ++y) {
            // The pattern runs through the five states and differs between neighbours. Cell (3, 4)
            // gets 11 % 5 = 1 and cell (4, 3) gets 10 % 5 = 0, so swapped coordinates would show.
            nextPicture(x, y) = static_cast<char>('0' + (x + 2 * y) % 5);
        }
    }
    paintFieldGrey();
    redrawWholePicture(nextPicture);

    EXPECT_EQ(scripted->drawCalls, 101 * 101);
    const int colourOfDigit[] = {1, 2, 4, 15, 0};
    for (int x = 0; x <= 100; ++x) {
        for (int y = 0; y <= 100; ++y) {
            ASSERT_EQ(testing::cellColour(x, y), colourOfDigit[(x + 2 * y) % 5])
                << "cell " << x << "," << y;
        }
    }
}

TEST_F(Board, RestoredScreenShowsLegendFieldAndPictureButNoHelp) {
    drawEditorHelp();
    testing::drawRows(nextPicture, 0, 0, {"1.2", ".3.", "4.."});
    // Both pictures are equal, so drawing just the changed cells would leave the field empty; the
    // whole picture has to be drawn.
    testing::drawRows(currentPicture, 0, 0, {"1.2", ".3.", "4.."});
    platform::RestoreCrtMode();
    platform::SetColor(4);
    platform::SetFillStyle(platform::SolidFill, 2);

    restoreBoardScreen(nextPicture);

    EXPECT_EQ(platform::screen::displayMode, platform::screen::DisplayMode::Graphics);
    EXPECT_EQ(cellRows(0, 0, 4, 4), rows({"g.r.", ".w..", "k...", "...."}));
    // Outside the field: the legend on black, nothing of the help lines.
    auto outsideField = framebuffer;
    // The field was checked above, so it is blacked out in this copy and the rest can be compared
    // with the legend alone.
    for (int y = 1; y <= 202; ++y) {
        for (int x = 1; x <= 202; ++x) {
            outsideField[static_cast<std::size_t>(y) * 640 + x] = 0;
        }
    }
    std::array<std::uint8_t, platform::screen::framebuffer.size()> black{};
    EXPECT_EQ(outsideField, withWhiteText(black, LegendLines));
}

TEST_F(Board, ColoursOfTheStatesAreTheCellColours) {
    EXPECT_EQ(colourOfState('0'), 1);
    EXPECT_EQ(colourOfState('1'), 2);
    EXPECT_EQ(colourOfState('2'), 4);
    EXPECT_EQ(colourOfState('3'), 15);
    EXPECT_EQ(colourOfState('4'), 0);
}

// The block runs in a child process, so neither the changed font directory nor the exit reaches
// the other tests. It uses no fixture, since openGraphicsScreen itself is meant to fail.
TEST(BoardOpening, GraphicsThatCannotStartEndWithExitCodeOne) {
    EXPECT_EXIT(
        {
            platform::setFontDirectory("/nonexistent");
            openGraphicsScreen();
        },
        ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace morv::display
