#pragma once
// The model of the PC display that every front end shows: a 80 x 25 text screen
// and a 640 x 480 screen of 16 colours, one of them visible at a time.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morv::platform::screen {

constexpr int GraphWidth = 640;
constexpr int GraphHeight = 480;
constexpr int TextColumns = 80;
constexpr int TextRows = 25;

enum class DisplayMode { Text, Graphics };

struct Rgb {
    std::uint8_t r, g, b;
};

// The standard 16-colour palette of the PC.
extern const std::array<Rgb, 16> Palette;

inline DisplayMode displayMode = DisplayMode::Text;

// Colour numbers 0..15, row by row: pixel (x, y) is framebuffer[y * GraphWidth + x].
inline std::array<std::uint8_t, GraphWidth * GraphHeight> framebuffer{};

// What the graphics screen holds, for a front end that cannot show every pixel
// (a terminal's half blocks): the game's layout, whose field it shows cell for
// cell with its texts below, or a screen to be shown whole, scaled, with its
// texts where they stand (the lab's).
enum class GraphicsLayout { GameField, WholeScreen };
inline GraphicsLayout graphicsLayout = GraphicsLayout::GameField;

// A text that OutTextXY drew on the graphics screen and that nothing has drawn
// over since: what a front end without pixels shows as text.
struct GraphText {
    int x = 0;  // the top-left pixel
    int y = 0;
    int right = 0;  // the last pixel column and row it covers
    int bottom = 0;
    std::uint8_t colour = 15;
    std::string text;  // cp850
};

// The texts on the graphics screen, oldest first.
inline std::vector<GraphText> graphTexts;

// Drawing over the rectangle (corners included) takes the texts it touches away.
void forgetTextsIn(int left, int top, int right, int bottom);

// Characters of the text screen, row by row, in the PC's code page (cp850);
// blank is ' '. The cursor is where the next character goes.
inline std::array<std::uint8_t, TextColumns * TextRows> textCells{};
inline int cursorColumn = 0;
inline int cursorRow = 0;

// Puts text on the text screen as a PC console would: '\n' goes to the start of
// the next line, '\r' to the start of this one, '\b' one column left, and the
// screen scrolls up when the last line is passed.
void putText(std::string_view text);

// Blanks the text screen and puts the cursor top-left.
void clearText();

}  // namespace morv::platform::screen
