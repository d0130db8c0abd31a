/*
 * Draws the game's graphics screen: the field at the top left and a text area below it. Cells are
 * not painted pixel by pixel but copied from small sprites, which createCellSprites captures from
 * the screen once graphics mode is open. A cell's state becomes a colour number, the number
 * selects a sprite, and drawCell puts that sprite at the cell's pixels. Both texts use the same
 * area, so the editor help has to be blanked before the legend is written.
 */
#include "display/board.hpp"

#include "platform/pc/run_time.hpp"
#include "platform/pc/system.hpp"

namespace morv::display {

namespace {

using platform::PointType;
using simulation::FieldMax;

constexpr std::uint16_t SolidPattern = platform::SolidFill;
constexpr std::uint16_t Black = 0;
constexpr std::uint16_t Blue = 1;
constexpr std::uint16_t White = 15;

struct PlacedText {
    std::int16_t x;
    std::int16_t y;
    const char* text;
};

// Any line added here must fit inside the rectangle of blankHelpArea, x 40..600 and y 270..380, or
// it stays on the screen.
constexpr std::array<PlacedText, 4> EditorHelp{{
    {100, 280, "Press 'q' to finish"},
    {100, 300, "Press '<insert>' to insert a good"},
    {100, 320, "Press '<delete>' to insert a bad"},
    {100, 340, "Press '<-' to cancel the left monster."},
}};

constexpr std::array<PlacedText, 5> RunLegend{{
    {40, 280, "The green units are the goods"},
    {40, 300, "The white units are the military good units"},
    {40, 320, "The red units are the bads"},
    {40, 340, "The black units are the military bad units"},
    {40, 360, "Press '<Enter>' to stop processing"},
}};

void writeTexts(const PlacedText* texts, std::size_t count) {
    platform::SetBkColor(Black);
    platform::SetColor(White);
    for (std::size_t i = 0; i < count; ++i) {
        platform::OutTextXY(texts[i].x, texts[i].y, texts[i].text);
    }
}

// The sprite captured in a colour: the five fixed numbers of the cell colours.
void* spriteOfColour(std::int16_t colour) {
    // The cases are fixed while the cell colours are variables: a colour set to another number,
    // say 3, gives null here and drawCell then draws nothing.
    switch (colour) {
        case 1:
            return emptySprite;
        case 2:
            return goodSprite;
        case 4:
            return badSprite;
        case 0:
            return militaryBadSprite;
        case 15:
            return militaryGoodSprite;
        default:
            return nullptr;
    }
}

void drawCellOf(const simulation::Picture& picture, std::int16_t x, std::int16_t y) {
    drawCell(static_cast<std::int8_t>(x), static_cast<std::int8_t>(y),
             colourOfState(picture(x, y)));
}

}  // namespace

std::int16_t colourOfState(simulation::CellState state) {
    switch (state) {
        case simulation::Empty:
            return emptyColour;
        case simulation::Good:
            return goodColour;
        case simulation::Bad:
            return badColour;
        case simulation::MilitaryGood:
            return militaryGoodColour;
        case simulation::MilitaryBad:
            return militaryBadColour;
        default:
            // This matches no case in spriteOfColour, so such a cell is left as it is on the
            // screen.
            return -1;  // no cell holds another state
    }
}

void openGraphicsScreen() {
    platform::DetectGraph(graphDriver, graphMode);
    platform::InitGraph(graphDriver, graphMode, GraphicsDriverPath);
    // Kept in a variable because GraphResult clears the error code when it is read, and the code
    // is needed again for the message.
    const std::int16_t result = platform::GraphResult();
    if (result != platform::grOk) {
        platform::stopWithWords(1, "cannot start graphics: " + platform::GraphErrorMsg(result));
    }
}

void createCellSprites() {
    struct SpriteColour {
        std::uint16_t colour;
        void** sprite;
    };
    // The numbers must agree with the cases of spriteOfColour. Each colour is painted on the
    // pixels (1, 1) to (2, 2) and captured there; the last one, yellow, stays visible until the
    // field is drawn over it.
    const std::array<SpriteColour, 6> order{{
        {2, &goodSprite},
        {4, &badSprite},
        {1, &emptySprite},
        {0, &militaryBadSprite},
        {15, &militaryGoodSprite},
        {CursorColour, &cursorSprite},
    }};
    bool first = true;
    for (const SpriteColour& entry : order) {
        for (std::int16_t x = 1; x <= 2; ++x) {
            for (std::int16_t y = 1; y <= 2; ++y) {
                platform::PutPixel(x, y, entry.colour);
            }
        }
        if (first) {
            spriteSize = platform::ImageSize(1, 1, 2, 2);
            first = false;
        }
        *entry.sprite = platform::GetMem(spriteSize);
        platform::GetImage(1, 1, 2, 2, *entry.sprite);
    }
}

void drawCell(std::int8_t x, std::int8_t y, std::int16_t colour) {
    const void* sprite = spriteOfColour(colour);
    if (sprite == nullptr) {
        return;
    }
    // Cell (0, 0) starts at pixel 1 and cell (100, 100) at 201, filling the field up to 202.
    // CopyPut replaces the old pixels, so nothing need be erased first.
    platform::PutImage(static_cast<std::int16_t>(2 * x + 1), static_cast<std::int16_t>(2 * y + 1),
                       sprite, platform::CopyPut);
}

void drawFieldBackground() {
    platform::SetFillStyle(SolidPattern, Blue);
    // FillPoly draws the outline in the current colour, not the fill colour; without this the
    // field could get a border in the colour of the last text.
    platform::SetColor(Blue);
    platform::FillPoly(static_cast<std::uint16_t>(FieldSquare.size()), FieldSquare.data());
}

void drawEditorHelp() {
    writeTexts(EditorHelp.data(), EditorHelp.size());
}

void blankHelpArea() {
    platform::SetColor(Black);
    HelpAreaSquare = {PointType{40, 270}, PointType{600, 270}, PointType{600, 380},
                      PointType{40, 380}};
    platform::SetFillStyle(SolidPattern, Black);
    platform::FillPoly(static_cast<std::uint16_t>(HelpAreaSquare.size()), HelpAreaSquare.data());
}

void drawRunLegend() {
    writeTexts(RunLegend.data(), RunLegend.size());
}

// Relies on the screen already showing currentPicture, and must run before the two pictures are
// made equal, or no difference is left to draw.
void redrawChangedCells(const simulation::World& world) {
    for (std::int16_t x = 0; x <= FieldMax; ++x) {
        for (std::int16_t y = 0; y <= FieldMax; ++y) {
            if (world.nextPicture(x, y) != world.currentPicture(x, y)) {
                drawCellOf(world.nextPicture, x, y);
            }
        }
    }
}

void redrawWholePicture(const simulation::Picture& picture) {
    for (std::int16_t x = 0; x <= FieldMax; ++x) {
        for (std::int16_t y = 0; y <= FieldMax; ++y) {
            drawCellOf(picture, x, y);
        }
    }
}

void restoreBoardScreen(const simulation::Picture& picture) {
    // Setting the mode clears the screen, so everything is drawn anew. The background must come
    // before the cells, as it would paint over them; the sprites are in memory and survive.
    platform::SetGraphMode(platform::GetGraphMode());
    drawRunLegend();
    drawFieldBackground();
    redrawWholePicture(picture);
}

}  // namespace morv::display
