// The window's picture of the screen model, its scaling and its pacing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/front_ends/pacing.hpp"
#include "platform/front_ends/window_picture.hpp"
#include "platform/pc/screen.hpp"

namespace morv::platform::window {
namespace {

using namespace pacing;

// Checks how the 640 x 480 picture is composed, placed in a window and timed. Placement picks a
// whole factor or shrinks to fit, and the pointer test feeds that placement back to turn window
// positions into picture pixels. The composing tests set the global screen model, render it into a
// buffer of pixels and count or draw the result. The timing tests pass plain numbers of
// milliseconds to the clocks instead of waiting, so their runs are repeatable.
struct ScaleCase {
    const char* name;
    int width;
    int height;
    Placement expected;
};

void PrintTo(const ScaleCase& c, std::ostream* out) {
    *out << c.name;
}

class PlacePictureTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(PlacePictureTest, LargestWholeFactorCentred) {
    const ScaleCase& c = GetParam();
    const Placement placement = placePicture(c.width, c.height);
    EXPECT_EQ(placement.scale, c.expected.scale);
    EXPECT_EQ(placement.x, c.expected.x);
    EXPECT_EQ(placement.y, c.expected.y);
    EXPECT_EQ(placement.width, c.expected.width);
    EXPECT_EQ(placement.height, c.expected.height);
}

// For 1920 x 1080 the width allows three times and the height two, so the factor is 2 and the
// borders are (1920 - 1280) / 2 = 320 and (1080 - 960) / 2 = 60. Scale 0 marks a picture shrunk by
// a fraction: at 640 x 200 the width is 200 x 4 / 3 = 266.7, rounded to 267, and the border of
// 186.5 is cut to 186. An empty drawable still gets one pixel, which keeps the size from becoming
// zero.
INSTANTIATE_TEST_SUITE_P(
    Drawables, PlacePictureTest,
    ::testing::Values(
        ScaleCase{"Exact", 640, 480, {1, 0, 0, 640, 480}},
        ScaleCase{"ExactDouble", 1280, 960, {2, 0, 0, 1280, 960}},
        ScaleCase{"FullHdIsLimitedByHeight", 1920, 1080, {2, 320, 60, 1280, 960}},
        ScaleCase{"WideWindowBordersLeftAndRight", 2000, 960, {2, 360, 0, 1280, 960}},
        ScaleCase{"TallWindowBordersAboveAndBelow", 1300, 1500, {2, 10, 270, 1280, 960}},
        ScaleCase{"JustShortOfDoubleStaysSingle", 1279, 959, {1, 319, 239, 640, 480}},
        ScaleCase{"HiDpiDrawable", 2560, 1920, {4, 0, 0, 2560, 1920}},
        ScaleCase{"FourK", 3840, 2160, {4, 640, 120, 2560, 1920}},
        ScaleCase{"OddBorderRoundsDown", 641, 481, {1, 0, 0, 640, 480}},
        // Smaller than the picture: all of it, scaled down to fit and centred.
        ScaleCase{"SmallerIsScaledDownAndCentred", 500, 300, {0, 50, 0, 400, 300}},
        ScaleCase{"HalfSize", 320, 240, {0, 0, 0, 320, 240}},
        ScaleCase{"OnePixelNarrowShrinksBothWays", 639, 480, {0, 0, 0, 639, 479}},
        ScaleCase{"LowAndWideBordersLeftAndRight", 1000, 400, {0, 233, 0, 533, 400}},
        ScaleCase{"NarrowAndTallBordersAboveAndBelow", 400, 1000, {0, 0, 350, 400, 300}},
        ScaleCase{"FlatStrip", 640, 200, {0, 186, 0, 267, 200}},
        ScaleCase{"NothingLeftStillOnePixel", 0, 0, {0, 0, 0, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// The tighter side decides: 2560 x 1400 has room for four across but not for three down (1440), so
// it gives 2. Unlike the scale in a placement, the result does not fall below 1.
TEST(LargestScaleTest, DesktopAreas) {
    EXPECT_EQ(largestScale(1024, 768), 1);
    EXPECT_EQ(largestScale(1920, 1040), 2);
    EXPECT_EQ(largestScale(2560, 1400), 2);
    EXPECT_EQ(largestScale(2560, 1440), 3);
    EXPECT_EQ(largestScale(800, 400), 1);  // too small still gives 1
    EXPECT_EQ(largestScale(0, 0), 1);
}

// The frame is taken off the usable area before the factor is chosen. With 40 rows of title bar, a
// height of 1000 leaves exactly the 960 needed for twice, while 999 leaves 959 and falls back to
// once. When even once does not fit, the size keeps 4:3: 500 - 40 = 460 rows give 460 x 4 / 3 =
// 613 columns. The lower bound is 160 x 120, even for an empty area.
TEST(FirstWindowSizeTest, LeavesRoomForTheFrame) {
    struct Case {
        Size usable;
        FrameExtents frame;
        Size expected;
    };
    const Case cases[] = {
        // Twice fits below an assumed title bar, three times would not.
        {{1280, 1024}, AssumedFrame, {1280, 960}},
        {{1600, 1200}, AssumedFrame, {1280, 960}},
        {{2560, 1440}, AssumedFrame, {1280, 960}},
        {{3840, 2160}, AssumedFrame, {2560, 1920}},
        // A real frame one pixel wide each side no longer leaves room for twice.
        {{1280, 1024}, {1, 1, 30, 1}, {640, 480}},
        {{1280, 1000}, {0, 0, 40, 0}, {1280, 960}},
        {{1280, 999}, {0, 0, 40, 0}, {640, 480}},
        {{1920, 1080}, {4, 4, 37, 4}, {1280, 960}},
        {{1924, 1080}, {2, 2, 2, 2}, {1280, 960}},
        // No room for the picture: the largest 4:3 size that fits, not too small.
        {{800, 500}, AssumedFrame, {613, 460}},
        {{640, 480}, AssumedFrame, {587, 440}},
        {{100, 100}, {}, {160, 120}},
        {{0, 0}, {}, {160, 120}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(firstWindowSize(c.usable, c.frame), c.expected)
            << c.usable.width << "x" << c.usable.height << " frame " << c.frame.left << ","
            << c.frame.right << "," << c.frame.top << "," << c.frame.bottom;
    }
}

// The pointer comes in window units and the placement in drawable pixels, so it is scaled first.
// On a display with twice the pixels, 55 becomes 110, and less the border of 110 that is picture
// column 0. Positions outside the picture are returned as they fall, not clamped. Division has to
// round down: one pixel left of the picture at scale 2 must give -1, while cutting towards zero
// would give 0, a real column.
TEST(PicturePointTest, PointerToGraphicsPixelAtEveryScale) {
    struct Case {
        const char* what;
        Size window;
        Size drawable;
        int pointerX;
        int pointerY;
        PicturePoint expected;
    };
    const Case cases[] = {
        {"once, first pixel", {640, 480}, {640, 480}, 0, 0, {0, 0}},
        {"once, last pixel", {640, 480}, {640, 480}, 639, 479, {639, 479}},
        {"once, a cell's pixel", {640, 480}, {640, 480}, 3, 5, {3, 5}},
        {"twice, first square", {1280, 960}, {1280, 960}, 1, 1, {0, 0}},
        {"twice, second square", {1280, 960}, {1280, 960}, 2, 3, {1, 1}},
        {"twice, last pixel", {1280, 960}, {1280, 960}, 1279, 959, {639, 479}},
        {"centred, first pixel", {1500, 1100}, {1500, 1100}, 110, 70, {0, 0}},
        {"centred, in the black border", {1500, 1100}, {1500, 1100}, 109, 69, {-1, -1}},
        {"centred, last pixel", {1500, 1100}, {1500, 1100}, 1389, 1029, {639, 479}},
        {"centred, past the last pixel", {1500, 1100}, {1500, 1100}, 1390, 1030, {640, 480}},
        {"centred, far right border", {1500, 1100}, {1500, 1100}, 1499, 500, {694, 215}},
        {"scaling display", {640, 480}, {1280, 960}, 10, 20, {10, 20}},
        {"scaling display, centred", {750, 550}, {1500, 1100}, 55, 35, {0, 0}},
        {"scaling display, border", {750, 550}, {1500, 1100}, 54, 34, {-1, -1}},
        {"scaled down", {320, 240}, {320, 240}, 1, 1, {3, 3}},
        {"scaled down, last pixel", {320, 240}, {320, 240}, 319, 239, {639, 479}},
        {"scaled down, centred", {500, 300}, {500, 300}, 50, 0, {0, 0}},
        {"scaled down, centred, last", {500, 300}, {500, 300}, 449, 299, {639, 479}},
        {"scaled down, left border", {500, 300}, {500, 300}, 49, 150, {-1, 240}},
    };
    for (const Case& c : cases) {
        const Placement placement = placePicture(c.drawable.width, c.drawable.height);
        EXPECT_EQ(picturePointAt(placement, c.window, c.drawable, c.pointerX, c.pointerY),
                  c.expected)
            << c.what;
    }
}

// The 400 text pixel rows are spread over 480 picture rows, so 80 of them appear twice. Allowing a
// step of 0 or 1 from the previous row proves the order and that none is skipped; the counts then
// rule out a row shown three times.
TEST(TextStretchTest, EveryTextRowShownOnceOrTwiceInOrder) {
    std::array<int, TextPixelRows> shown{};
    int previous = 0;
    for (int y = 0; y < PictureHeight; ++y) {
        const int row = textPixelRowFor(y);
        ASSERT_GE(row, previous) << "picture row " << y;
        ASSERT_LE(row, previous + 1) << "picture row " << y;
        // Must hold before the row is used as an index below; that it is not negative follows from
        // the first check.
        ASSERT_LT(row, TextPixelRows);
        ++shown[static_cast<std::size_t>(row)];
        previous = row;
    }
    for (int row = 0; row < TextPixelRows; ++row) {
        EXPECT_TRUE(shown[static_cast<std::size_t>(row)] == 1 ||
                    shown[static_cast<std::size_t>(row)] == 2)
            << "text row " << row << " shown " << shown[static_cast<std::size_t>(row)];
    }
    EXPECT_EQ(textPixelRowFor(0), 0);
    EXPECT_EQ(textPixelRowFor(PictureHeight - 1), TextPixelRows - 1);
}

// The two pixel values a text picture is expected to contain; drawn shows other values as '?'.
constexpr std::uint32_t Grey = 0xAAAAAA;
constexpr std::uint32_t Black = 0x000000;

// An 8 x 16 font in which glyph 0 and '#' are solid blocks, 'L' is a left
// column with a bottom line, and everything else is blank.
PsfFont fixtureFont() {
    PsfFont font;
    font.width = 8;
    font.height = 16;
    font.glyphCount = 256;
    font.bytesPerRow = 1;
    // Glyphs lie one after another with 16 bytes each, one byte per line, so line n of character c
    // is byte c * 16 + n. The highest bit is the leftmost pixel, which makes 0x80 the left column.
    font.glyphs.assign(256 * 16, 0);
    for (int line = 0; line < 16; ++line) {
        // Glyph 0 is solid so that a cell holding zero would light up if it were drawn as a glyph.
        font.glyphs[static_cast<std::size_t>(0 * 16 + line)] = 0xFF;
        font.glyphs[static_cast<std::size_t>('#' * 16 + line)] = 0xFF;
        font.glyphs[static_cast<std::size_t>('L' * 16 + line)] = line == 15 ? 0xFF : 0x80;
    }
    return font;
}

// The lit pixels of a picture within a rectangle drawn as rows of '#' and '.'.
std::vector<std::string> drawn(const std::vector<std::uint32_t>& picture, int left, int top,
                               int width, int height) {
    std::vector<std::string> rows;
    for (int y = top; y < top + height; ++y) {
        std::string row;
        for (int x = left; x < left + width; ++x) {
            const std::uint32_t pixel = picture[static_cast<std::size_t>(y * PictureWidth + x)];
            // The question mark exposes pixels that were left unwritten or got an unexpected
            // colour.
            row += pixel == Grey ? '#' : pixel == Black ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

std::size_t litPixels(const std::vector<std::uint32_t>& picture) {
    return static_cast<std::size_t>(std::count(picture.begin(), picture.end(), Grey));
}

// The screen model is global, so its text is cleared before and after each test. The cursor is
// parked in the last cell so that a test that wants to see it has to place it.
class TextPictureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        screen::clearText();
        screen::cursorColumn = 79;
        screen::cursorRow = 24;
    }
    void TearDown() override { screen::clearText(); }

    // Stores straight into the row-by-row cell array, so the cursor does not move as a side
    // effect.
    void put(int row, int column, std::uint8_t character) {
        screen::textCells[static_cast<std::size_t>(row * screen::TextColumns + column)] = character;
    }

    std::vector<std::uint32_t> compose(bool cursorShown) {
        // The fill value is neither grey nor black, so a pixel that composing forgets to write can
        // be told from a blank one.
        std::vector<std::uint32_t> picture(PictureWidth * PictureHeight, 0x123456);
        composeTextPicture(picture, font, cursorShown);
        return picture;
    }

    PsfFont font = fixtureFont();
};

TEST_F(TextPictureTest, BlankScreenIsBlack) {
    const auto picture = compose(false);
    EXPECT_EQ(std::count(picture.begin(), picture.end(), Black), PictureWidth * PictureHeight);
}

TEST_F(TextPictureTest, CellIsStretchedToNineteenOrTwentyRowsAtItsPlace) {
    // Text row 2 holds text pixel rows 32..47, shown on picture rows 39..57.
    put(2, 3, '#');
    const auto picture = compose(false);
    // A picture row y shows text pixel row y x 400 / 480, rounded down: 39 gives 32 and 57 gives
    // 47. The cell thus covers 19 rows of 8 pixels.
    EXPECT_EQ(litPixels(picture), 8u * 19u);
    for (int y = 39; y <= 57; ++y) {
        // Column 3 starts at x = 24, so the strip from 23 shows one blank pixel on either side of
        // the block, besides the glyph itself.
        EXPECT_EQ(drawn(picture, 23, y, 10, 1)[0], ".########.") << "picture row " << y;
    }
    EXPECT_EQ(drawn(picture, 23, 38, 10, 1)[0], "..........");
    EXPECT_EQ(drawn(picture, 23, 58, 10, 1)[0], "..........");
}

TEST_F(TextPictureTest, GlyphShapeAndLastCell) {
    // Row 24 holds text pixel rows 384..399, shown on picture rows 461..479.
    put(24, 79, 'L');
    const auto picture = compose(false);
    std::vector<std::string> expected{"........."};    // row 460 belongs to text row 23
    // Fifteen glyph lines fill 18 picture rows, so three of them are doubled. The strip starts at
    // 631, one pixel left of the last cell at 79 x 8 = 632.
    expected.insert(expected.end(), 18, ".#.......");  // lines 0..14 on rows 461..478
    expected.push_back(".########");                   // line 15, shown once on row 479
    EXPECT_EQ(drawn(picture, 631, 460, 9, 20), expected);
}

TEST_F(TextPictureTest, CellHoldingZeroIsBlank) {
    // The model starts with zero bytes; they show as blanks, not as glyph 0.
    screen::textCells.fill(0);
    EXPECT_EQ(litPixels(compose(false)), 0u);
}

TEST_F(TextPictureTest, CursorUnderlinesTheCellWhereTheNextCharacterGoes) {
    screen::cursorColumn = 10;
    screen::cursorRow = 5;
    // Lines 13 and 14 of text row 5 are text pixel rows 93 and 94: picture rows 112, 113.
    const auto shown = compose(true);
    // Two lines of eight pixels; more would mean a doubled line or a second cursor.
    EXPECT_EQ(litPixels(shown), 16u);
    EXPECT_EQ(drawn(shown, 79, 111, 10, 4),
              (std::vector<std::string>{"..........", ".########.", ".########.", ".........."}));
    EXPECT_EQ(litPixels(compose(false)), 0u);
}

TEST_F(TextPictureTest, CursorPastTheLastColumnStaysOnTheScreen) {
    screen::cursorColumn = 80;
    screen::cursorRow = 24;
    const auto picture = compose(true);
    EXPECT_EQ(litPixels(picture), 16u);
    EXPECT_EQ(drawn(picture, 632, 477, 8, 2), (std::vector<std::string>{"########", "########"}));
}

TEST(GraphicsPictureTest, PixelForPixelInThePaletteColours) {
    screen::framebuffer.fill(0);
    // Writes colour numbers directly into the framebuffer. The four corners are among the chosen
    // points because a swapped axis or a wrong row length would misplace them.
    const auto set = [](int x, int y, std::uint8_t colour) {
        screen::framebuffer[static_cast<std::size_t>(y * screen::GraphWidth + x)] = colour;
    };
    set(0, 0, 1);
    set(1, 1, 2);
    set(639, 0, 4);
    set(0, 479, 14);
    set(639, 479, 15);
    set(320, 240, 7);
    std::vector<std::uint32_t> picture(PictureWidth * PictureHeight, 0x123456);
    composeGraphicsPicture(picture);
    const auto at = [&](int x, int y) {
        return picture[static_cast<std::size_t>(y * PictureWidth + x)];
    };
    EXPECT_EQ(at(0, 0), 0x0000AAu);
    EXPECT_EQ(at(1, 1), 0x00AA00u);
    EXPECT_EQ(at(639, 0), 0xAA0000u);
    EXPECT_EQ(at(0, 479), 0xFFFF55u);
    EXPECT_EQ(at(639, 479), 0xFFFFFFu);
    EXPECT_EQ(at(320, 240), 0xAAAAAAu);
    EXPECT_EQ(at(1, 0), 0x000000u);
    // Six pixels were set to colours other than 0, so the rest must be black. This also finds
    // pixels that still hold the fill value.
    EXPECT_EQ(std::count(picture.begin(), picture.end(), 0x000000u),
              PictureWidth * PictureHeight - 6);
    // The framebuffer is shared with other tests, so it is left empty.
    screen::framebuffer.fill(0);
}

// The next time is counted from the beat and not from the moment of presenting: a frame shown at
// 1012 is followed by 1020, not by 1022.
TEST(FrameClockTest, OnTimeFramesKeepTheBeat) {
    FrameClock clock{10.0, 1000.0};
    EXPECT_FALSE(frameDue(clock, 999.9));
    EXPECT_TRUE(frameDue(clock, 1000.0));
    framePresented(clock, 1000.0);
    EXPECT_DOUBLE_EQ(clock.nextFrameMs, 1010.0);
    framePresented(clock, 1012.0);  // a little late still keeps the beat
    EXPECT_DOUBLE_EQ(clock.nextFrameMs, 1020.0);
}

// At 1035 the beats 1010, 1020 and 1030 have passed. They are dropped, not made up, and the next
// frame waits for 1040.
TEST(FrameClockTest, LateFrameWaitsForTheNextBeat) {
    FrameClock clock{10.0, 1000.0};
    framePresented(clock, 1035.0);
    EXPECT_DOUBLE_EQ(clock.nextFrameMs, 1040.0);
    framePresented(clock, 1040.0);
    EXPECT_DOUBLE_EQ(clock.nextFrameMs, 1050.0);
    framePresented(clock, 1060.0);  // exactly on a later beat: the one after it
    EXPECT_DOUBLE_EQ(clock.nextFrameMs, 1070.0);
}

TEST(FrameClockTest, AtMostOneFramePerRefreshWhateverThePolling) {
    // Polled at uneven times, as the steps of a run come: never two frames
    // within one refresh period, and none skipped while polling is frequent.
    FrameClock clock{16.0, 0.0};
    std::vector<double> frames;
    double now = 0;
    for (int i = 0; i < 2000; ++i) {
        // The steps run from 0.5 to 5.9 ms, well below the period of 16 ms, so polling looks in
        // several times per refresh.
        now += 0.5 + (i % 7) * 0.9;
        if (frameDue(clock, now)) {
            frames.push_back(now);
            framePresented(clock, now);
        }
    }
    // Without this, a clock that is hardly ever due would leave the loop below with nothing to
    // check.
    ASSERT_GT(frames.size(), 2u);
    for (std::size_t i = 1; i < frames.size(); ++i) {
        // Dividing by the period and rounding down numbers the refresh a frame falls into; that
        // number has to grow by at least one.
        EXPECT_GE(std::floor(frames[i] / 16.0), std::floor(frames[i - 1] / 16.0) + 1) << i;
    }
    const double expectedFrames = now / 16.0;
    EXPECT_GE(static_cast<double>(frames.size()), expectedFrames - 2);
    EXPECT_LE(static_cast<double>(frames.size()), expectedFrames + 1);
}

TEST(GenerationClockTest, EachGenerationIsDueAtItsExactTime) {
    // 300 a second: a period of 3.33 ms, never rounded to whole milliseconds.
    GenerationClock clock{1000.0 / 300, 0, 0};
    startGenerations(clock, 50.0);
    EXPECT_DOUBLE_EQ(nextGenerationDue(clock), 50.0 + 1000.0 / 300);
    generationShown(clock, nextGenerationDue(clock));
    EXPECT_DOUBLE_EQ(nextGenerationDue(clock), 50.0 + 2000.0 / 300);
    // One generation was shown above, so after these 298 the next one due is number 300, at 50 +
    // 300 x 3.33 = 1050. A period rounded to 3 ms would come out at 950.
    for (int i = 0; i < 298; ++i) {
        generationShown(clock, nextGenerationDue(clock));
    }
    EXPECT_NEAR(nextGenerationDue(clock), 1050.0, 1e-9) << "300 generations take one second";
}

// Due times follow from the start and the count, not from when the last generation was shown, so a
// delay does not push back the ones after it.
TEST(GenerationClockTest, ALateGenerationIsMadeUpByTheNextOnes) {
    GenerationClock clock{10.0, 0, 0};
    startGenerations(clock, 0.0);
    generationShown(clock, 17.0);  // due at 10, shown 7 ms late
    EXPECT_DOUBLE_EQ(nextGenerationDue(clock), 20.0) << "the next keeps its own time";
    generationShown(clock, 20.0);
    EXPECT_DOUBLE_EQ(nextGenerationDue(clock), 30.0);
}

// Due at 10 but shown one millisecond beyond the allowed lag, the clock starts anew from the time
// of showing, and the next generation comes a full period of 10 ms later. Keeping the old times
// would make the overdue ones follow without a pause.
TEST(GenerationClockTest, AStallLongerThanTheLagStartsAfreshWithoutABurst) {
    GenerationClock clock{10.0, 0, 0};
    startGenerations(clock, 0.0);
    generationShown(clock, 10.0 + MaxLagMs + 1);
    EXPECT_DOUBLE_EQ(nextGenerationDue(clock), 10.0 + MaxLagMs + 1 + 10.0);
}

// A run whose steps take uneven times, each waiting for its generation's time:
// generations shown in simulated seconds.
double rateOfRun(double speed, double slowestStepMs) {
    GenerationClock clock{1000.0 / speed, 0, 0};
    double now = 0;
    startGenerations(clock, now);
    int generations = 0;
    unsigned noise = 12345;
    while (now < 10000) {
        // A fixed linear congruential generator gives the same steps in each run. Unsigned
        // arithmetic makes the overflow well defined, and the upper bits are used because the low
        // ones repeat quickly.
        noise = noise * 1103515245u + 12345u;
        now += slowestStepMs * static_cast<double>((noise >> 16) % 1000) / 1000.0;
        // Waits when the step ended early; when it ended late, the generation is shown at once.
        now = std::max(now, nextGenerationDue(clock));
        generationShown(clock, now);
        ++generations;
    }
    // Divides by the time actually reached, since the last step can end after the 10 seconds.
    return generations / (now / 1000.0);
}

// In each case the slowest step is longer than the period while the average is shorter: at speed
// 100 the period is 10 ms and steps take up to 12 but about 6 on average. Late generations must
// therefore be made up, to within half a percent of the speed.
TEST(GenerationClockTest, TheRateHoldsWhenStepsTakeUnevenTimes) {
    struct Case {
        double speed;
        double slowestStepMs;  // steps take 0 to this long, half of it on average
    };
    for (const Case c : {Case{100, 12}, Case{500, 2.5}, Case{1000, 1.5}, Case{60, 20}}) {
        SCOPED_TRACE(c.speed);
        EXPECT_NEAR(rateOfRun(c.speed, c.slowestStepMs), c.speed, c.speed * 0.005);
    }
}

TEST(GenerationClockTest, StepsSlowerThanTheSpeedGiveTheirOwnRate) {
    // Every step takes 4 ms at a speed asking for 1 ms: 250 a second, no faster.
    GenerationClock clock{1.0, 0, 0};
    double now = 0;
    startGenerations(clock, now);
    for (int i = 0; i < 1000; ++i) {
        // The due time falls further behind with each step, so the maximum picks the end of the
        // step and the clock adds no waiting.
        now = std::max(now + 4.0, nextGenerationDue(clock));
        generationShown(clock, now);
        // The lag has to stay bounded. Without the fresh start the clock would be 3 ms further
        // behind after each step, and a later run of quick steps would come as a burst.
        EXPECT_GE(nextGenerationDue(clock), now - MaxLagMs);
    }
    EXPECT_DOUBLE_EQ(now, 4000.0);
}

}  // namespace
}  // namespace morv::platform::window
