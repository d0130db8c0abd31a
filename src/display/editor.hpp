#pragma once
// The cursor editor that draws the starting picture on the graphics screen.
#include <cstdint>
#include <optional>

#include "display/mouse_drawing.hpp"
#include "platform/pc/key_codes.hpp"
#include "platform/pc/pointer.hpp"
#include "simulation/picture.hpp"

namespace morv::display {

// A drag with a pointer button held: the state it paints and the last cell it
// painted (none before the first, or once the pointer left the field).
struct Stroke {
    simulation::CellState paint = simulation::Empty;
    platform::pointer::Button button = platform::pointer::Button::Left;
    std::optional<FieldCell> lastCell{};
};

// One call of the editor: the picture drawn into and the cursor cell. A move
// may take a coordinate to -1 or 101 until moveCursor folds it back. While the
// pointer draws, the cursor is not shown, so that every cell drawn shows its
// colour at once; the next key shows it again.
struct Editing {
    simulation::Picture& picture;
    std::int8_t cursorX = 0;
    std::int8_t cursorY = 0;
    char lastKey = '0';
    bool cursorHidden = false;
    std::optional<Stroke> stroke{};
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

// Lets the user draw into picture with the cursor, and with the pointer, until
// 'q'; every cell the cursor left, and the one it ends on, is drawn from its
// state.
void editPicture(simulation::Picture& picture);

// After a cursor step from the field cell (oldX, oldY): folds the cursor back
// onto the field, redraws the cell left and draws the cursor.
void moveCursor(Editing& editing, std::int16_t oldX, std::int16_t oldY);

// The state a pointer button paints: the left button a good unit, the right a
// bad one, the middle button or Shift with the left clears.
simulation::CellState paintOfButton(platform::pointer::Button button, bool shift);

// A press starts a stroke that paints the cell under the pointer, each motion
// with that button held paints the line of cells from the last one, its
// release ends the stroke. Cells are drawn as they are painted, and the cursor
// moves to the last cell painted.
void handlePointer(Editing& editing, const platform::pointer::PointerEvent& event);

}  // namespace morv::display
