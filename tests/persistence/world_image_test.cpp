// Worlds as PNG images: round trips of every size and edge rule, the import of
// painted images by the nearest colour, and the refusal of every image that
// holds no world, each with its reason.
#include "persistence/world_image.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace morv::persistence {
namespace {

using simulation::CellState;
using simulation::Edges;
using simulation::Field;

// Fills a field from a seeded generator, so the same arguments give the same world again within a
// run. The rules are fixed and mix ordinary values with both ends of the 16 bit range, where a
// round trip would show any loss. The caller picks the insurrection flag through the seed.
Field randomField(int w, int h, Edges edges, unsigned seed) {
    Field field(w, h, edges);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> state(0, 4);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            // A cell is a character: the draw 0 to 4 becomes '0' to '4'.
            field.setCell(x, y, static_cast<CellState>('0' + state(random)));
        }
    }
    simulation::RuleSet r;
    r.goodSurvivalMin = 2;
    r.goodSurvivalMax = 3;
    r.goodBirthMin = 3;
    r.goodBirthMax = 3;
    r.goodMilitaryNeed = -32768;
    // The text form writes the five bad rules with their sign turned. These come out as 1 4 -32767
    // 32768 0, so the text needs one value more than a signed 16 bit number can hold.
    r.badSurvivalMin = -1;
    r.badSurvivalMax = -4;
    r.badBirthMin = 32767;
    r.badBirthMax = -32768;
    r.badMilitaryNeed = 0;
    field.ruleSet = r;
    // An odd seed turns insurrection off, an even one leaves it on.
    field.insurrectionOff = seed % 2 == 1;
    return field;
}

// Compares raw bytes, so a rule added to the struct is compared without a change here. This holds
// only while RuleSet is plain data with no padding between its members.
bool sameRules(const simulation::RuleSet& a, const simulation::RuleSet& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(WorldImage, RoundTripsEverySizeAndEdgeRule) {
    struct Case {
        int w, h;
        Edges edges;
    };
    // Eight pixels a side is the smallest size used here; a width of 7 is refused further down.
    // The sizes that are not square would show width and height being swapped.
    for (const Case c :
         {Case{8, 8, Edges::Torus}, Case{101, 101, Edges::Fold}, Case{101, 101, Edges::Torus},
          Case{333, 77, Edges::Fold}, Case{9, 1000, Edges::Torus}}) {
        // The seed is width plus height. Only 9 + 1000 = 1009 is odd, so the last case alone has
        // insurrection off. Both 101 x 101 cases use seed 202 and differ just in their edges.
        const Field field = randomField(c.w, c.h, c.edges, static_cast<unsigned>(c.w + c.h));
        const std::string bytes = worldPngBytes(field);
        std::string why;
        const auto image = worldFromPng(bytes, ColourMatch::Exact, why);
        // Must stop the test on failure, since the lines below look into the image.
        ASSERT_TRUE(image) << c.w << "x" << c.h << ": " << why;
        EXPECT_TRUE(simulation::sameCells(image->field, field)) << c.w << "x" << c.h;
        EXPECT_EQ(image->field.edges(), c.edges);
        EXPECT_TRUE(image->hasRules);
        EXPECT_TRUE(sameRules(image->field.ruleSet, field.ruleSet));
        EXPECT_EQ(image->field.insurrectionOff, field.insurrectionOff);
        EXPECT_EQ(image->field.population(), field.population());
        // The nearest colour of an exact image is the image itself.
        const auto nearest = worldFromPng(bytes, ColourMatch::Nearest, why);
        ASSERT_TRUE(nearest) << why;
        EXPECT_TRUE(simulation::sameCells(nearest->field, field));
    }
}

TEST(WorldImage, AWorldWithoutRulesSaysSo) {
    const Field field = randomField(20, 30, Edges::Torus, 4);
    std::string whyNot;
    // The second argument leaves the rules out of the image, yet the insurrection flag and the
    // edges are still written, as the text below shows.
    const auto image = worldFromPng(worldPngBytes(field, false), ColourMatch::Exact, whyNot);
    ASSERT_TRUE(image) << whyNot;
    EXPECT_FALSE(image->hasRules);
    EXPECT_EQ(worldText(field, false), "insurrection on; edges torus");
    // Values past the notation's range as ten numbers, others in the notation.
    EXPECT_EQ(worldText(field, true),
              "rules 2 3 3 3 -32768 1 4 -32767 32768 0; insurrection on; edges torus");
    Field classic(101, 101);
    // These values fit the short notation: the bad rules -2, -3, -3, -3, -9 are written 2-3/3-3/9.
    // Reading them back covers the notation, while the random fields above go through the ten
    // plain numbers.
    classic.ruleSet = simulation::RuleSet{2, 3, 3, 3, 9, -2, -3, -3, -3, -9};
    classic.insurrectionOff = true;
    EXPECT_EQ(worldText(classic, true),
              "rules goods 2-3/3-3/9 bads 2-3/3-3/9 no-insurrection; edges fold");
    std::string why;
    const auto back = worldFromPng(worldPngBytes(classic), ColourMatch::Exact, why);
    ASSERT_TRUE(back) << why;
    EXPECT_TRUE(sameRules(back->field.ruleSet, classic.ruleSet));
    EXPECT_TRUE(back->field.insurrectionOff);
}

// A PNG made here, of any kind libpng writes: rows of bytes as given.
std::string png(int w, int h, int colourType, int bitDepth, const std::vector<png_color>& palette,
                const std::vector<std::vector<png_byte>>& rows, const char* text = nullptr,
                int interlace = PNG_INTERLACE_NONE) {
    std::string out;
    png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(p);
    // libpng reports an error by jumping back to this point, where setjmp then gives a value other
    // than zero. The structures are freed and an empty string is returned instead of half an
    // image. ADD_FAILURE is used because the fatal checks of googletest cannot stand in a function
    // that returns a value.
    if (setjmp(png_jmpbuf(p))) {
        png_destroy_write_struct(&p, &info);
        ADD_FAILURE() << "the test's image could not be made";
        return {};
    }
    // libpng hands over its output in pieces; the callback gets the string back through the io
    // pointer and appends to it. The flush callback has nothing to do for a string.
    png_set_write_fn(
        p, &out,
        [](png_structp s, png_bytep data, png_size_t n) {
            static_cast<std::string*>(png_get_io_ptr(s))->append(reinterpret_cast<char*>(data), n);
        },
        [](png_structp) {});
    png_set_IHDR(p, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), bitDepth,
                 colourType, interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette and the text have to be set before png_write_info, which writes them ahead of
    // the image data.
    if (!palette.empty()) {
        png_set_PLTE(p, info, palette.data(), static_cast<int>(palette.size()));
    }
    png_text chunk{};
    if (text != nullptr) {
        chunk.compression = PNG_TEXT_COMPRESSION_NONE;
        // The libpng struct takes pointers to non-const characters, hence the casts.
        chunk.key = const_cast<char*>("morv");
        chunk.text = const_cast<char*>(text);
        png_set_text(p, info, &chunk, 1);
    }
    png_write_info(p, info);
    // Gives 7 passes for an Adam7 image and 1 for a plain one. libpng wants all the rows again in
    // each pass and picks the pixels it needs.
    const int passes = png_set_interlace_handling(p);
    for (int pass = 0; pass < passes; ++pass) {
        for (const auto& row : rows) {
            png_write_row(p, row.data());
        }
    }
    png_write_end(p, nullptr);
    png_destroy_write_struct(&p, &info);
    return out;
}

// The order matters: the index of a colour is the cell's state, from blue for '0' to black for
// '4'.
const std::vector<png_color> CellPalette{
    {0, 0, 0xAA}, {0, 0xAA, 0}, {0xAA, 0, 0}, {0xFF, 0xFF, 0xFF}, {0, 0, 0}};

// One byte per pixel suits palette indices, two suit 16 bit grey and three suit RGB.
std::vector<std::vector<png_byte>> rowsOf(int w, int h, int bytesPerPixel, png_byte value) {
    return std::vector<std::vector<png_byte>>(
        static_cast<std::size_t>(h),
        std::vector<png_byte>(static_cast<std::size_t>(w * bytesPerPixel), value));
}

TEST(WorldImage, APaintedImageComesInByTheNearestColour) {
    // Eight pixels a row: near blue, near green, near red, near white, near
    // black, pure yellow (nearest: white), grey 0x40 (nearest: black), pure blue.
    const std::vector<png_byte> rgba{10,  20,  160, 255, 30,  150, 20, 0,  190, 40,  30,
                                     255, 230, 240, 250, 255, 20,  20, 20, 255, 255, 255,
                                     0,   255, 64,  64,  64,  255, 0,  0,  255, 255};
    // All eight rows are alike, so checking one of them below is enough.
    std::vector<std::vector<png_byte>> rows(8, rgba);
    const std::string bytes = png(8, 8, PNG_COLOR_TYPE_RGBA, 8, {}, rows);
    std::string why;
    EXPECT_FALSE(worldFromPng(bytes, ColourMatch::Exact, why));
    EXPECT_NE(why.find("not an indexed image"), std::string::npos) << why;
    const auto image = worldFromPng(bytes, ColourMatch::Nearest, why);
    ASSERT_TRUE(image) << why;
    // Yellow by squared distance: white is 255² = 65025 away, green and red are 255² + 85² = 72250
    // away, so it becomes '3'. Grey 0x40 is 12288 from black and 19428 from blue, so it becomes
    // '4'. The second pixel has alpha 0 and still counts as green.
    const std::string expected = "01234340";
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(image->field.cell(x, 5), expected[static_cast<std::size_t>(x)]) << "pixel " << x;
    }
    // An image with no text chunk brings no rules and gets torus edges.
    EXPECT_FALSE(image->hasRules);
    EXPECT_EQ(image->field.edges(), Edges::Torus);
    // Grey images too, 16 bits deep.
    const std::string grey = png(8, 8, PNG_COLOR_TYPE_GRAY, 16, {}, rowsOf(8, 8, 2, 0xFF));
    const auto white = worldFromPng(grey, ColourMatch::Nearest, why);
    ASSERT_TRUE(white) << why;
    // White is the state of military goods, and 8 x 8 pixels make 64 of them.
    EXPECT_EQ(white->field.population().militaryGoods, 64);
}

TEST(WorldImage, EveryImageThatHoldsNoWorldIsRefusedWithItsReason) {
    const std::string good =
        png(10, 10, PNG_COLOR_TYPE_PALETTE, 8, CellPalette, rowsOf(10, 10, 1, 1));
    std::string why;
    // The base image has to be accepted first; otherwise the refusals built from it would prove
    // nothing.
    ASSERT_TRUE(worldFromPng(good, ColourMatch::Exact, why)) << why;
    std::vector<png_color> withYellow = CellPalette;
    withYellow.push_back({0xFF, 0xFF, 0x55});
    auto yellowRows = rowsOf(10, 10, 1, 1);
    // Index 5 is the added yellow. Row 7, column 3 is reported as "3,7", with x first.
    yellowRows[7][3] = 5;
    // A chunk put before the image data: its declared length, and as many bytes of
    // it as are there (its check sum is never read: the chunk is refused first).
    const auto withChunk = [&](std::string_view type, std::uint32_t length, std::size_t present) {
        // A chunk starts with its four length bytes, which stand before the type, so the cut is
        // made four bytes ahead of the name.
        const std::size_t idat = good.find("IDAT") - 4;
        std::string chunk;
        for (int shift = 24; shift >= 0; shift -= 8) {
            // PNG lengths have the high byte first: 0x68000042 is written as 68 00 00 42.
            chunk.push_back(static_cast<char>((length >> shift) & 0xFF));
        }
        chunk += type;
        chunk += std::string(present, 'x') + "CRC!";
        return good.substr(0, idat) + chunk + good.substr(idat);
    };
    // The reason is a part of the message and not the whole of it.
    struct Refusal {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // The 2 MiB chunk is there in full, so its size alone is the reason. The damaged header keeps
    // 30 bytes: 8 of signature, 8 of length and type, 13 of IHDR data and the first byte of the
    // check sum. A width of 65537 is expected to be reported as damage and not as a size. The
    // value 40000 lies above 32767, the highest signed 16 bit number.
    const std::vector<Refusal> refusals{
        // Once 1.7 GB asked for before the image was found damaged.
        {"a text chunk longer than the file", withChunk("tEXt", 0x68000042, 20),
         "damaged (the file ends early)"},
        {"a text chunk of 2 MiB", withChunk("tEXt", 2u << 20, 2u << 20),
         "a tEXt chunk of 2097152 bytes, more than 1 MiB"},
        {"text", "morv picture\n", "not a PNG"},
        {"nothing", "", "not a PNG"},
        {"half an image", good.substr(0, good.size() / 2), "damaged"},
        {"a damaged header", good.substr(0, 30) + std::string(40, '\x7f'), "damaged"},
        {"a yellow pixel", png(10, 10, PNG_COLOR_TYPE_PALETTE, 8, withYellow, yellowRows),
         "the pixel at 3,7 has the colour #ffff55"},
        {"too small", png(7, 20, PNG_COLOR_TYPE_PALETTE, 8, CellPalette, rowsOf(7, 20, 1, 0)),
         "7 x 20 pixels"},
        {"too wide", png(65537, 8, PNG_COLOR_TYPE_PALETTE, 8, CellPalette, rowsOf(65537, 8, 1, 0)),
         "damaged"},
        {"RGB", png(10, 10, PNG_COLOR_TYPE_RGB, 8, {}, rowsOf(10, 10, 3, 0)), "not an indexed"},
        {"nine rules",
         png(10, 10, PNG_COLOR_TYPE_PALETTE, 8, CellPalette, rowsOf(10, 10, 1, 0),
             "rules 1 2 3 4 5 6 7 8 9"),
         "not ten whole numbers"},
        {"eleven rules",
         png(10, 10, PNG_COLOR_TYPE_PALETTE, 8, CellPalette, rowsOf(10, 10, 1, 0),
             "rules 1 2 3 4 5 6 7 8 9 10 11"),
         "more than ten"},
        {"a rule past 16 bits",
         png(10, 10, PNG_COLOR_TYPE_PALETTE, 8, CellPalette, rowsOf(10, 10, 1, 0),
             "rules 1 2 3 4 40000 6 7 8 9 10"),
         "16 bits"},
        {"an unknown edge rule",
         png(10, 10, PNG_COLOR_TYPE_PALETTE, 8, CellPalette, rowsOf(10, 10, 1, 0), "edges klein"),
         "does not read: \"edges klein\""},
        {"interlaced",
         png(10, 10, PNG_COLOR_TYPE_PALETTE, 8, CellPalette, rowsOf(10, 10, 1, 0), nullptr,
             PNG_INTERLACE_ADAM7),
         "interlaced"},
    };
    for (const Refusal& r : refusals) {
        // Without this, a reason left from the case before could satisfy the search below.
        why.clear();
        EXPECT_FALSE(worldFromPng(r.bytes, ColourMatch::Exact, why)) << r.what;
        EXPECT_NE(why.find(r.reason), std::string::npos) << r.what << ": " << why;
    }
}

TEST(WorldImage, TheTextReadsInAnyOrderAndSetsOnlyWhatItNames) {
    simulation::RuleSet rules;
    bool hasRules = true;
    bool off = false;
    std::optional<Edges> edges;
    std::string why;
    // Blanks around the parts and a semicolon at the end are accepted. The flags start out as the
    // opposite of what is expected, so each has to be written by the call.
    ASSERT_TRUE(readWorldText(" edges fold ;insurrection off;", rules, hasRules, off, edges, why))
        << why;
    EXPECT_FALSE(hasRules);
    EXPECT_TRUE(off);
    EXPECT_EQ(edges, Edges::Fold);
    // The numbers fill the five good rules first, then the five bad ones with their sign turned: 0
    // 8 1 2 3 are good, and 4 5 6 7 8 are stored as -4 to -8.
    ASSERT_TRUE(readWorldText("rules 0 8 1 2 3 4 5 6 7 8", rules, hasRules, off, edges, why));
    EXPECT_TRUE(hasRules);
    EXPECT_EQ(rules.goodSurvivalMax, 8);
    EXPECT_EQ(rules.badSurvivalMin, -4);
    EXPECT_EQ(rules.badMilitaryNeed, -8);
}

// The case of the ending does not matter, but its dot does: plain "png" is no PNG name.
TEST(WorldImage, PngNames) {
    EXPECT_TRUE(isPngName("a.png"));
    EXPECT_TRUE(isPngName("dir/B.PNG"));
    EXPECT_FALSE(isPngName("a.mor"));
    EXPECT_FALSE(isPngName("png"));
}

}  // namespace
}  // namespace morv::persistence
