#pragma once
// The lab's screen: the field as large as the screen allows, a side panel, the
// key bar, and on demand the help overlay. Drawn into the same 640 x 480
// graphics screen the game uses, in the PC's 8 x 16 font, so that every front
// end shows it without knowing it is the lab.
#include <cstdint>
#include <optional>
#include <string>

#include "lab/lab_state.hpp"

namespace morv::lab {

enum class Palette { Pc, Contrast };

// What the lab shows besides the world: the view and the state of the keys.
struct LabView {
    int zoom = 0;  // screen pixels a cell; 0 until fitted
    int panX = 0;  // the first column and row of cells in view
    int panY = 0;
    bool running = false;
    int speed = 10;  // generations a second; MaxSpeed (-1) as fast as the step goes
    bool pauseOnNotice = true;
    bool helpShown = false;
    bool ruleSetsShown = false;  // the named rule sets, to choose one by its number
    Palette palette = Palette::Pc;
    std::string pictureName;    // empty until saved or opened
    std::string recordingName;  // while a recording runs
    // A line typed inline (density, a file name, rules) with what it asks for.
    std::optional<std::string> prompt;
    std::string typed;
    std::string problem;  // why the typed text is not accepted yet, in words
    std::string message;  // the last thing the lab said (saved, refused, ...)
    bool messageIsError = false;
};

// The field's place on the screen.
constexpr int FieldLeft = 4;
constexpr int FieldTop = 4;
constexpr int FieldAreaWidth = 416;
constexpr int FieldAreaHeight = 432;
constexpr int PanelLeft = 432;  // a whole number of characters from the left
constexpr int KeyBarTop = 440;
constexpr int MaxZoom = 32;

// The largest whole zoom at which the world fits the field's area, at least 1.
int fittingZoom(int width, int height);
// The cells that fit in the field's area at the view's zoom.
int columnsInView(const LabView& view);
int rowsInView(const LabView& view);
// Keeps the pan within the world.
void clampPan(LabView& view, int width, int height);

// Zooms in (notches > 0) or out by whole steps, keeping the cell under the
// pixel (x, y) where it is; a pixel off the field zooms about the view's centre.
void zoomAbout(LabView& view, int width, int height, int notches, int x, int y);

// The cell under a screen pixel, if the pixel shows one.
struct CellAt {
    int x = 0;
    int y = 0;
};
std::optional<CellAt> cellAtPixel(const LabView& view, int width, int height, int px, int py);

// The colour number of a cell state in a palette.
std::uint8_t cellColour(Palette palette, char state);

void drawLab(const LabState& state, const LabView& view);

}  // namespace morv::lab
