// Bitmap text on the graphics screen: the 8 x 8 console font, drawn transparently.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "graph_support.hpp"
#include "platform/pc/font.hpp"
#include "platform/pc/graph.hpp"
#include "platform/pc/screen.hpp"

namespace morv::platform {
namespace {

using graph_testing::countColour;
using graph_testing::GraphicsScreen;
using graph_testing::pixel;

class OutTextXYTest : public GraphicsScreen {
  protected:
    void SetUp() override {
        GraphicsScreen::SetUp();
        font = readPsfFont(fontDirectory() + "/cp850-8x8.psf.gz");
        ASSERT_TRUE(font.has_value());
        ASSERT_EQ(font->width, 8);
        ASSERT_EQ(font->height, 8);
    }

    // Compares the 8 x 8 cell at (left, top) with the glyph: set bits in the ink
    // colour, the rest as the paper colour that was there before.
    void expectGlyphAt(int left, int top, unsigned char character, std::uint8_t ink,
                       std::uint8_t paper) {
        int setBits = 0;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const bool set = font->pixelSet(character, x, y);
                setBits += set ? 1 : 0;
                EXPECT_EQ(pixel(left + x, top + y), set ? ink : paper)
                    << "character " << int{character} << " pixel " << x << "," << y;
            }
        }
        EXPECT_GT(setBits, 0) << "character " << int{character} << " has no ink";
    }

    std::optional<PsfFont> font;
};

TEST_F(OutTextXYTest, CharactersAreTheFontGlyphsInTheDrawingColourOverWhatWasThere) {
    screen::framebuffer.fill(3);
    SetColor(14);
    OutTextXY(20, 30, "Ab\x82");  // 0x82 is e acute in the PC code page
    expectGlyphAt(20, 30, 'A', 14, 3);
    expectGlyphAt(28, 30, 'b', 14, 3);
    expectGlyphAt(36, 30, 0x82, 14, 3);
    EXPECT_EQ(countColour(14) + countColour(3), screen::GraphWidth * screen::GraphHeight);
    // Nothing beyond the three cells.
    for (int y = 29; y <= 38; ++y) {
        EXPECT_EQ(pixel(19, y), 3);
        EXPECT_EQ(pixel(44, y), 3);
    }
}

TEST_F(OutTextXYTest, DefaultDrawingColourIsWhite) {
    OutTextXY(100, 280, "Press 'q' to finish");
    expectGlyphAt(100, 280, 'P', 15, 0);
    expectGlyphAt(100 + 8 * 18, 280, 'h', 15, 0);
    EXPECT_EQ(countColour(0) + countColour(15), screen::GraphWidth * screen::GraphHeight);
}

TEST_F(OutTextXYTest, TextIsClippedAtTheScreenEdges) {
    const std::string blocks = "\xDB\xDB";  // two full blocks: every pixel of each cell set
    OutTextXY(636, 476, blocks);
    OutTextXY(-4, -4, blocks);
    EXPECT_EQ(countColour(15), 4 * 4 + 12 * 4);
    EXPECT_EQ(pixel(639, 479), 15);
    EXPECT_EQ(pixel(636, 476), 15);
    EXPECT_EQ(pixel(0, 0), 15);
    EXPECT_EQ(pixel(11, 3), 15);
    EXPECT_EQ(pixel(12, 3), 0);
}

TEST_F(OutTextXYTest, TheScreenKnowsWhichTextsAreStillOnIt) {
    SetColor(15);
    OutTextXY(100, 280, "Press 'q' to finish");
    OutTextXY(100, 300, "Press '<insert>' to insert a good");
    ASSERT_EQ(screen::graphTexts.size(), 2u);
    EXPECT_EQ(screen::graphTexts[0].x, 100);
    EXPECT_EQ(screen::graphTexts[0].y, 280);
    EXPECT_EQ(screen::graphTexts[0].right, 100 + 8 * 19 - 1);
    EXPECT_EQ(screen::graphTexts[0].bottom, 287);
    EXPECT_EQ(screen::graphTexts[0].colour, 15);
    EXPECT_EQ(screen::graphTexts[1].text, "Press '<insert>' to insert a good");

    // Drawing beside a text leaves it; drawing on any of its pixels takes it away.
    PutPixel(99, 285, 4);
    PutPixel(100, 288, 4);
    EXPECT_EQ(screen::graphTexts.size(), 2u);
    PutPixel(251, 287, 4);
    ASSERT_EQ(screen::graphTexts.size(), 1u);
    EXPECT_EQ(screen::graphTexts[0].y, 300);

    // A text written over another replaces it; a filled polygon over it erases it.
    SetColor(14);
    OutTextXY(104, 302, "x");
    ASSERT_EQ(screen::graphTexts.size(), 1u);
    EXPECT_EQ(screen::graphTexts[0].text, "x");
    EXPECT_EQ(screen::graphTexts[0].colour, 14);
    OutTextXY(40, 340, "The black units are the military bad units");
    const PointType helpArea[4] = {{40, 270}, {600, 270}, {600, 320}, {40, 320}};
    SetFillStyle(SolidFill, 0);
    FillPoly(4, helpArea);
    ASSERT_EQ(screen::graphTexts.size(), 1u);
    EXPECT_EQ(screen::graphTexts[0].y, 340);

    // Entering graphics mode again clears the screen and its texts.
    SetGraphMode(GetGraphMode());
    EXPECT_TRUE(screen::graphTexts.empty());
}

}  // namespace
}  // namespace morv::platform
