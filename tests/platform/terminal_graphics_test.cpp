// The terminal graphics protocols: which one a terminal gets, the scale and the
// changed cells, and images that decode back to the screen's pixels.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/front_ends/terminal/terminal_graphics.hpp"
#include "platform/pc/screen.hpp"

namespace morv::platform::terminal_graphics {
namespace {

// The option's words are matched exactly, so a capital letter or an empty string names no
// protocol. The loop then checks that protocolName and protocolNamed are inverses for these four
// protocols, which keeps a printed name usable as an option value.
TEST(ProtocolTest, NamesOfTheOption) {
    EXPECT_EQ(protocolNamed("sixel"), Protocol::Sixel);
    EXPECT_EQ(protocolNamed("kitty"), Protocol::Kitty);
    EXPECT_EQ(protocolNamed("iterm"), Protocol::Iterm);
    EXPECT_EQ(protocolNamed("symbols"), Protocol::Symbols);
    EXPECT_EQ(protocolNamed("Sixel"), std::nullopt);
    EXPECT_EQ(protocolNamed(""), std::nullopt);
    for (Protocol p : {Protocol::Sixel, Protocol::Kitty, Protocol::Iterm, Protocol::Symbols}) {
        EXPECT_EQ(protocolNamed(protocolName(p)), p);
    }
}

// A protocol means that the environment settles the choice, and nullopt means that the terminal
// itself must be asked. Symbols is a settled answer too: for the Linux console, a dumb terminal or
// an empty TERM there is no question to send.
TEST(ProtocolTest, FromTheEnvironmentOrAsk) {
    struct Case {
        const char* name;
        Environment environment;
        std::optional<Protocol> expected;
    };
    // The order of the rows' fields matters, since two strings and two flags of the same type
    // stand side by side. In the tmux row both flags are true and the result is nullopt, so the
    // last flag outweighs the kitty window of the one before it.
    const std::vector<Case> cases{
        {"kitty by TERM", {"xterm-kitty", "", "", false, false}, Protocol::Kitty},
        {"kitty by its window", {"xterm-256color", "", "", true, false}, Protocol::Kitty},
        {"iTerm2", {"xterm-256color", "iTerm.app", "", false, false}, Protocol::Iterm},
        {"iTerm2 over ssh", {"xterm-256color", "", "iTerm2", false, false}, Protocol::Iterm},
        {"WezTerm", {"xterm-256color", "WezTerm", "", false, false}, Protocol::Iterm},
        {"xterm is asked", {"xterm", "", "", false, false}, std::nullopt},
        {"VTE is asked", {"xterm-256color", "", "", false, false}, std::nullopt},
        {"foot is asked", {"foot", "", "", false, false}, std::nullopt},
        {"kitty inside tmux is asked", {"tmux-256color", "", "", true, true}, std::nullopt},
        {"screen is asked", {"screen", "", "", false, false}, std::nullopt},
        {"Linux console", {"linux", "", "", false, false}, Protocol::Symbols},
        {"dumb", {"dumb", "", "", false, false}, Protocol::Symbols},
        {"no TERM", {"", "", "", false, false}, Protocol::Symbols},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(protocolFromEnvironment(c.environment), c.expected) << c.name;
    }
}

TEST(RepliesTest, DeviceAttributesAndCellSize) {
    // The size answer gives the height before the width, so 6;20;10 means cells 10 wide and 20
    // high. In the attributes answer, the parameter 4 stands for sixel.
    Replies replies = parseReplies("\x1b[6;20;10t\x1b[?63;1;2;4;6;9;15;22c");
    EXPECT_TRUE(replies.attributes);
    EXPECT_TRUE(replies.sixel);
    EXPECT_EQ(replies.cellWidth, 10);
    EXPECT_EQ(replies.cellHeight, 20);
    EXPECT_EQ(replies.rest, "");

    // tmux and a plain xterm answer without sixel and without the cell size.
    replies = parseReplies("\x1b[?1;2c");
    EXPECT_TRUE(replies.attributes);
    EXPECT_FALSE(replies.sixel);
    EXPECT_EQ(replies.cellWidth, 0);
    // Here 64 contains the digit 4 but no parameter is 4 itself, so the parameters must be
    // compared as whole numbers and not searched as text.
    replies = parseReplies("\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c");
    EXPECT_FALSE(replies.sixel);

    // Keys typed meanwhile are kept, in order; an answer not yet complete waits.
    replies = parseReplies("a\x1b[A\x1b[?62;4cb\x1b[?6");
    // The finished answer is cut out from between the typed keys, while the arrow key's sequence
    // stays, though it also begins with ESC [. The tail ESC [ ? 6 stays in rest, so that the bytes
    // read next can complete it.
    EXPECT_TRUE(replies.attributes);
    EXPECT_TRUE(replies.sixel);
    EXPECT_EQ(replies.rest, "a\x1b[Ab\x1b[?6");
    // Without the final c the answer does not count yet, even though its 4 has already come.
    replies = parseReplies("\x1b[?62;4");
    EXPECT_FALSE(replies.attributes);
}

// The scale is the smaller of two whole quotients: columns times cell width by 640, and rows less
// two times cell height by 480. For 200 x 60 cells of 10 x 20 these are 2000 / 640 = 3 and 1160 /
// 480 = 2, so the scale is 2. A result of 0 means that the picture does not fit or that the cell
// size is unknown.
TEST(PixelScaleTest, WholeNumberThatFitsAboveTwoFreeRows) {
    struct Case {
        int columns, rows, cellWidth, cellHeight, expected;
    };
    const std::vector<Case> cases{
        {80, 24, 10, 20, 0},                          // 440 pixels of rows: too low
        {80, 26, 8, 20, 1},                           // 640 x 480 exactly
        {100, 40, 10, 20, 1},  {200, 60, 10, 20, 2},  // the height decides
        {250, 120, 10, 20, 3},                        // the width decides: 2500 / 640
        {100, 40, 0, 0, 0},                           // no cell size known
        {100, 2, 10, 500, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pixelScale(c.columns, c.rows, c.cellWidth, c.cellHeight), c.expected)
            << c.columns << " x " << c.rows << " of " << c.cellWidth << " x " << c.cellHeight;
    }
    // At scale 2 the picture is 1280 x 960, which fills 128 x 48 cells of 10 x 20 exactly.
    EXPECT_EQ(screenRegion(2, 10, 20), (CellRegion{0, 0, 128, 48}));
    // A cell that is partly covered counts as a whole one: 640 / 6 gives 107 columns and 480 / 13
    // gives 37 rows, both rounded up.
    EXPECT_EQ(screenRegion(1, 6, 13), (CellRegion{0, 0, 107, 37}));
}

// A screen is one palette index per pixel, row after row, and starts out wholly in colour 0.
std::vector<std::uint8_t> blankScreen() {
    return std::vector<std::uint8_t>(
        static_cast<std::size_t>(screen::GraphWidth) * screen::GraphHeight, 0);
}

// The position must lie on the screen, since the index is not checked. Pixel (5, 10) of a 640 wide
// screen is element 10 * 640 + 5 = 6405.
void set(std::vector<std::uint8_t>& screen, int x, int y, std::uint8_t colour) {
    screen[static_cast<std::size_t>(y) * screen::GraphWidth + static_cast<std::size_t>(x)] = colour;
}

// The result is the smallest rectangle of cells around the changes, as column, row, width and
// height. Equal screens give nullopt and not an empty rectangle, so a caller can tell that there
// is nothing to draw.
TEST(ChangedRegionTest, TheCellsThatShowTheChangedPixels) {
    const std::vector<std::uint8_t> before = blankScreen();
    std::vector<std::uint8_t> after = before;
    EXPECT_EQ(changedRegion(before, after, 2, 10, 20), std::nullopt);

    set(after, 5, 5, 2);
    EXPECT_EQ(changedRegion(before, after, 2, 10, 20), (CellRegion{1, 0, 1, 1}));
    // Pixel 4 at scale 2 is terminal pixels 8..9 (column 0); 5 is 10..11 (column 1).
    set(after, 4, 10, 2);
    // Rows work the same way: y 10 becomes terminal pixels 20..21, which is row 1. Together with
    // the earlier change in column 1, row 0, the rectangle grows to 2 x 2 cells.
    EXPECT_EQ(changedRegion(before, after, 2, 10, 20), (CellRegion{0, 0, 2, 2}));
    after = before;
    set(after, 639, 479, 15);
    set(after, 202, 100, 15);
    // Pixel (639, 479) lies in column 79, row 29, and (202, 100) in column 25, row 6. Both ends
    // count, so the size is 79 - 25 + 1 = 55 by 29 - 6 + 1 = 24.
    EXPECT_EQ(changedRegion(before, after, 1, 8, 16), (CellRegion{25, 6, 55, 24}));
}

TEST(RegionImageTest, CoversItsCellsFromTheScreenScaled) {
    std::vector<std::uint8_t> screen = blankScreen();
    set(screen, 5, 0, 2);
    set(screen, 5, 10, 4);
    // The last argument is the number that the image's height must be a multiple of. Column 1
    // begins at terminal pixel 10, which at scale 2 is screen pixel 5, so the image starts exactly
    // at the coloured pixels.
    const Image image = regionImage(screen, CellRegion{1, 0, 1, 1}, 2, 10, 20, 6);
    ASSERT_EQ(image.width, 10);
    ASSERT_EQ(image.height, 24);  // 20 rounded up to whole sixel bands
    const auto at = [&](int x, int y) {
        return image.pixels[static_cast<std::size_t>(y * image.width + x)];
    };
    EXPECT_EQ(at(0, 0), 2);
    EXPECT_EQ(at(1, 1), 2);
    EXPECT_EQ(at(2, 0), 0);
    // The rows added by the rounding show what the screen really has there: row 20 is screen row
    // 10. Filling them with black would wipe the top of the cells below.
    EXPECT_EQ(at(0, 20), 4);
    EXPECT_EQ(at(1, 21), 4);
    EXPECT_EQ(at(0, 22), 0);

    // Past the screen's edge the image is black.
    set(screen, 639, 479, 15);
    // The region starts at screen pixel (632, 464), so the last pixel (639, 479) lands at (7, 15)
    // in the image. Column 8 and row 16 are the first ones beyond the screen.
    const Image corner = regionImage(screen, CellRegion{79, 29, 2, 2}, 1, 8, 16, 1);
    ASSERT_EQ(corner.width, 16);
    ASSERT_EQ(corner.height, 32);
    EXPECT_EQ(corner.pixels[static_cast<std::size_t>(15 * 16 + 7)], 15);
    EXPECT_EQ(corner.pixels[static_cast<std::size_t>(15 * 16 + 8)], 0);
    EXPECT_EQ(corner.pixels[static_cast<std::size_t>(16 * 16 + 7)], 0);
}

// A height of 14 is two full sixel bands and two rows more, so a partly used last band is covered
// too. The formula mixes the colours within each row, and the 7 added on the diagonal breaks its
// regular pattern.
Image testImage() {
    Image image;
    image.width = 13;
    image.height = 14;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            image.pixels.push_back(
                static_cast<std::uint8_t>((x * 3 + y * 5 + (x == y ? 7 : 0)) % 16));
        }
    }
    return image;
}

// Reads a sixel image back: its palette of RGB percentages and its bands of six rows.
std::vector<screen::Rgb> decodeSixel(const std::string& data, int width, int height) {
    // The filler stands for a pixel that was not painted. Against a black of 0, 0, 0 its blue of 3
    // is outside the tolerance of 2, so a gap in the image shows up even there.
    std::vector<screen::Rgb> pixels(static_cast<std::size_t>(width * height), screen::Rgb{1, 2, 3});
    std::map<int, screen::Rgb> palette;
    std::size_t i = data.find('q');
    EXPECT_EQ(data.rfind("\x1bP", 0), 0u);
    EXPECT_NE(i, std::string::npos);
    int colour = 0;
    int x = 0;
    int band = 0;
    // Reads the decimal number at i and leaves i on the first character after it. Where no digit
    // stands it returns 0 and does not move.
    const auto number = [&]() {
        int value = 0;
        while (i < data.size() && data[i] >= '0' && data[i] <= '9') {
            value = value * 10 + (data[i++] - '0');
        }
        return value;
    };
    ++i;
    while (i < data.size()) {
        const char c = data[i];
        if (c == '"') {  // raster attributes
            ++i;
            // The four numbers are read just to get past them, as the caller gives the size. No
            // semicolon follows the last one, hence the test.
            for (int k = 0; k < 4; ++k) {
                number();
                if (data[i] == ';') {
                    ++i;
                }
            }
        } else if (c == '#') {
            ++i;
            colour = number();
            // A colour number alone selects that colour; with more numbers behind it, it defines
            // the colour as well. Type 2 means red, green and blue from 0 to 100.
            if (data[i] == ';') {
                ++i;
                const int type = number();
                ++i;
                const int r = number();
                ++i;
                const int g = number();
                ++i;
                const int b = number();
                EXPECT_EQ(type, 2);
                const auto level = [](int percent) {
                    // Adding 50 before the division rounds to the nearest level: 33 percent gives
                    // 8465 / 100 = 84.
                    return static_cast<std::uint8_t>((percent * 255 + 50) / 100);
                };
                palette[colour] = screen::Rgb{level(r), level(g), level(b)};
            }
        } else if (c == '$') {
            // Going back to the left edge within the same band lets the next colour be laid over
            // the last. Zero bits leave a pixel as it is, so the colours add up.
            x = 0;
            ++i;
        } else if (c == '-') {
            x = 0;
            ++band;
            ++i;
        } else if (c == '!' || (c >= '?' && c <= '~')) {
            int count = 1;
            if (c == '!') {
                ++i;
                count = number();
            }
            // The character's distance from '?' holds six pixels, the lowest bit at the top: '@'
            // sets the top row alone and '~' all six. After a repeat count, i already stands on
            // this character.
            const int bits = data[i++] - '?';
            for (int k = 0; k < count; ++k, ++x) {
                for (int bit = 0; bit < 6; ++bit) {
                    const int y = band * 6 + bit;
                    // The last band may reach below the image. With a height of 14, band 2 has
                    // rows 12..17, and its bits from 2 up are dropped.
                    if ((bits >> bit & 1) != 0 && x < width && y < height) {
                        pixels[static_cast<std::size_t>(y * width + x)] = palette[colour];
                    }
                }
            }
        } else if (c == '\x1b') {
            break;
        } else {
            ++i;
        }
    }
    EXPECT_EQ(data.substr(data.size() - 2), "\x1b\\");
    return pixels;
}

// The comparison is made on colours and not on colour numbers, because the encoder defines its own
// palette in the data.
TEST(EncodeSixelTest, DecodesBackToThePalettePixels) {
    const Image image = testImage();
    const std::string sixel = encodeSixel(image);
    const std::vector<screen::Rgb> pixels = decodeSixel(sixel, image.width, image.height);
    for (int i = 0; i < image.width * image.height; ++i) {
        const screen::Rgb& want = screen::Palette[image.pixels[static_cast<std::size_t>(i)]];
        const screen::Rgb& got = pixels[static_cast<std::size_t>(i)];
        // Sixel colours are whole percentages: within 2 of 255.
        EXPECT_NEAR(got.r, want.r, 2) << i;
        EXPECT_NEAR(got.g, want.g, 2) << i;
        EXPECT_NEAR(got.b, want.b, 2) << i;
    }
}

std::vector<std::uint8_t> fromBase64(const std::string& text) {
    std::vector<std::uint8_t> out;
    std::uint32_t group = 0;
    int bits = 0;
    for (char c : text) {
        int value = -1;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        if (c == '+')
            value = 62;
        if (c == '/')
            value = 63;
        // Padding, and whatever else is not in the alphabet, adds no bits.
        if (value < 0)
            continue;
        // Old bits are left in group; they move out at the top, and the cast below takes the low
        // eight. For "Zm8=" the values 25 and 38 make 1638, and 1638 >> 4 is 'f'. With 60 added,
        // two bits remain after 'o' and are dropped.
        group = (group << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(group >> bits));
        }
    }
    return out;
}

TEST(Base64Test, KnownValues) {
    const auto encode = [](std::string_view text) {
        return base64(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    };
    EXPECT_EQ(encode(""), "");
    EXPECT_EQ(encode("f"), "Zg==");
    EXPECT_EQ(encode("fo"), "Zm8=");
    EXPECT_EQ(encode("foo"), "Zm9v");
    EXPECT_EQ(encode("foobar"), "Zm9vYmFy");
    // Bytes from 128 up must be taken as unsigned. The 16 bits split into 63, 63 and 56, the last
    // one filled up with zeros, which gives "//4" and one sign of padding.
    EXPECT_EQ(encode("\xff\xfe"), "//4=");
}

// A failed ASSERT leaves this helper but not the test that called it. PNG loses nothing, so the
// colours must match exactly, unlike those of sixel.
void expectPngShows(const std::vector<std::uint8_t>& png, const Image& image) {
    png_image decoded{};
    // libpng wants the version set before the first call. The format is set between the two
    // reading calls, since the first fills the structure from the header and the second converts
    // to what is asked for.
    decoded.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_memory(&decoded, png.data(), png.size()), 0);
    decoded.format = PNG_FORMAT_RGB;
    // The size is checked before the pixels, because the loop below indexes the decoded rows by
    // the expected image's length.
    ASSERT_EQ(static_cast<int>(decoded.width), image.width);
    ASSERT_EQ(static_cast<int>(decoded.height), image.height);
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(decoded));
    ASSERT_NE(png_image_finish_read(&decoded, nullptr, rgb.data(), 0, nullptr), 0);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const screen::Rgb& want = screen::Palette[image.pixels[i]];
        EXPECT_EQ(rgb[3 * i], want.r) << i;
        EXPECT_EQ(rgb[3 * i + 1], want.g) << i;
        EXPECT_EQ(rgb[3 * i + 2], want.b) << i;
    }
}

TEST(EncodeKittyTest, ChunkedPngThatReplacesImageOne) {
    Image image;
    image.width = 300;
    image.height = 200;
    std::uint32_t noise = 12345;  // hardly compressible, so that it takes several chunks
    for (int i = 0; i < image.width * image.height; ++i) {
        // The multiplication wraps around in 32 bits, and the top four bits become a colour from 0
        // to 15.
        noise = noise * 1103515245u + 12345u;
        image.pixels.push_back(static_cast<std::uint8_t>(noise >> 28));
    }
    const std::string kitty = encodeKitty(image, CellRegion{3, 4, 30, 10});
    // The c and r keys carry the region's size in cells, 30 x 10; its position 3, 4 does not
    // appear. The fixed image and placement numbers make a new picture take the old one's place,
    // and m=1 says that more chunks follow.
    ASSERT_EQ(kitty.rfind("\x1b_Ga=T,f=100,i=1,p=1,q=2,C=1,c=30,r=10,m=1;", 0), 0u);
    std::string payload;
    std::size_t position = 0;
    int chunks = 0;
    while (position < kitty.size()) {
        // Each chunk must begin where the last one ended, so stray bytes between them fail here.
        ASSERT_EQ(kitty.compare(position, 3, "\x1b_G"), 0);
        const std::size_t semicolon = kitty.find(';', position);
        const std::size_t end = kitty.find("\x1b\\", semicolon);
        ASSERT_NE(end, std::string::npos);
        const std::string control = kitty.substr(position + 3, semicolon - position - 3);
        const std::string chunk = kitty.substr(semicolon + 1, end - semicolon - 1);
        EXPECT_LE(chunk.size(), 4096u);
        position = end + 2;
        // m=0 must stand in the last chunk and in no earlier one. The position has to be moved
        // past this chunk first, or the comparison with the end would be wrong.
        EXPECT_EQ(control.ends_with("m=0"), position == kitty.size()) << control;
        payload += chunk;
        ++chunks;
    }
    // With a single chunk the checks on size and continuation would prove little.
    EXPECT_GT(chunks, 1);
    expectPngShows(fromBase64(payload), image);
}

TEST(EncodeItermTest, InlinePngOfItsPixelSize) {
    const Image image = testImage();
    const std::string iterm = encodeIterm(image);
    const std::string prefix = "\x1b]1337;File=inline=1;size=";
    ASSERT_EQ(iterm.rfind(prefix, 0), 0u);
    EXPECT_NE(iterm.find(";width=13px;height=14px;preserveAspectRatio=0:"), std::string::npos);
    ASSERT_EQ(iterm.back(), '\a');
    // The header has no colon of its own, so the first one starts the base64 text. The length
    // leaves out the colon and what precedes it, as well as the closing BEL.
    const std::size_t colon = iterm.find(':');
    const std::vector<std::uint8_t> png =
        fromBase64(iterm.substr(colon + 1, iterm.size() - colon - 2));
    // The size in the header counts the bytes of the PNG itself, not the longer base64 text.
    EXPECT_EQ(iterm.substr(prefix.size(), iterm.find(';', prefix.size()) - prefix.size()),
              std::to_string(png.size()));
    expectPngShows(png, image);
}

}  // namespace
}  // namespace morv::platform::terminal_graphics
