#pragma once
// The cursor editor that draws the starting picture on the graphics screen.
#include <cstdint>

#include "platform/pc/key_codes.hpp"
#include "simulation/picture.hpp"

namespace morv::display {

// One call of the editor: the picture drawn into and the cursor cell. A move
// may take a coordinate to -1 or 101 until moveCursor folds it back.
struct Editing {
    simulation::Picture& picture;
    std::int8_t cursorX = 0;
    std::int8_t cursorY = 0;
    char lastKey = '0';
};

// Keys of the editor, as ReadKey delivers them (the cursor keys, Insert and
// Delete after a 0, which matches nothing).
namespace EditorKeys {
constexpr char UpLeft = 'G';
constexpr char Up = 'H';
constexpr char UpRight = 'I';
constexpr char Left = 'K';
constexpr char Right = 'M';
constexpr char DownLeft = 'O';
constexpr char Down = 'P';
constexpr char DownRight = 'Q';
constexpr char PutGood = 'R';
constexpr char PutBad = 'S';
constexpr char Backspace = platform::CharacterCodes::Backspace;
constexpr char Finish = 'q';
}  // namespace EditorKeys

// Lets the user draw into picture with the cursor until 'q'; every cell the
// cursor left, and the one it ends on, is drawn from its state.
void editPicture(simulation::Picture& picture);

// After a cursor step from the field cell (oldX, oldY): folds the cursor back
// onto the field, redraws the cell left and draws the cursor.
void moveCursor(Editing& editing, std::int16_t oldX, std::int16_t oldY);

}  // namespace morv::display
