/*
 * Turns keys and pointer events into changes of one picture and redraws just the cells they touch.
 * editPicture owns the loop and one Editing, which handleKey and handlePointer share: the picture,
 * the cursor cell, the stroke under way and whether the cursor is hidden. Picture and screen are
 * updated separately, so each path that changes a cell must also see that its sprite gets drawn,
 * at once or when the cursor leaves it.
 */
#include "display/editor.hpp"

#include "display/board.hpp"
#include "platform/pc/crt.hpp"
#include "platform/pc/graph.hpp"

namespace morv::display {

namespace {

struct Step {
    char key;
    std::int8_t dx;
    std::int8_t dy;
};

constexpr Step Moves[] = {
    {EditorKeys::UpLeft, -1, -1}, {EditorKeys::Up, 0, -1},       {EditorKeys::UpRight, 1, -1},
    {EditorKeys::Left, -1, 0},    {EditorKeys::Right, 1, 0},     {EditorKeys::DownLeft, -1, 1},
    {EditorKeys::Down, 0, 1},     {EditorKeys::DownRight, 1, 1},
};

// The editor picks its sprites by state: it places only '0', '1' and '2'.
const void* spriteOfState(simulation::CellState state) {
    // Any state other than Good and Bad falls to the empty sprite, so a military unit would look
    // like an empty cell here.
    switch (state) {
        case simulation::Good:
            return goodSprite;
        case simulation::Bad:
            return badSprite;
        default:
            return emptySprite;
    }
}

// Cells are two pixels wide after an unused pixel 0: cell 0 starts at pixel 1, cell 100 at pixel
// 201. CopyPut overwrites what was there, so no erasing is needed first.
void putAtCell(std::int16_t x, std::int16_t y, const void* sprite) {
    platform::PutImage(static_cast<std::int16_t>(2 * x + 1), static_cast<std::int16_t>(2 * y + 1),
                       sprite, platform::CopyPut);
}

std::int8_t fold(std::int8_t v) {
    return static_cast<std::int8_t>(simulation::wrapCoordinate(v));
}

const Step* moveOfKey(char key) {
    for (const Step& step : Moves) {
        if (step.key == key) {
            return &step;
        }
    }
    return nullptr;
}

void handleKey(Editing& editing) {
    const char key = editing.lastKey;
    if (const Step* step = moveOfKey(key)) {
        editing.cursorX = static_cast<std::int8_t>(editing.cursorX + step->dx);
        editing.cursorY = static_cast<std::int8_t>(editing.cursorY + step->dy);
        // The old cell is worked out before moveCursor folds the cursor. A step right from column
        // 100 gives 101, the old column is 101 - 1 = 100, and only then does 101 become 0.
        moveCursor(editing, static_cast<std::int16_t>(editing.cursorX - step->dx),
                   static_cast<std::int16_t>(editing.cursorY - step->dy));
    } else if (key == EditorKeys::Backspace) {
        editing.cursorX = static_cast<std::int8_t>(editing.cursorX - 1);
        // From column 0 the cursor lands on column 100, and that is the cell cleared.
        editing.picture(fold(editing.cursorX), editing.cursorY) = simulation::Empty;
        moveCursor(editing, static_cast<std::int16_t>(editing.cursorX + 1), editing.cursorY);
    } else if (key == EditorKeys::PutGood) {
        // Only the picture changes here; the cursor sprite still covers the cell, and the new
        // state shows once the cursor leaves it.
        editing.picture(editing.cursorX, editing.cursorY) = simulation::Good;
    } else if (key == EditorKeys::PutBad) {
        editing.picture(editing.cursorX, editing.cursorY) = simulation::Bad;
    }
}

}  // namespace

void moveCursor(Editing& editing, std::int16_t oldX, std::int16_t oldY) {
    // Folding comes first, because the cursor is drawn at the folded cell. The old cell is drawn
    // before the cursor, so the cursor stays visible if both are the same.
    editing.cursorX = fold(editing.cursorX);
    editing.cursorY = fold(editing.cursorY);
    putAtCell(oldX, oldY, spriteOfState(editing.picture(oldX, oldY)));
    putAtCell(editing.cursorX, editing.cursorY, cursorSprite);
}

simulation::CellState paintOfButton(platform::pointer::Button button, bool shift) {
    using platform::pointer::Button;
    if (button == Button::Middle || (button == Button::Left && shift)) {
        return simulation::Empty;
    }
    return button == Button::Left ? simulation::Good : simulation::Bad;
}

void handlePointer(Editing& editing, const platform::pointer::PointerEvent& event) {
    using Kind = platform::pointer::PointerEvent::Kind;
    switch (event.kind) {
        case Kind::Press:
            // The new stroke has no last cell, so a press paints a single cell and is not joined
            // to an earlier stroke.
            editing.stroke = Stroke{paintOfButton(event.button, event.shift), event.button, {}};
            break;
        case Kind::Motion:
            if (!editing.stroke || editing.stroke->button != event.button) {
                return;
            }
            break;
        case Kind::Release:
            if (editing.stroke && editing.stroke->button == event.button) {
                editing.stroke.reset();
            }
            return;
        case Kind::Wheel:
            return;  // the editor leaves the wheel to the speed
    }
    // Only a press, or a motion that matches a stroke, gets this far, so the stroke is present.
    Stroke& stroke = *editing.stroke;
    const std::optional<FieldCell> cell = cellAtScreenPixel(event.x, event.y);
    if (!cell) {
        // Off the field the line breaks; it starts afresh where the pointer comes back.
        stroke.lastCell.reset();
        return;
    }
    // The first painted cell of a drag restores the cell under the cursor; later ones skip this,
    // as no cursor sprite is on the screen.
    if (!editing.cursorHidden) {
        putAtCell(editing.cursorX, editing.cursorY,
                  spriteOfState(editing.picture(editing.cursorX, editing.cursorY)));
        editing.cursorHidden = true;
    }
    const void* sprite = spriteOfState(stroke.paint);
    for (const FieldCell& painted : cellsOnLine(stroke.lastCell.value_or(*cell), *cell)) {
        editing.picture(painted.x, painted.y) = stroke.paint;
        putAtCell(static_cast<std::int16_t>(painted.x), static_cast<std::int16_t>(painted.y),
                  sprite);
    }
    stroke.lastCell = cell;
    editing.cursorX = static_cast<std::int8_t>(cell->x);
    editing.cursorY = static_cast<std::int8_t>(cell->y);
}

void editPicture(simulation::Picture& picture) {
    Editing editing{picture};
    const platform::pointer::WantedScope pointerWanted;
    putAtCell(editing.cursorX, editing.cursorY, cursorSprite);
    while (editing.lastKey != EditorKeys::Finish) {
        platform::waitForInput();
        if (const auto event = platform::pointer::pop()) {
            handlePointer(editing, *event);
            // Waiting pointer events are used up before a key is read, so ReadKey is reached only
            // when the pointer queue is empty.
            continue;
        }
        editing.lastKey = platform::ReadKey();
        if (editing.cursorHidden) {
            putAtCell(editing.cursorX, editing.cursorY, cursorSprite);
            editing.cursorHidden = false;
        }
        handleKey(editing);
    }
    putAtCell(editing.cursorX, editing.cursorY,
              spriteOfState(picture(editing.cursorX, editing.cursorY)));
}

}  // namespace morv::display
