#pragma once
// The graphics screen of the game: opening it, the cell sprites, the fixed
// layout (field square, editor help, legend) and the drawing of the picture.
#include <array>
#include <cstdint>

#include "platform/pc/graph.hpp"
#include "simulation/picture.hpp"
#include "simulation/world.hpp"

namespace morv::display {

// The colour numbers the five cell states are drawn in; the program entry gives
// them their values once.
inline std::int16_t emptyColour = 1;          // '0', blue
inline std::int16_t goodColour = 2;           // '1', green
inline std::int16_t badColour = 4;            // '2', red
inline std::int16_t militaryGoodColour = 15;  // '3', white
inline std::int16_t militaryBadColour = 0;    // '4', black

// The six 2 x 2 cell images, heap blocks of spriteSize bytes in the graphics
// library's image format, made once when graphics starts and never released.
inline void* emptySprite = nullptr;
inline void* goodSprite = nullptr;
inline void* badSprite = nullptr;
inline void* militaryGoodSprite = nullptr;
inline void* militaryBadSprite = nullptr;
inline void* cursorSprite = nullptr;  // yellow, the editor's cursor

inline std::uint16_t spriteSize = 0;

inline std::int16_t graphDriver = 0;
inline std::int16_t graphMode = 0;

constexpr std::int16_t CursorColour = 14;

// Where the library's support files would be; fixed, never configured.
constexpr const char* GraphicsDriverPath = "c:\\tp\\bgi";

using Square = std::array<platform::PointType, 4>;

// The blue field: cell (x, y) covers the pixels 2x+1..2x+2 by 2y+1..2y+2.
constexpr Square FieldSquare{{{1, 1}, {202, 1}, {202, 202}, {1, 202}}};

// The rectangle that covers the editor help; its points are set where it is used.
inline Square HelpAreaSquare{};

// Graphics mode, or the end of the program with exit code 1 and no message.
void openGraphicsScreen();

void createCellSprites();

// Puts the sprite captured in that colour at field cell (x, y).
void drawCell(std::int8_t x, std::int8_t y, std::int16_t colour);

void drawFieldBackground();
void drawEditorHelp();
void blankHelpArea();
void drawRunLegend();

// Draws every field cell in which the world's nextPicture differs from its
// currentPicture.
void redrawChangedCells(const simulation::World& world);

// Draws every field cell of the picture (the world's nextPicture in the game).
void redrawWholePicture(const simulation::Picture& picture);

// Graphics mode again after the pause dialogue, with the legend, the field and
// the whole picture.
void restoreBoardScreen(const simulation::Picture& picture);

// The colour a cell state is drawn in.
std::int16_t colourOfState(simulation::CellState state);

}  // namespace morv::display
