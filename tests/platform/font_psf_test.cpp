// Reading PSF console fonts.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "graph_support.hpp"
#include "platform/pc/font.hpp"
#include "support/case_names.hpp"

namespace morv::platform {
namespace {

using graph_testing::ScratchDirectory;
using Bytes = std::vector<std::uint8_t>;

// The real fonts are read from the system's own directory, so the tests that use them fail where
// these files are not installed.
const std::string ConsoleFonts = "/usr/share/consolefonts/";

struct RealFont {
    const char* file;
    int height;
};

void PrintTo(const RealFont& c, std::ostream* out) {
    *out << c.file;
}

class RealFontTest : public ::testing::TestWithParam<RealFont> {};

// Asks for each pixel through pixelSet, so the order of bits is tested along with the data.
bool rowAllSet(const PsfFont& font, int glyph, int y) {
    for (int x = 0; x < font.width; ++x) {
        if (!font.pixelSet(glyph, x, y)) {
            return false;
        }
    }
    return true;
}

bool rowClear(const PsfFont& font, int glyph, int y) {
    for (int x = 0; x < font.width; ++x) {
        if (font.pixelSet(glyph, x, y)) {
            return false;
        }
    }
    return true;
}

// Whether some row of the glyph has its rightmost pixel set and its leftmost clear.
bool reachesRightOnly(const PsfFont& font, int glyph) {
    for (int y = 0; y < font.height; ++y) {
        if (font.pixelSet(glyph, font.width - 1, y) && !font.pixelSet(glyph, 0, y)) {
            return true;
        }
    }
    return false;
}

// Checks a real font by glyphs whose shape is known from the code page, which shows a wrong
// offset, row order or bit order without a stored picture.
TEST_P(RealFontTest, ReadsTheConsoleFontOfThePcCodePage) {
    const auto font = readPsfFont(ConsoleFonts + GetParam().file);
    // Has to stop the test here, as every line below looks into the font.
    ASSERT_TRUE(font.has_value());
    const int height = GetParam().height;
    EXPECT_EQ(font->glyphCount, 256);
    EXPECT_EQ(font->width, 8);
    EXPECT_EQ(font->height, height);
    EXPECT_EQ(font->bytesPerRow, 1);
    // One byte a row makes 256 x 8 = 2048 bytes for the small font and 256 x 16 = 4096 for the
    // tall one.
    EXPECT_EQ(font->glyphs.size(), 256u * static_cast<unsigned>(height));

    constexpr int Space = 0x20, FullBlock = 0xDB, LowerHalf = 0xDC;
    constexpr int TeeRight = 0xC3, TeeLeft = 0xB4;  // box drawing: |- and -|
    for (int y = 0; y < height; ++y) {
        EXPECT_TRUE(rowClear(*font, Space, y)) << "row " << y;
        EXPECT_TRUE(rowAllSet(*font, FullBlock, y)) << "row " << y;
    }
    // Rows run top to bottom, pixels left to right.
    EXPECT_TRUE(rowClear(*font, LowerHalf, 0));
    EXPECT_TRUE(rowAllSet(*font, LowerHalf, height - 1));
    // The arm of one tee runs to the right edge with nothing in the leftmost column, and the other
    // does the opposite. Mirrored bits would swap the two results.
    EXPECT_TRUE(reachesRightOnly(*font, TeeRight));
    EXPECT_FALSE(reachesRightOnly(*font, TeeLeft));
}

INSTANTIATE_TEST_SUITE_P(Cp850, RealFontTest,
                         ::testing::Values(RealFont{"cp850-8x8.psf.gz", 8},
                                           RealFont{"cp850-8x16.psf.gz", 16}),
                         [](const auto& info) { return morv::testing::caseName(info.param.file); });

// PSF2 stores its numbers with the low byte first, so 10 becomes 0A 00 00 00.
void append32(Bytes& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// Builds the magic and seven numbers, 32 bytes in all. The final resize pads a longer header, but
// a size below 32 would cut fields off, so headers that claim such a size are made by
// psf2HeaderSized.
Bytes psf2Header(std::uint32_t headerSize, std::uint32_t glyphs, std::uint32_t bytesPerGlyph,
                 std::uint32_t height, std::uint32_t width) {
    Bytes bytes{0x72, 0xB5, 0x4A, 0x86};
    append32(bytes, 0);  // version
    append32(bytes, headerSize);
    append32(bytes, 0);  // flags: no Unicode table
    append32(bytes, glyphs);
    append32(bytes, bytesPerGlyph);
    append32(bytes, height);
    append32(bytes, width);
    bytes.resize(headerSize, 0xEE);  // whatever a longer header holds is skipped
    return bytes;
}

// A glyph drawn as rows of '#' and '.', packed as a PSF bitmap.
void appendGlyph(Bytes& bytes, std::initializer_list<std::string_view> rows) {
    for (std::string_view row : rows) {
        const std::size_t start = bytes.size();
        // Each row starts on a new byte, so its size is rounded up: 10 pixels take (10 + 7) / 8 =
        // 2 bytes.
        bytes.resize(start + (row.size() + 7) / 8, 0);
        for (std::size_t x = 0; x < row.size(); ++x) {
            if (row[x] == '#') {
                // The leftmost pixel is the highest bit. Pixel 9 lands in the second byte as 0x80
                // >> 1 = 0x40.
                bytes[start + x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
            }
        }
    }
}

// The reverse of appendGlyph, read through pixelSet, so a failed comparison shows the glyph as a
// picture.
std::string glyphPicture(const PsfFont& font, int glyph) {
    std::string rows;
    for (int y = 0; y < font.height; ++y) {
        for (int x = 0; x < font.width; ++x) {
            rows += font.pixelSet(glyph, x, y) ? '#' : '.';
        }
        rows += '\n';
    }
    return rows;
}

void writePlain(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Returns nothing because the ASSERT macros need a void function. A failure leaves only this
// helper, and the test that called it goes on.
void writeGzip(const std::string& path, const Bytes& bytes) {
    gzFile file = gzopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size())),
              static_cast<int>(bytes.size()));
    ASSERT_EQ(gzclose(file), Z_OK);
}

class PsfFixtureTest : public ::testing::Test {
  protected:
    ScratchDirectory directory;
};

TEST_F(PsfFixtureTest, WideGlyphsOfAPsf2FontPlainOrCompressed) {
    // Ten pixels wide: two bytes a row, the second only partly used.
    Bytes font = psf2Header(36, 2, 2 * 3, 3, 10);
    // The first glyph is blank, so reading the second one at a wrong offset shows up in the
    // picture. The header has 36 bytes, four more than its fields need, so the glyphs are found
    // only by honouring its stated size.
    appendGlyph(font, {"..........", "..........", ".........."});
    appendGlyph(font, {"#........#", ".#..##..#.", "#.#....#.#"});
    writePlain(directory.file("wide.psf"), font);
    writeGzip(directory.file("wide.psf.gz"), font);

    for (const char* name : {"wide.psf", "wide.psf.gz"}) {
        SCOPED_TRACE(name);
        const auto read = readPsfFont(directory.file(name));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->width, 10);
        EXPECT_EQ(read->height, 3);
        EXPECT_EQ(read->glyphCount, 2);
        EXPECT_EQ(read->bytesPerRow, 2);
        EXPECT_EQ(glyphPicture(*read, 1),
                  "#........#\n"
                  ".#..##..#.\n"
                  "#.#....#.#\n");
        EXPECT_FALSE(read->pixelSet(1, 10, 0)) << "padding bits are not pixels";
    }
}

TEST_F(PsfFixtureTest, Psf1With512Glyphs) {
    // A PSF1 header has four bytes: two of magic, the mode and the height.
    Bytes font{0x36, 0x04, 0x01, 2};  // 512-glyph mode, two rows a glyph
    font.resize(4 + 512 * 2, 0);
    // This is byte 4 + 1022 + 1 = 1027, the very last of 1028. 0x81 sets the highest and the
    // lowest bit.
    font[4 + 511 * 2 + 1] = 0x81;  // last row of the last glyph: both edge pixels
    writeGzip(directory.file("big.psf.gz"), font);

    const auto read = readPsfFont(directory.file("big.psf.gz"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->glyphCount, 512);
    EXPECT_EQ(read->height, 2);
    EXPECT_EQ(glyphPicture(*read, 511), "........\n#......#\n");
}

struct BrokenFont {
    const char* name;
    Bytes bytes;
};

void PrintTo(const BrokenFont& c, std::ostream* out) {
    *out << c.name;
}

// A well-formed 8 x 8 header that claims another header size.
Bytes psf2HeaderSized(std::uint32_t claimed) {
    Bytes bytes = psf2Header(32, 1, 8, 8, 8);
    for (int i = 0; i < 4; ++i) {
        // The header size follows the magic and the version, so it starts at byte 8. It is
        // overwritten in place, and the fields after it stay whole.
        bytes[8 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(claimed >> (8 * i));
    }
    return bytes;
}

Bytes firstBytes(const Bytes& bytes, std::size_t count) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

class BrokenFontTest : public ::testing::TestWithParam<BrokenFont> {};

// Adds count bytes with every bit set behind the header, whether or not that is what the header
// asks for.
Bytes withGlyphBytes(Bytes header, std::size_t count) {
    header.resize(header.size() + count, 0xFF);
    return header;
}

TEST_P(BrokenFontTest, IsRejected) {
    ScratchDirectory directory;
    const std::string path = directory.file("broken.psf.gz");
    // Each case is written compressed, so the bytes pass through decompression before they are
    // judged.
    writeGzip(path, GetParam().bytes);
    EXPECT_FALSE(readPsfFont(path).has_value());
}

// Most cases miss by little: 255 glyphs where 256 are due, or 31 bytes where 4 x 8 = 32 are. With
// a zero width the glyph size of 0 agrees with it, so the width itself must be refused. The huge
// values test the arithmetic: 0xFFFFFFFF + 7 wraps to 6 in 32 bits, which would make a row 0 bytes
// long, and the glyph count asks for about 32 GiB with 64 bytes there.
INSTANTIATE_TEST_SUITE_P(
    Malformed, BrokenFontTest,
    ::testing::Values(
        BrokenFont{"Empty", {}}, BrokenFont{"NotAFont", {'h', 'e', 'l', 'l', 'o', '!'}},
        BrokenFont{"Psf1HeaderCutShort", {0x36, 0x04, 0x00}},
        BrokenFont{"Psf1GlyphsCutShort", withGlyphBytes({0x36, 0x04, 0x00, 8}, 255 * 8)},
        BrokenFont{"Psf1ZeroHeight", withGlyphBytes({0x36, 0x04, 0x00, 0}, 16)},
        BrokenFont{"Psf2HeaderCutShort", firstBytes(psf2Header(32, 1, 8, 8, 8), 20)},
        BrokenFont{"Psf2GlyphsCutShort", withGlyphBytes(psf2Header(32, 4, 8, 8, 8), 31)},
        BrokenFont{"Psf2GlyphSizeDisagrees", withGlyphBytes(psf2Header(32, 1, 9, 8, 8), 9)},
        BrokenFont{"Psf2ZeroWidth", withGlyphBytes(psf2Header(32, 1, 0, 8, 0), 8)},
        BrokenFont{"Psf2HeaderSizeBelowItsOwnLength", withGlyphBytes(psf2HeaderSized(16), 8)},
        BrokenFont{"Psf2HugeGlyphCount", withGlyphBytes(psf2Header(32, 0xFFFFFFFF, 8, 8, 8), 64)},
        BrokenFont{"Psf2HugeGlyphs",
                   withGlyphBytes(psf2Header(32, 1, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF), 64)}),
    [](const ::testing::TestParamInfo<BrokenFont>& info) { return info.param.name; });

TEST(PsfFontTest, MissingFileIsRejected) {
    EXPECT_FALSE(readPsfFont("/nonexistent/morv/font.psf.gz").has_value());
}

TEST(PsfFontTest, PixelsOutsideTheFontAreClear) {
    const auto font = readPsfFont(ConsoleFonts + "cp850-8x8.psf.gz");
    ASSERT_TRUE(font.has_value());
    // The full block has every pixel set, so a clear answer below can come only from the range
    // checks. The calls go one step past each upper limit, glyph 256, column 8 and row 8, and
    // below zero for glyph and column.
    ASSERT_TRUE(font->pixelSet(0xDB, 0, 0));
    EXPECT_FALSE(font->pixelSet(-1, 0, 0));
    EXPECT_FALSE(font->pixelSet(256, 0, 0));
    EXPECT_FALSE(font->pixelSet(0xDB, 8, 0));
    EXPECT_FALSE(font->pixelSet(0xDB, 0, 8));
    EXPECT_FALSE(font->pixelSet(0xDB, -1, 0));
}

}  // namespace
}  // namespace morv::platform
