#pragma once
// Where a terminal's mouse report points on the graphics screen, for each way
// the terminal front end shows that screen. Free of any terminal.
#include "platform/pc/pointer.hpp"

namespace morv::platform::terminal_pointer {

// How the terminal shows the graphics screen at the moment.
struct View {
    int columns = 80;  // the terminal's size in character cells
    int rows = 24;
    // Above 0: the screen as an image at this whole scale from the top-left
    // cell. 0: the field in half blocks, as the layout for that size says.
    int imageScale = 0;
    int cellWidth = 0;  // a character cell's size in pixels, 0 when not known
    int cellHeight = 0;
};

// A pixel of the graphics screen; it may lie off the screen.
struct ScreenPixel {
    int x = 0;
    int y = 0;

    friend bool operator==(const ScreenPixel&, const ScreenPixel&) = default;
};

// The graphics screen pixel under a report's position (x, y from 0): a
// character cell, or with pixels a pixel of the terminal. A character cell
// stands for its middle, except in the half blocks that show the field cell for
// cell, where it stands for its lower half: the field rows 0, 2, .., 100, both
// edges among them, and a drag from row to row fills the row between. With
// pixels every field cell can be pointed at. In the half blocks the pixel is
// one of the field cell pointed at; off the field it is one off the field.
ScreenPixel screenPixelAt(const View& view, int x, int y, bool pixels);

// The report with its position turned into the graphics screen pixel under it.
pointer::PointerEvent onScreen(const View& view, pointer::PointerEvent report, bool pixels);

}  // namespace morv::platform::terminal_pointer
