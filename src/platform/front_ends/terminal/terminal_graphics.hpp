#pragma once
// The graphics protocols of terminals that show pixels: which one a terminal
// speaks, where the screen goes at a whole-number scale, which cells a change
// touches, and the images in sixel, kitty or iTerm2 form. Free of any terminal.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morv::platform::terminal_graphics {

enum class Protocol { Symbols, Sixel, Kitty, Iterm };

// The protocol of a --terminal-graphics value: sixel, kitty, iterm or symbols.
std::optional<Protocol> protocolNamed(std::string_view name);
const char* protocolName(Protocol protocol);

// What the environment says about the terminal.
struct Environment {
    std::string term;          // TERM
    std::string termProgram;   // TERM_PROGRAM
    std::string lcTerminal;    // LC_TERMINAL
    bool kittyWindow = false;  // KITTY_WINDOW_ID is set
    bool multiplexer = false;  // TMUX or STY is set
};
Environment environmentNow();

// The protocol that the environment names for certain; nullopt when the
// terminal must be asked (a device-attributes query tells of sixel).
std::optional<Protocol> protocolFromEnvironment(const Environment& environment);

// The queries that ask the terminal: its cell size in pixels, then its device
// attributes. Every terminal answers the second, and answers in order.
constexpr std::string_view Queries = "\x1b[16t\x1b[c";

// What the program believes of a terminal: a cell size outside 1 to
// MaxCellPixels pixels is no answer, a window is taken as at most MaxColumns x
// MaxRows cells, and an image above MaxImagePixels pixels (of one byte each,
// before it is encoded) is not made: the screen is shown in half blocks.
constexpr int MaxCellPixels = 512;
constexpr int MaxColumns = 1000;
constexpr int MaxRows = 1000;
constexpr std::int64_t MaxImagePixels = 12 * 1024 * 1024;

// A cell size in pixels when it is within the limits, else 0 (unknown).
int plausibleCellSize(std::int64_t pixels);

// The answers found in what the terminal sent back.
struct Replies {
    bool attributes = false;  // the device-attributes answer has come (it comes last)
    bool sixel = false;       // it lists sixel graphics (attribute 4)
    int cellWidth = 0;        // from the cell-size answer, 0 when none came
    int cellHeight = 0;
    std::string rest;  // the bytes that answer nothing: keys typed meanwhile
};
Replies parseReplies(std::string_view bytes);

// The whole-number scale at which the 640 x 480 screen fits the terminal, two
// rows kept free below it (an image that reaches the last row scrolls the
// screen); 0 when it does not fit at all, when a cell size is out of its
// limits, or when the image would be above MaxImagePixels.
int pixelScale(int columns, int rows, int cellWidth, int cellHeight);

// A rectangle of character cells.
struct CellRegion {
    int column = 0;
    int row = 0;
    int columns = 0;
    int rows = 0;

    friend bool operator==(const CellRegion&, const CellRegion&) = default;
};

// The cells that show the screen at that scale.
CellRegion screenRegion(int scale, int cellWidth, int cellHeight);

// The cells whose pixels differ between two screens (640 x 480 colour numbers)
// at that scale; nullopt when none do.
std::optional<CellRegion> changedRegion(std::span<const std::uint8_t> before,
                                        std::span<const std::uint8_t> after, int scale,
                                        int cellWidth, int cellHeight);

// The picture that covers a region exactly, colour numbers row by row, with
// its height rounded up to a multiple of heightStep: pixels past the screen's
// edge are black.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};
Image regionImage(std::span<const std::uint8_t> screen, const CellRegion& region, int scale,
                  int cellWidth, int cellHeight, int heightStep);

// The image in each protocol, to be written with the cursor at the region's
// top-left cell. The kitty image replaces the one shown before it. Sixel comes from the
// sixel module (sixel_module.hpp): empty when it cannot be loaded.
std::string encodeSixel(const Image& image);
std::string encodeKitty(const Image& image, const CellRegion& region);
std::string encodeIterm(const Image& image);

// The kitty sequence that removes every image.
constexpr std::string_view KittyDeleteAll = "\x1b_Ga=d,q=2\x1b\\";

// A 4-bit palette PNG of the image in the PC's colours; empty when it fails.
std::vector<std::uint8_t> pngOf(const Image& image);
std::string base64(std::span<const std::uint8_t> bytes);

}  // namespace morv::platform::terminal_graphics
