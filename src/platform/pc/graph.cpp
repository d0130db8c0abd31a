/*
 * Draws pixels, images, polygons and text on the in-memory framebuffer, one byte a pixel, clipped
 * to the screen. A successful InitGraph loads the font and, through enterGraphicsMode, blanks the
 * picture and resets the drawing settings that later calls share. Failures of the mode calls wait
 * in lastResult until GraphResult fetches them. Drawing calls change the framebuffer first and
 * only then notify the front end.
 */
#include "platform/pc/graph.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc/font.hpp"
#include "platform/pc/frame.hpp"
#include "platform/pc/front_end.hpp"
#include "platform/pc/run_time.hpp"
#include "platform/pc/screen.hpp"

namespace morv::platform {

namespace {

constexpr std::uint8_t ColourMask = 0x0F;
constexpr std::size_t ImageHeaderBytes = 2 * sizeof(std::uint16_t);

struct DrawingSettings {
    std::uint8_t colour = 15;
    std::uint8_t background = 0;
    std::uint16_t fillPattern = SolidFill;
    std::uint8_t fillColour = 15;
};

DrawingSettings settings;
std::int16_t lastResult = grOk;
std::string lastFailure;
std::int16_t enteredMode = VGAHi;
bool initialised = false;
std::optional<PsfFont> textFont;

bool onScreen(int x, int y) {
    return x >= 0 && x < screen::GraphWidth && y >= 0 && y < screen::GraphHeight;
}

// Checks nothing: callers must have clipped x and y already.
std::uint8_t& pixelAt(int x, int y) {
    return screen::framebuffer[static_cast<std::size_t>(y) * screen::GraphWidth +
                               static_cast<std::size_t>(x)];
}

void plot(int x, int y, std::uint8_t colour) {
    if (onScreen(x, y)) {
        pixelAt(x, y) = colour;
    }
}

// Bresenham's line in whole numbers, both ends included and clipped pixel by pixel. From (0,0) to
// (3,1), dx is 3, dy is -1 and error starts at 2; the points plotted are (0,0), (1,0), (2,1) and
// (3,1).
void drawLine(int x0, int y0, int x1, int y1, std::uint8_t colour) {
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int stepX = x0 < x1 ? 1 : -1;
    const int stepY = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        plot(x0, y0, colour);
        if (x0 == x1 && y0 == y1) {
            return;
        }
        // Both tests use the error from before either step, so one round can move in x and y
        // together, which makes a diagonal.
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y0 += stepY;
        }
    }
}

// Where an edge crosses a scanline: the exact x as a fraction, denominator positive.
struct Crossing {
    std::int64_t numerator;
    std::int64_t denominator;
};

bool crossesLeftOf(const Crossing& a, const Crossing& b) {
    // Cross-multiplying compares the fractions exactly, and keeps the order only because both
    // denominators are positive. With 16-bit coordinates the products fit 64 bits.
    return a.numerator * b.denominator < b.numerator * a.denominator;
}

std::int64_t floorDivide(std::int64_t n, std::int64_t d) {
    // C++ division cuts towards zero, so a negative quotient with a remainder needs one less: -7 /
    // 2 gives -3, but the floor is -4.
    return n / d - ((n % d != 0 && n < 0) ? 1 : 0);
}

std::int64_t ceilDivide(std::int64_t n, std::int64_t d) {
    // The mirror case: 7 / 2 gives 3 and needs one more, while -7 / 2 is already right at -3.
    return n / d + ((n % d != 0 && n > 0) ? 1 : 0);
}

// Even-odd fill of the pixels whose centres lie inside the closed polygon; an
// edge counts on the scanlines from its upper end up to, not including, its lower
// end, so that a vertex shared by two edges is counted once.
void fillInterior(std::uint16_t count, const PointType* points, std::uint8_t colour) {
    int top = points[0].y;
    int bottom = points[0].y;
    for (std::uint16_t i = 1; i < count; ++i) {
        top = std::min<int>(top, points[i].y);
        bottom = std::max<int>(bottom, points[i].y);
    }
    top = std::max(top, 0);
    bottom = std::min(bottom, screen::GraphHeight - 1);
    std::vector<Crossing> crossings;
    for (int y = top; y <= bottom; ++y) {
        crossings.clear();
        for (std::uint16_t i = 0; i < count; ++i) {
            PointType a = points[i];
            PointType b = points[(i + 1) % count];
            if (a.y == b.y) {
                continue;
            }
            if (a.y > b.y) {
                // With the upper end first, rise is positive, as crossesLeftOf and the rounding
                // need.
                std::swap(a, b);
            }
            if (y < a.y || y >= b.y) {
                continue;
            }
            const std::int64_t rise = b.y - a.y;
            // The crossing is a.x + (y - a.y) * (b.x - a.x) / rise, kept as a fraction over rise
            // so that nothing is rounded yet. The edge from (0,0) to (3,2) gives 3/2 at y = 1.
            crossings.push_back(
                {std::int64_t{a.x} * rise + std::int64_t{y - a.y} * (b.x - a.x), rise});
        }
        std::sort(crossings.begin(), crossings.end(), crossesLeftOf);
        // In sorted order the crossings alternate between entering and leaving the polygon, so
        // each pair bounds one inside span.
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            // Rounding inwards, up on the left and down on the right, keeps to pixels within the
            // span: crossings 3/2 and 9/2 fill x = 2 to 4. A span holding no whole x gives left >
            // right and fills nothing.
            const std::int64_t left = std::max<std::int64_t>(
                ceilDivide(crossings[i].numerator, crossings[i].denominator), 0);
            const std::int64_t right = std::min<std::int64_t>(
                floorDivide(crossings[i + 1].numerator, crossings[i + 1].denominator),
                screen::GraphWidth - 1);
            for (std::int64_t x = left; x <= right; ++x) {
                pixelAt(static_cast<int>(x), y) = colour;
            }
        }
    }
}

void resetSettings() {
    settings = DrawingSettings{};
}

// Also run when graphics mode is already on. The front end is told last, once the blank picture,
// the settings and the mode are in place.
void enterGraphicsMode() {
    screen::framebuffer.fill(0);
    screen::graphTexts.clear();
    resetSettings();
    screen::displayMode = screen::DisplayMode::Graphics;
    frontEnd().displayModeChanged();
}

}  // namespace

void DetectGraph(std::int16_t& driver, std::int16_t& mode) {
    driver = VGA;
    mode = VGAHi;
}

// driver and mode are checked after detection has filled them in. A failure at either return
// leaves the font, the entered mode and the picture as they were.
void InitGraph(std::int16_t& driver, std::int16_t& mode, std::string_view /*path*/) {
    if (driver == Detect) {
        DetectGraph(driver, mode);
    }
    if (driver != VGA || mode != VGAHi) {
        lastResult = grInvalidMode;
        return;
    }
    const std::string fontPath = fontDirectory() + "/" + GraphicsFontFile;
    // Cleared so that an error left by an earlier call is not reported as the reason; if it is
    // still 0 after a failed read, the message says the file is not a PC console font.
    errno = 0;
    std::optional<PsfFont> font = readPsfFont(fontPath);
    if (!font) {
        const int error = errno;
        lastFailure = "cannot read the font '" + fontPath +
                      "': " + (error != 0 ? std::strerror(error) : "not a PC console font");
        lastResult = grFileNotFound;
        return;
    }
    textFont = std::move(font);
    initialised = true;
    enteredMode = mode;
    lastResult = grOk;
    enterGraphicsMode();
}

std::string GraphErrorMsg(std::int16_t result) {
    switch (result) {
        case grOk:
            return "no error";
        case grNoInitGraph:
            return "graphics not initialised";
        case grFileNotFound:
            return lastFailure.empty() ? "font file not found" : lastFailure;
        case grInvalidMode:
            return "invalid graphics mode";
        default:
            return "graphics error " + std::to_string(result);
    }
}

// Fetching the result resets it to grOk, so a caller must keep the value to test it and then word
// it with GraphErrorMsg.
std::int16_t GraphResult() {
    const std::int16_t result = lastResult;
    lastResult = grOk;
    return result;
}

void PutPixel(std::int16_t x, std::int16_t y, std::uint16_t colour) {
    plot(x, y, static_cast<std::uint8_t>(colour & ColourMask));
    screen::forgetTextsIn(x, y, x, y);
    frontEnd().graphicsDrawn();
}

// The corners may come in either order, and both belong to the image, hence the + 1. A 320 x 200
// image takes 4 + 64000 = 64004 bytes; 256 x 256 would take 65540, more than 16 bits can hold, and
// gives 0.
std::uint16_t ImageSize(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    const std::size_t width = static_cast<std::size_t>(std::abs(x2 - x1)) + 1;
    const std::size_t height = static_cast<std::size_t>(std::abs(y2 - y1)) + 1;
    const std::size_t bytes = ImageHeaderBytes + width * height;
    return bytes > 0xFFFF ? 0 : static_cast<std::uint16_t>(bytes);
}

void GetImage(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, void* buffer) {
    if (ImageSize(x1, y1, x2, y2) == 0) {
        return;
    }
    const int left = std::min(x1, x2);
    const int top = std::min(y1, y2);
    const std::uint16_t header[2] = {static_cast<std::uint16_t>(std::abs(x2 - x1)),
                                     static_cast<std::uint16_t>(std::abs(y2 - y1))};
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    std::memcpy(bytes, header, sizeof header);
    bytes += sizeof header;
    for (int y = top; y <= top + header[1]; ++y) {
        for (int x = left; x <= left + header[0]; ++x) {
            *bytes++ = onScreen(x, y) ? pixelAt(x, y) : 0;
        }
    }
}

void PutImage(std::int16_t x, std::int16_t y, const void* buffer, std::uint16_t operation) {
    std::uint16_t header[2];
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    std::memcpy(header, bytes, sizeof header);
    bytes += sizeof header;
    for (int row = 0; row <= header[1]; ++row) {
        for (int column = 0; column <= header[0]; ++column) {
            // Read before the clipping test, so that skipped pixels still advance through the
            // image and the rest keep their places.
            const std::uint8_t source = *bytes++ & ColourMask;
            const int px = x + column;
            const int py = y + row;
            if (!onScreen(px, py)) {
                continue;
            }
            std::uint8_t& target = pixelAt(px, py);
            switch (operation) {
                case XorPut:
                    target = (target ^ source) & ColourMask;
                    break;
                case OrPut:
                    target = (target | source) & ColourMask;
                    break;
                case AndPut:
                    target = target & source;
                    break;
                case NotPut:
                    // ~ works on an int and sets the high bits, which the mask removes: 5 becomes
                    // 10.
                    target = ~source & ColourMask;
                    break;
                default:
                    target = source;
                    break;
            }
        }
    }
    screen::forgetTextsIn(x, y, x + header[0], y + header[1]);
    frontEnd().graphicsDrawn();
}

void SetBkColor(std::uint16_t colour) {
    settings.background = static_cast<std::uint8_t>(colour & ColourMask);
}

void SetColor(std::uint16_t colour) {
    settings.colour = static_cast<std::uint8_t>(colour & ColourMask);
}

void SetFillStyle(std::uint16_t pattern, std::uint16_t colour) {
    settings.fillPattern = pattern;
    settings.fillColour = static_cast<std::uint8_t>(colour & ColourMask);
}

void FillPoly(std::uint16_t count, const PointType* points) {
    if (count == 0 || points == nullptr) {
        return;
    }
    const std::uint8_t fill =
        settings.fillPattern == EmptyFill ? settings.background : settings.fillColour;
    // The outline is drawn after the fill, so that the pixels on the edges end up in the drawing
    // colour.
    fillInterior(count, points, fill);
    for (std::uint16_t i = 0; i < count; ++i) {
        const PointType& from = points[i];
        const PointType& to = points[(i + 1) % count];
        drawLine(from.x, from.y, to.x, to.y, settings.colour);
    }
    const auto [left, right] = std::minmax_element(
        points, points + count, [](const PointType& a, const PointType& b) { return a.x < b.x; });
    const auto [top, bottom] = std::minmax_element(
        points, points + count, [](const PointType& a, const PointType& b) { return a.y < b.y; });
    screen::forgetTextsIn(left->x, top->y, right->x, bottom->y);
    frontEnd().graphicsDrawn();
}

void OutTextXY(std::int16_t x, std::int16_t y, std::string_view text) {
    if (!textFont) {
        return;
    }
    const PsfFont& font = *textFont;
    int left = x;
    for (char character : text) {
        // Only the right edge ends the text: glyphs left of the screen are clipped by plot, while
        // later ones may still be visible.
        if (left >= screen::GraphWidth) {
            break;
        }
        // char may be signed, and codes from 128 up must not become negative glyph numbers.
        const int glyph = static_cast<std::uint8_t>(character);
        for (int row = 0; row < font.height; ++row) {
            for (int column = 0; column < font.width; ++column) {
                if (font.pixelSet(glyph, column, row)) {
                    plot(left + column, y + row, settings.colour);
                }
            }
        }
        left += font.width;
    }
    if (!text.empty()) {
        screen::forgetTextsIn(x, y, left - 1, y + font.height - 1);
        // Added after the call above, so that call cannot meet the new record within its own
        // rectangle.
        screen::graphTexts.push_back(screen::GraphText{x, y, left - 1, y + font.height - 1,
                                                       settings.colour, std::string(text)});
    }
    frontEnd().graphicsDrawn();
}

void RestoreCrtMode() {
    if (screen::displayMode == screen::DisplayMode::Graphics) {
        // Told before the mode changes, so recorders still find DisplayMode::Graphics and the
        // picture.
        observers::leavingGraphics();
    }
    screen::displayMode = screen::DisplayMode::Text;
    screen::clearText();
    frontEnd().displayModeChanged();
}

std::int16_t GetGraphMode() {
    return enteredMode;
}

// Needs an earlier successful InitGraph, whose font stays loaded; blanks the picture and resets
// the colours even when the mode was already on.
void SetGraphMode(std::int16_t mode) {
    if (!initialised) {
        lastResult = grNoInitGraph;
        return;
    }
    if (mode != VGAHi) {
        lastResult = grInvalidMode;
        return;
    }
    enteredMode = mode;
    enterGraphicsMode();
}

}  // namespace morv::platform
