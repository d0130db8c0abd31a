/*
 * Paints the lab into the shared framebuffer and turns pixels back into cells. drawLab is the way
 * in: it draws the field, the panel and the key bar in that order from a world and a view it only
 * reads, then lays the help or the rule sets over the first two. Colours go straight into the
 * framebuffer while words go through the platform's text calls, so a filled area must also forget
 * the texts it covers. drawField and cellAtPixel work out the same centring separately and must
 * agree, or a click lands on another cell than the one shown.
 */
#include "lab/lab_screen.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/front_ends/run_status.hpp"
#include "platform/pc/front_end.hpp"
#include "platform/pc/graph.hpp"
#include "platform/pc/screen.hpp"
#include "simulation/named_rules.hpp"
#include "simulation/picture.hpp"
#include "simulation/rule_notation.hpp"

namespace morv::lab {

namespace {

namespace screen = platform::screen;

// Numbers of the PC's sixteen colours, where adding 8 gives the bright shade: Blue 1 and LightBlue
// 9, Red 4 and LightRed 12.
constexpr std::uint8_t Black = 0;
constexpr std::uint8_t Blue = 1;
constexpr std::uint8_t Green = 2;
constexpr std::uint8_t Red = 4;
constexpr std::uint8_t Magenta = 5;
constexpr std::uint8_t DarkGrey = 8;
constexpr std::uint8_t LightGrey = 7;
constexpr std::uint8_t LightBlue = 9;
constexpr std::uint8_t LightRed = 12;
constexpr std::uint8_t Yellow = 14;
constexpr std::uint8_t White = 15;

constexpr int CharWidth = 8;
// Lines 20 pixels apart: a terminal of 24 rows gives each one a row of its own.
constexpr int LineHeight = 20;
// (640 - 432) / 8 = 26 characters.
constexpr int PanelColumns = (screen::GraphWidth - PanelLeft) / CharWidth;

// Fills the rectangle, corners included, and takes the texts under it away.
void fill(int left, int top, int right, int bottom, std::uint8_t colour) {
    // Clipped first, so that the writes below stay inside the framebuffer; a rectangle wholly off
    // the screen ends up with its edges crossed and is dropped.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, screen::GraphWidth - 1);
    bottom = std::min(bottom, screen::GraphHeight - 1);
    if (left > right || top > bottom) {
        return;
    }
    for (int y = top; y <= bottom; ++y) {
        std::fill_n(&screen::framebuffer[static_cast<std::size_t>(y * screen::GraphWidth + left)],
                    right - left + 1, colour);
    }
    screen::forgetTextsIn(left, top, right, bottom);
}

// Drops a point off the screen instead of writing outside the framebuffer.
void pixel(int x, int y, std::uint8_t colour) {
    if (x >= 0 && y >= 0 && x < screen::GraphWidth && y < screen::GraphHeight) {
        screen::framebuffer[static_cast<std::size_t>(y * screen::GraphWidth + x)] = colour;
    }
}

// The column counts characters but y counts pixels: column 54 starts at pixel 432, where the panel
// begins. The colour is a setting of its own, so it goes before the words.
void text(int column, int y, std::string_view words, std::uint8_t colour) {
    platform::SetColor(colour);
    platform::OutTextXY(static_cast<std::int16_t>(column * CharWidth), static_cast<std::int16_t>(y),
                        words);
}

void panelLine(int line, std::string_view words, std::uint8_t colour = LightGrey) {
    const int y = FieldTop + line * LineHeight;
    text(PanelLeft / CharWidth, y, words.substr(0, PanelColumns), colour);
}

// A rise from 10 to 15 gives " +5" and the fall back " -5", where to_string brings the minus
// itself.
std::string signedChange(std::int64_t now, std::int64_t before) {
    const std::int64_t change = now - before;
    if (change == 0) {
        return "";
    }
    return (change > 0 ? " +" : " ") + std::to_string(change);
}

std::string padded(std::string words, std::size_t width) {
    if (words.size() < width) {
        words.append(width - words.size(), ' ');
    }
    return words;
}

// Words longer than a line broken at blanks.
std::vector<std::string> wrapped(std::string_view words, std::size_t width) {
    std::vector<std::string> lines;
    while (words.size() > width) {
        // The search starts one past the last character that fits, so a word ending just at the
        // edge stays whole. At 26 columns "the goods are extinct at generation 12" breaks at index
        // 24, before "generation".
        std::size_t cut = words.rfind(' ', width);
        // With no blank to break at, the word is cut hard at the width. A blank at index 0 counts
        // as none, since cutting there would give an empty line.
        if (cut == std::string_view::npos || cut == 0) {
            cut = width;
        }
        lines.emplace_back(words.substr(0, cut));
        // The blank at the break is swallowed, so the next line does not begin with it. At least
        // one character goes each round, which ends the loop for a width above 0.
        words.remove_prefix(std::min(words.size(), cut + (words[cut] == ' ' ? 1 : 0)));
    }
    lines.emplace_back(words);
    return lines;
}

// Shows the cells from the pan onwards, centred: a world 100 cells wide at zoom 4 takes 400 of the
// area's 416 pixels and starts at 4 + 8 = 12. The cells are written without clipping, which holds
// because columns times zoom cannot pass 416, nor rows times zoom 432. The pan must come clamped,
// as a negative one would ask for cells outside the world.
void drawField(const LabState& state, const LabView& view) {
    fill(0, 0, PanelLeft - 1, KeyBarTop - 1, DarkGrey);
    const int columns = std::min(columnsInView(view), state.width() - view.panX);
    const int rows = std::min(rowsInView(view), state.height() - view.panY);
    const int zoom = view.zoom;
    const int left = FieldLeft + (FieldAreaWidth - columns * zoom) / 2;
    const int top = FieldTop + (FieldAreaHeight - rows * zoom) / 2;
    for (int cx = 0; cx < columns; ++cx) {
        for (int cy = 0; cy < rows; ++cy) {
            const char cell = state.cell(view.panX + cx, view.panY + cy);
            const std::uint8_t colour = cellColour(view.palette, cell);
            const int px = left + cx * zoom;
            const int py = top + cy * zoom;
            for (int y = py; y < py + zoom; ++y) {
                std::fill_n(
                    &screen::framebuffer[static_cast<std::size_t>(y * screen::GraphWidth + px)],
                    zoom, colour);
            }
            // Military units carry a dark centre in the high-contrast palette, so
            // that they do not depend on colour alone.
            const bool military =
                cell == simulation::MilitaryGood || cell == simulation::MilitaryBad;
            // At zoom 1 or 2 the inset would be 0 and the whole cell would turn black, the colour
            // of this palette's empty field. At zoom 8 it is 2, which leaves a centre of 4 by 4
            // pixels.
            if (view.palette == Palette::Contrast && military && zoom >= 3) {
                const int inset = zoom / 3;
                for (int y = py + inset; y < py + zoom - inset; ++y) {
                    for (int x = px + inset; x < px + zoom - inset; ++x) {
                        pixel(x, y, Black);
                    }
                }
            }
        }
    }
}

// Gives each generation one column of pixels, for the newest 204 at most, with the four
// populations on a common scale.
void drawGraph(const LabState& state, const LabView& view, int top) {
    constexpr int Width = screen::GraphWidth - PanelLeft - 4;
    constexpr int Height = 64;
    const int left = PanelLeft;
    const std::uint8_t background = cellColour(view.palette, simulation::Empty);
    fill(left, top, left + Width - 1, top + Height - 1, background);
    const auto& history = state.populationHistory();
    // Starts at 1 so that the history of an empty world does not divide by zero. The whole history
    // counts, even the part too old to be shown, so a past peak can still press the curves down.
    std::int64_t largest = 1;
    for (const auto& p : history) {
        largest = std::max({largest, p.goods, p.bads, p.militaryGoods, p.militaryBads});
    }
    const std::size_t shown = std::min<std::size_t>(history.size(), Width);
    const std::size_t first = history.size() - shown;
    const auto plot = [&](std::size_t i, std::int64_t value, char state) {
        const int x = left + static_cast<int>(i - first);
        // The largest value lands on the top row and 0 on the bottom one: with a largest of 100, a
        // value of 50 sits 50 * 63 / 100 = 31 rows up. Dividing before multiplying would round
        // every value below the largest to 0.
        const int y = top + Height - 1 - static_cast<int>(value * (Height - 1) / largest);
        pixel(x, y, cellColour(view.palette, state));
    };
    for (std::size_t i = first; i < history.size(); ++i) {
        const auto& p = history[i];
        // Where curves meet, the one plotted later wins, so the goods end up on top.
        plot(i, p.militaryBads, simulation::MilitaryBad);
        plot(i, p.militaryGoods, simulation::MilitaryGood);
        plot(i, p.bads, simulation::Bad);
        plot(i, p.goods, simulation::Good);
    }
}

std::string speedInWords(int speed) {
    return speed == platform::MaxSpeed ? "as fast as it goes" : std::to_string(speed) + " a second";
}

void drawPanel(const LabState& state, const LabView& view) {
    fill(PanelLeft, 0, screen::GraphWidth - 1, KeyBarTop - 1, Black);
    panelLine(0, "MORV lab", White);
    panelLine(1,
              "Generation " + std::to_string(state.generation()) +
                  (view.running ? "  running" : "  paused"),
              White);
    const auto now = state.counts();
    const auto before = state.previousCounts();
    const auto count = [&](int line, std::string_view name, std::int64_t n, std::int64_t b,
                           char cell) {
        // The PC palette's military bads are black and would vanish on the black panel.
        const std::uint8_t colour = cell == simulation::MilitaryBad && view.palette == Palette::Pc
                                        ? LightGrey
                                        : cellColour(view.palette, cell);
        panelLine(line, padded(std::string(name), 10) + std::to_string(n) + signedChange(n, b),
                  colour);
    };
    count(2, "Goods", now.goods, before.goods, simulation::Good);
    count(3, "Bads", now.bads, before.bads, simulation::Bad);
    count(4, "Mil goods", now.militaryGoods, before.militaryGoods, simulation::MilitaryGood);
    count(5, "Mil bads", now.militaryBads, before.militaryBads, simulation::MilitaryBad);
    drawGraph(state, view, FieldTop + 6 * LineHeight + 4);
    int line = 11;
    for (const auto& part :
         wrapped(rulesInOneLine(state.rules(), state.insurrection()), PanelColumns)) {
        panelLine(line++, part);
    }
    panelLine(line++, "Speed " + speedInWords(view.speed));
    panelLine(line++, std::to_string(state.width()) + " x " + std::to_string(state.height()) + " " +
                          std::string(simulation::edgesName(state.edges())) + ", zoom " +
                          std::to_string(view.zoom));
    const std::string name = view.pictureName.empty() ? "new picture" : view.pictureName;
    panelLine(line++, name + (state.unsaved() ? " (unsaved)" : ""));
    if (!view.recordingName.empty()) {
        panelLine(line++, "Recording " + view.recordingName, LightRed);
    }
    ++line;
    if (const auto& notice = state.notice()) {
        for (const auto& part : wrapped(notice->text, PanelColumns)) {
            panelLine(line++, part, Yellow);
        }
    }
    if (!view.message.empty()) {
        for (const auto& part : wrapped(view.message, PanelColumns)) {
            panelLine(line++, part, view.messageIsError ? LightRed : White);
        }
    }
}

// The screen holds 640 / 8 = 80 characters and this line uses them all, so a new key needs room
// made for it or a place in the second line.
constexpr std::string_view KeysFirst =
    "Space run  N step  B back  -+ speed  R random  C clear  ^Z undo  ^Y redo  Q quit";
constexpr std::string_view KeysSecond =
    "E rules  L sets  I insurrection  S save  O open  G record  P palette  ? help";

// A prompt takes the place of both key lines, and a problem with the typed text takes the place of
// the hint about Enter and Esc.
void drawKeyBar(const LabView& view) {
    fill(0, KeyBarTop, screen::GraphWidth - 1, screen::GraphHeight - 1, Blue);
    if (view.prompt) {
        text(0, KeyBarTop, *view.prompt + view.typed + "_", White);
        if (!view.problem.empty()) {
            text(0, KeyBarTop + LineHeight, view.problem, LightRed);
        } else {
            text(0, KeyBarTop + LineHeight, "Enter to take it, Esc to leave it", LightGrey);
        }
        return;
    }
    text(0, KeyBarTop, KeysFirst, White);
    text(0, KeyBarTop + LineHeight, KeysSecond, White);
}

// Drawn 20 pixels apart from y 2, the last of these 21 lines starts at 402; one more, at 422,
// would be the last to stay above the key bar.
constexpr std::array<std::string_view, 21> HelpLines{
    "The lab: every key and mouse action",
    "",
    "Space       run or pause",
    "N           one generation        B   one generation back",
    "- and +     halve and double the speed",
    "R           fill at random (the density typed)",
    "C           clear the field",
    "Ctrl+Z, U   undo an edit          Ctrl+Y, Y   redo it",
    "E           edit the rules (checked as typed)   L   a named set",
    "I           insurrection on or off",
    "S           save (the name typed)   O   open a picture",
    "G           record a GIF, and stop   P   PC or high-contrast colours",
    "Z and X     zoom in and out; the arrows pan a zoomed field",
    "W           pause at notices, or run on",
    "? or F1     this help               Q or Esc   quit",
    "",
    "Left button     draws goods    right button   draws bads",
    "Middle button   clears         with Shift     military units",
    "",
    "The run pauses when a side dies out or the field repeats.",
    "Any key closes this help.",
};

void drawRuleSets() {
    fill(0, 0, screen::GraphWidth - 1, KeyBarTop - 1, Black);
    text(1, 2, "Rule sets worth trying: press a set's number, any other key to leave", Yellow);
    const auto& sets = simulation::namedRuleSets();
    int y = 2 + 2 * LineHeight;
    // A set is chosen by a single digit, 1 to 9, so a tenth would have no key.
    for (std::size_t i = 0; i < sets.size() && i < 9; ++i) {
        text(1, y, std::to_string(i + 1) + "  " + sets[i].name, White);
        text(13, y, simulation::ruleNotation(sets[i].rules), LightGrey);
        // Column 5 and 72 characters end at column 77 of 80. y moves before each part, so the
        // first one falls under the name and not over it.
        for (const auto& part : wrapped(sets[i].line, 72)) {
            y += LineHeight;
            text(5, y, part, LightGrey);
        }
        y += LineHeight + LineHeight / 2;
    }
}

void drawHelp() {
    constexpr int Columns = 66;
    // (640 - 528) / 2 = 56 pixels, which is 7 whole characters. The loop turns it back into
    // columns, so a width that leaves no multiple of 8 would shift the text a little left.
    const int left = (screen::GraphWidth - Columns * CharWidth) / 2;
    const int top = 2;
    // The whole screen above the key bar: no text of the panel shows through.
    fill(0, 0, screen::GraphWidth - 1, KeyBarTop - 1, Black);
    for (std::size_t i = 0; i < HelpLines.size(); ++i) {
        text(left / CharWidth, top + static_cast<int>(i) * LineHeight, HelpLines[i],
             i == 0 ? Yellow : White);
    }
}

}  // namespace

// The tighter direction decides: 104 by 50 cells allow 416 / 104 = 4 across and 432 / 50 = 8 down,
// so 4. A world wider than 416 cells would give 0, hence the floor of 1. Both sizes must be above
// 0.
int fittingZoom(int width, int height) {
    return std::max(1, std::min(FieldAreaWidth / width, FieldAreaHeight / height));
}

// Counts whole cells only: zoom 5 gives 83 columns, with one pixel over. A zoom still unfitted is
// 0 and counts as 1, which avoids dividing by zero.
int columnsInView(const LabView& view) {
    return FieldAreaWidth / std::max(view.zoom, 1);
}

int rowsInView(const LabView& view) {
    return FieldAreaHeight / std::max(view.zoom, 1);
}

// With 200 columns at zoom 4, 104 are in view and the pan may run from 0 to 96. A world that fits
// has an upper bound of 0, so its pan goes back to 0. Call it after a change of zoom, pan or world
// size.
void clampPan(LabView& view, int width, int height) {
    view.panX = std::clamp(view.panX, 0, std::max(0, width - columnsInView(view)));
    view.panY = std::clamp(view.panY, 0, std::max(0, height - rowsInView(view)));
}

void zoomAbout(LabView& view, int width, int height, int notches, int x, int y) {
    // Taken before the zoom changes, since it must be the cell the user now sees under the pixel.
    auto anchor = cellAtPixel(view, width, height, x, y);
    if (!anchor) {
        x = FieldLeft + FieldAreaWidth / 2;
        y = FieldTop + FieldAreaHeight / 2;
        anchor = CellAt{view.panX + std::min(columnsInView(view), width) / 2,
                        view.panY + std::min(rowsInView(view), height) / 2};
    }
    // From zoom 4 and pan 0 in a world 200 wide, pixel 204 shows cell 50. One notch in makes the
    // zoom 5 and the pan 50 - 200 / 5 = 10, and the pixel still shows cell 50.
    view.zoom = std::clamp(view.zoom + notches, 1, MaxZoom);
    // A world larger than the view fills it from its top-left corner: the anchor
    // cell goes back under the pixel. A world that fits is centred, unpanned.
    view.panX = anchor->x - (x - FieldLeft) / view.zoom;
    view.panY = anchor->y - (y - FieldTop) / view.zoom;
    // Near the world's edge this wins over the anchor: the cell may slide from under the pixel,
    // but the view does not leave the world.
    clampPan(view, width, height);
}

std::optional<CellAt> cellAtPixel(const LabView& view, int width, int height, int px, int py) {
    const int columns = std::min(columnsInView(view), width - view.panX);
    const int rows = std::min(rowsInView(view), height - view.panY);
    const int left = FieldLeft + (FieldAreaWidth - columns * view.zoom) / 2;
    const int top = FieldTop + (FieldAreaHeight - rows * view.zoom) / 2;
    // Tested before the division, which rounds towards zero and would count pixels just left of
    // the field as its first column. At zoom 0 the field has no width, so every pixel is refused
    // here and nothing divides by zero.
    if (px < left || py < top || px >= left + columns * view.zoom || py >= top + rows * view.zoom) {
        return std::nullopt;
    }
    return CellAt{view.panX + (px - left) / view.zoom, view.panY + (py - top) / view.zoom};
}

std::uint8_t cellColour(Palette palette, char state) {
    // The PC's colours: a blue field, green goods, red bads, white and black
    // military units. High contrast: a black field, yellow goods and light blue
    // bads, each at least 3:1 against the field and against the other side.
    static constexpr std::array<std::uint8_t, 5> Pc{Blue, Green, Red, White, Black};
    static constexpr std::array<std::uint8_t, 5> Contrast{Black, Yellow, LightBlue, Yellow,
                                                          LightBlue};
    // The tables follow the order of the cell states from Empty on. A character below Empty wraps
    // to a huge index, so the one comparison catches both ends.
    const auto index = static_cast<std::size_t>(state - simulation::Empty);
    if (index >= Pc.size()) {
        return Magenta;  // never a cell state: shown so that it stands out
    }
    return palette == Palette::Pc ? Pc[index] : Contrast[index];
}

// The overlays come last because they cover the field and the panel, and they leave the key bar
// visible. Help wins when both are asked for. The front end is told once, after the whole picture
// is in place.
void drawLab(const LabState& state, const LabView& view) {
    drawField(state, view);
    drawPanel(state, view);
    drawKeyBar(view);
    if (view.helpShown) {
        drawHelp();
    } else if (view.ruleSetsShown) {
        drawRuleSets();
    }
    platform::frontEnd().graphicsDrawn();
}

}  // namespace morv::lab
