/*
 * Finds out which way of drawing images a terminal offers and turns the 16-colour graphics screen
 * into the bytes for it. The environment gives a first guess, and parsing the terminal's answers
 * gives sixel support and the cell size. From the cell size comes a whole-number scale, then a
 * rectangle of cells, then an image of palette indices, which an encoder turns into sixel, kitty
 * or iTerm2 output. The functions keep no state between calls, so the same scale and cell size
 * must go into each step, or the region and the pixels cut from it no longer match.
 */
#include "platform/front_ends/terminal/terminal_graphics.hpp"

#include <png.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>

#include "platform/front_ends/terminal/sixel_module.hpp"
#include "platform/pc/screen.hpp"

namespace morv::platform::terminal_graphics {

namespace {

// An unset variable and an empty one both come back as an empty string, so callers can't tell them
// apart.
std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The mask keeps the result within 0 to 15, so it can index the 16-entry palette whatever the
// upper bits hold. The coordinates are not checked: the span must hold a full screen, row after
// row.
std::uint8_t pixelAt(std::span<const std::uint8_t> screen, int x, int y) {
    return screen[static_cast<std::size_t>(y) * screen::GraphWidth + static_cast<std::size_t>(x)] &
           0x0F;
}

// A decimal number of an answer; -1 when it is none or too large for 64 bits.
std::int64_t boundedNumber(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The whole text must be used up, so "12a" gives -1. A negative number parses as itself and is
    // left for plausibleCellSize to turn down.
    return text.empty() || error != std::errc{} || stop != end ? -1 : value;
}

// One control sequence "ESC [ parameters final" from position; the position
// after it, or npos when it is not complete.
struct Csi {
    std::string parameters;
    char final = 0;
    // The field to test first: when it stays npos, parameters may still hold the bytes read before
    // the sequence broke off.
    std::size_t end = std::string_view::npos;
};
Csi readCsi(std::string_view bytes, std::size_t position) {
    Csi csi;
    // Starts behind the two bytes ESC and "[", which the caller has already checked.
    for (std::size_t i = position + 2; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte >= 0x40 && byte <= 0x7E) {
            csi.final = static_cast<char>(byte);
            csi.end = i + 1;
            return csi;
        }
        if (byte < 0x20 || byte > 0x3F) {
            return csi;  // not a control sequence's parameter or intermediate byte
        }
        csi.parameters.push_back(static_cast<char>(byte));
    }
    return csi;
}

// Empty parts are kept and there is at least one part even for empty text, which parseReplies
// relies on when it steps past the first element.
std::vector<std::string> split(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(';', start);
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// libpng hands over its output piece by piece; the I/O pointer set in encodePng is the vector to
// append to.
void pngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
// There is nothing to flush in memory, but a null function would make libpng fall back on its own,
// which takes the I/O pointer for a FILE.
void pngFlush(png_structp) {}
// libpng requires that an error handler does not return; the jump lands at the setjmp in
// encodePng.
void pngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
// Silent, because libpng's default handler prints to standard error, which may be the very
// terminal being drawn on.
void pngWarning(png_structp, png_const_charp) {}

// Kept free of C++ objects with destructors: a libpng error leaves through longjmp.
bool encodePng(const Image& image, const std::uint8_t* packedRows, std::size_t rowBytes,
               std::vector<std::uint8_t>* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // A later libpng error comes back here as a second return of setjmp. Both pointers are set
    // before it and left alone until the end, so their values are still defined after the jump.
    // Bytes already written stay in out, and pngOf drops them.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, out, pngWrite, pngFlush);
    // A bit depth of 4 means two pixels in each byte, which is the layout pngOf packs and the
    // reason rowBytes is half the width, rounded up.
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 4, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i) {
        palette[i] = png_color{screen::Palette[static_cast<std::size_t>(i)].r,
                               screen::Palette[static_cast<std::size_t>(i)].g,
                               screen::Palette[static_cast<std::size_t>(i)].b};
    }
    png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        png_write_row(png, packedRows + static_cast<std::size_t>(y) * rowBytes);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// A multiple of 4, so that each chunk but the last ends on a whole base64 group.
constexpr std::size_t KittyChunk = 4096;

}  // namespace

Environment environmentNow() {
    Environment environment;
    environment.term = variable("TERM");
    environment.termProgram = variable("TERM_PROGRAM");
    environment.lcTerminal = variable("LC_TERMINAL");
    // For these variables only their presence counts; an empty value is enough.
    environment.kittyWindow = std::getenv("KITTY_WINDOW_ID") != nullptr;
    environment.multiplexer = std::getenv("TMUX") != nullptr || std::getenv("STY") != nullptr;
    return environment;
}

// No value means the environment does not settle it. The order matters: programs inside a
// multiplexer can inherit the outer terminal's variables, so with both TMUX and KITTY_WINDOW_ID
// set the answer must be left open and not be Kitty.
std::optional<Protocol> protocolFromEnvironment(const Environment& environment) {
    const std::string& term = environment.term;
    if (term.empty() || term == "dumb" || term == "linux") {
        return Protocol::Symbols;
    }
    // A multiplexer passes none of the others' images on; it may do sixel, and says so.
    if (environment.multiplexer || term.starts_with("screen") || term.starts_with("tmux")) {
        return std::nullopt;
    }
    if (environment.kittyWindow || term == "xterm-kitty") {
        return Protocol::Kitty;
    }
    if (environment.termProgram == "iTerm.app" || environment.lcTerminal == "iTerm2" ||
        environment.termProgram == "WezTerm") {
        return Protocol::Iterm;
    }
    return std::nullopt;
}

// Zero stands for unknown or out of range, which includes the -1 of boundedNumber. The range is
// checked in 64 bits before the cast, so a huge number can't wrap into a plausible one.
int plausibleCellSize(std::int64_t pixels) {
    return pixels >= 1 && pixels <= MaxCellPixels ? static_cast<int>(pixels) : 0;
}

// Takes the two known answers out of the input and leaves other bytes, such as typed keys, in rest
// in their order. For ESC "[?62;4cq" it sets attributes and sixel, and rest is "q". Nothing is
// carried over to another call, so an answer cut off at the end lands in rest.
Replies parseReplies(std::string_view bytes) {
    Replies replies;
    std::size_t position = 0;
    while (position < bytes.size()) {
        if (bytes[position] == '\x1b' && position + 1 < bytes.size() &&
            bytes[position + 1] == '[') {
            const Csi csi = readCsi(bytes, position);
            if (csi.end != std::string_view::npos) {
                if (csi.final == 'c' && csi.parameters.starts_with('?')) {
                    replies.attributes = true;
                    const auto attributes = split(std::string_view(csi.parameters).substr(1));
                    // The first number is the terminal's class, the others what it can do.
                    replies.sixel = std::find(attributes.begin() + 1, attributes.end(), "4") !=
                                    attributes.end();
                    position = csi.end;
                    continue;
                }
                if (csi.final == 't') {
                    const auto numbers = split(csi.parameters);
                    // The height comes before the width: "6;16;8" means cells 16 pixels high and 8
                    // wide.
                    if (numbers.size() == 3 && numbers[0] == "6") {
                        replies.cellHeight = plausibleCellSize(boundedNumber(numbers[1]));
                        replies.cellWidth = plausibleCellSize(boundedNumber(numbers[2]));
                        position = csi.end;
                        continue;
                    }
                }
            }
        }
        // Only one byte moves on, but the bytes after an unrecognised ESC follow in the next
        // rounds, so an arrow key's ESC "[A" reaches rest whole.
        replies.rest.push_back(bytes[position]);
        ++position;
    }
    return replies;
}

// Gives the largest whole factor at which the screen fits the terminal, or 0 when there is none.
// Two rows are kept out of the height, so fewer than three rows leave no space for an image.
int pixelScale(int columns, int rows, int cellWidth, int cellHeight) {
    if (plausibleCellSize(cellWidth) == 0 || plausibleCellSize(cellHeight) == 0 || rows < 3 ||
        columns < 1) {
        return 0;
    }
    // In 64 bits: each factor is bounded, so no product can overflow.
    const std::int64_t width = std::min<std::int64_t>(columns, MaxColumns) * cellWidth;
    const std::int64_t height = (std::min<std::int64_t>(rows, MaxRows) - 2) * cellHeight;
    const std::int64_t scale = std::min(width / screen::GraphWidth, height / screen::GraphHeight);
    if (scale <= 0) {
        return 0;
    }
    // The image covers whole cells, as screenRegion gives them.
    const std::int64_t imageWidth =
        (screen::GraphWidth * scale + cellWidth - 1) / cellWidth * cellWidth;
    // The height is rounded up to whole cells and then to a multiple of 6, the height of a sixel
    // band: 400 pixels in 16-pixel cells stay 400, then become 402. The limit below is thus
    // checked against the tallest image.
    const std::int64_t imageHeight =
        ((screen::GraphHeight * scale + cellHeight - 1) / cellHeight * cellHeight + 5) / 6 * 6;
    if (imageWidth * imageHeight > MaxImagePixels) {
        return 0;
    }
    return static_cast<int>(scale);
}

// Rounds up, so a cell that the image covers only in part still belongs to the region. Scale and
// cell sizes must be above zero.
CellRegion screenRegion(int scale, int cellWidth, int cellHeight) {
    return CellRegion{0, 0, (screen::GraphWidth * scale + cellWidth - 1) / cellWidth,
                      (screen::GraphHeight * scale + cellHeight - 1) / cellHeight};
}

// Gives the smallest rectangle of cells that holds all changed pixels, or no value when the
// screens are equal. Two far corners changing therefore give almost the whole screen.
std::optional<CellRegion> changedRegion(std::span<const std::uint8_t> before,
                                        std::span<const std::uint8_t> after, int scale,
                                        int cellWidth, int cellHeight) {
    // The limits start inside out, so the first difference sets all four, and a right of -1
    // afterwards means there was none.
    int left = screen::GraphWidth;
    int right = -1;
    int top = screen::GraphHeight;
    int bottom = -1;
    for (int y = 0; y < screen::GraphHeight; ++y) {
        for (int x = 0; x < screen::GraphWidth; ++x) {
            if (pixelAt(before, x, y) != pixelAt(after, x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        return std::nullopt;
    }
    const int firstColumn = left * scale / cellWidth;
    // The last image pixel of the changed area decides, not its first. At scale 3 with cells 8
    // wide, screen pixel 5 covers image pixels 15 to 17, so columns 1 and 2 are both needed.
    const int lastColumn = ((right + 1) * scale - 1) / cellWidth;
    const int firstRow = top * scale / cellHeight;
    const int lastRow = ((bottom + 1) * scale - 1) / cellHeight;
    return CellRegion{firstColumn, firstRow, lastColumn - firstColumn + 1, lastRow - firstRow + 1};
}

// Each image pixel is traced back to the screen pixel it shows by dividing by the scale, so screen
// pixels become squares without blending.
Image regionImage(std::span<const std::uint8_t> screen, const CellRegion& region, int scale,
                  int cellWidth, int cellHeight, int heightStep) {
    Image image;
    image.width = region.columns * cellWidth;
    image.height = region.rows * cellHeight;
    if (heightStep > 1) {
        // With a step of 6, a height of 16 becomes 18. The extra rows go on with the screen below
        // the region, so drawing them over the next cells shows what belongs there.
        image.height = (image.height + heightStep - 1) / heightStep * heightStep;
    }
    // Index 0 fills whatever lies beyond the right and bottom edges of the screen, where the loops
    // below stop early.
    image.pixels.assign(
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0);
    const int originX = region.column * cellWidth;
    const int originY = region.row * cellHeight;
    for (int y = 0; y < image.height; ++y) {
        const int screenY = (originY + y) / scale;
        if (screenY >= screen::GraphHeight) {
            break;
        }
        for (int x = 0; x < image.width; ++x) {
            const int screenX = (originX + x) / scale;
            if (screenX >= screen::GraphWidth) {
                break;
            }
            image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                         static_cast<std::size_t>(x)] = pixelAt(screen, screenX, screenY);
        }
    }
    return image;
}

// An empty string means that no sixel encoder is available or the image has no area; the reason in
// whyNot is not passed on.
std::string encodeSixel(const Image& image) {
    std::string out;
    std::string whyNot;
    const EncodeSixel encode = sixelEncoder(whyNot);
    if (encode == nullptr || image.width <= 0 || image.height <= 0) {
        return out;
    }
    // The encoder gets the colours as a flat run of red, green and blue bytes, three per index.
    std::array<std::uint8_t, 16 * 3> palette{};
    for (std::size_t i = 0; i < 16; ++i) {
        palette[3 * i] = screen::Palette[i].r;
        palette[3 * i + 1] = screen::Palette[i].g;
        palette[3 * i + 2] = screen::Palette[i].b;
    }
    encode(image.width, image.height, image.pixels.data(), palette.data(), out);
    return out;
}

std::vector<std::uint8_t> pngOf(const Image& image) {
    std::vector<std::uint8_t> out;
    if (image.width <= 0 || image.height <= 0) {
        return out;
    }
    // Rounded up so that an odd width keeps its last pixel: three pixels take two bytes.
    const std::size_t rowBytes = (static_cast<std::size_t>(image.width) + 1) / 2;
    std::vector<std::uint8_t> packed(rowBytes * static_cast<std::size_t>(image.height), 0);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t colour =
                image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                             static_cast<std::size_t>(x)] &
                0x0F;
            // The left pixel goes into the upper half of the byte. Pixels 3, 10 and 5 become 0x3A
            // and 0x50.
            packed[static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x / 2)] |=
                static_cast<std::uint8_t>(x % 2 == 0 ? colour << 4 : colour);
        }
    }
    if (!encodePng(image, packed.data(), rowBytes, &out)) {
        // A failed encoding may have left the start of a PNG behind; callers take an empty result
        // as the failure.
        out.clear();
    }
    return out;
}

std::string base64(std::span<const std::uint8_t> bytes) {
    static constexpr char Alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        // Missing bytes at the end count as zero bits, and "=" replaces the characters that would
        // hold nothing else. The single byte 0x4D gives "TQ==".
        const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) |
                                    (left > 1 ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                    (left > 2 ? std::uint32_t{bytes[i + 2]} : 0);
        out += Alphabet[(group >> 18) & 0x3F];
        out += Alphabet[(group >> 12) & 0x3F];
        out += left > 1 ? Alphabet[(group >> 6) & 0x3F] : '=';
        out += left > 2 ? Alphabet[group & 0x3F] : '=';
    }
    return out;
}

// Only the region's size is sent, not its position, so the caller must put the cursor at the top
// left cell first. As each image replaces the one before, a part of the screen would take the
// place of the whole picture.
std::string encodeKitty(const Image& image, const CellRegion& region) {
    const std::string payload = base64(pngOf(image));
    if (payload.empty()) {
        return {};
    }
    std::string out;
    for (std::size_t offset = 0; offset < payload.size(); offset += KittyChunk) {
        // With >= a payload of exactly 4096 characters is one final chunk with no empty one after
        // it. A payload of 10000 goes out as 4096, 4096 and 1808, and only the first carries the
        // image's settings.
        const bool last = offset + KittyChunk >= payload.size();
        out += "\x1b_G";
        if (offset == 0) {
            // One image, id 1, replaced each time; the cursor stays where it is.
            out += "a=T,f=100,i=1,p=1,q=2,C=1,c=" + std::to_string(region.columns) +
                   ",r=" + std::to_string(region.rows) + ",";
        }
        out += last ? "m=0;" : "m=1;";
        out += std::string_view(payload).substr(offset, KittyChunk);
        out += "\x1b\\";
    }
    return out;
}

std::string encodeIterm(const Image& image) {
    const std::vector<std::uint8_t> png = pngOf(image);
    if (png.empty()) {
        return {};
    }
    // The size is that of the PNG itself, not of its longer base64 text. Width and height are
    // given in pixels with the aspect ratio released, so the image takes exactly the area it was
    // cut for.
    return "\x1b]1337;File=inline=1;size=" + std::to_string(png.size()) +
           ";width=" + std::to_string(image.width) + "px;height=" + std::to_string(image.height) +
           "px;preserveAspectRatio=0:" + base64(png) + "\a";
}

}  // namespace morv::platform::terminal_graphics
