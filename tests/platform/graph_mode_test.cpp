// Entering, leaving and re-entering graphics mode, and the screenshot.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "graph_support.hpp"
#include "platform/capture/screenshot.hpp"
#include "platform/front_ends/start.hpp"
#include "platform/pc/font.hpp"
#include "platform/pc/frame.hpp"
#include "platform/pc/front_end.hpp"
#include "platform/pc/graph.hpp"
#include "platform/pc/run_time.hpp"
#include "platform/pc/screen.hpp"

namespace morv::platform {
namespace {

using graph_testing::countColour;
using graph_testing::CountingFrontEnd;
using graph_testing::FrontEndCalls;
using graph_testing::GraphicsScreen;
using graph_testing::hexOf;
using graph_testing::pixel;
using graph_testing::readPng;
using graph_testing::ScratchDirectory;

constexpr int ScreenPixels = screen::GraphWidth * screen::GraphHeight;

TEST(DetectGraphTest, FindsTheVgaAdapterInItsHighResolutionMode) {
    std::int16_t driver = Detect;
    // Not a mode at all, so the check below can only pass if DetectGraph writes through the
    // reference.
    std::int16_t mode = -1;
    DetectGraph(driver, mode);
    EXPECT_EQ(driver, VGA);
    EXPECT_EQ(mode, VGAHi);
}

// Unlike GraphicsScreen this fixture does not call InitGraph, so each test makes that call itself
// and can look at its failure.
class InitGraphTest : public ::testing::Test {
  protected:
    void SetUp() override { setFrontEnd(std::make_unique<CountingFrontEnd>(calls)); }
    void TearDown() override {
        // The display mode and the font directory are global and outlive a test, so both are put
        // back for the next one. Dropping the front end here also ends its use of calls, to which
        // it holds a reference, before the fixture is destroyed.
        screen::displayMode = screen::DisplayMode::Text;
        setFontDirectory(DefaultFontDirectory);
        setFrontEnd(nullptr);
    }
    FrontEndCalls calls;
};

TEST_F(InitGraphTest, EntersGraphicsOnABlackScreen) {
    // A colour other than black, so that the black screen afterwards proves InitGraph cleared it.
    screen::framebuffer.fill(5);
    std::int16_t driver = Detect;
    std::int16_t mode = 0;
    InitGraph(driver, mode, "c:\\tp\\bgi");

    EXPECT_EQ(GraphResult(), grOk);
    EXPECT_EQ(screen::displayMode, screen::DisplayMode::Graphics);
    EXPECT_EQ(countColour(0), ScreenPixels);
    EXPECT_EQ(calls.displayModeChanged, 1);
    EXPECT_EQ(GetGraphMode(), VGAHi);
}

TEST_F(InitGraphTest, FailsWithoutAReadableFontAndStaysInText) {
    ScratchDirectory notFonts;
    // The stream is a temporary, closed at the end of this statement, so the text is in the file
    // before InitGraph opens it. The two directories cover a font file that is missing and one
    // that is present but unreadable as a font; both give the same error.
    std::ofstream(notFonts.file("cp850-8x8.psf.gz")) << "not a font";
    const std::string directories[] = {"/nonexistent/morv/fonts", notFonts.path().string()};
    for (const std::string& directory : directories) {
        SCOPED_TRACE(directory);
        setFontDirectory(directory);
        screen::framebuffer.fill(5);
        std::int16_t driver = VGA;
        std::int16_t mode = VGAHi;
        InitGraph(driver, mode, "c:\\tp\\bgi");

        // The first read returns the error and clears it, so the order of these two checks
        // matters.
        EXPECT_EQ(GraphResult(), grFileNotFound);
        EXPECT_EQ(GraphResult(), grOk) << "reading the result resets it";
        EXPECT_EQ(screen::displayMode, screen::DisplayMode::Text);
        // The screen must be untouched: the font has to be loaded before anything is cleared or
        // the front end is told of a new mode.
        EXPECT_EQ(countColour(5), ScreenPixels);
        EXPECT_EQ(calls.displayModeChanged, 0);
    }
}

TEST_F(InitGraphTest, RefusesAModeThisScreenDoesNotHave) {
    // The driver is named outright, because Detect would leave the choice of mode to InitGraph and
    // the 1 would not be tested.
    std::int16_t driver = VGA;
    std::int16_t mode = 1;
    InitGraph(driver, mode, "c:\\tp\\bgi");
    EXPECT_NE(GraphResult(), grOk);
    EXPECT_EQ(screen::displayMode, screen::DisplayMode::Text);
}

using GraphModeTest = GraphicsScreen;

TEST_F(GraphModeTest, RestoreCrtModeGivesABlankTextScreen) {
    // Leaves characters in the text cells and moves the cursor, so the blank cells and the cursor
    // at 0, 0 show that RestoreCrtMode reset them.
    screen::putText("Do you want to continue?");
    RestoreCrtMode();
    EXPECT_EQ(screen::displayMode, screen::DisplayMode::Text);
    EXPECT_EQ(calls.displayModeChanged, 1);
    for (std::uint8_t cell : screen::textCells) {
        // An assertion, not an expectation: the first wrong cell ends the test instead of one
        // failure for each cell.
        ASSERT_EQ(cell, ' ');
    }
    EXPECT_EQ(screen::cursorColumn, 0);
    EXPECT_EQ(screen::cursorRow, 0);
}

TEST_F(GraphModeTest, SetGraphModeClearsTheScreenAndResetsEverySetting) {
    // Every setting is moved away from its default before the round trip through text mode, so
    // whatever survives it shows up below.
    SetColor(4);
    SetBkColor(2);
    SetFillStyle(EmptyFill, 9);
    PutPixel(300, 300, 12);
    RestoreCrtMode();
    SetGraphMode(GetGraphMode());

    EXPECT_EQ(GraphResult(), grOk);
    EXPECT_EQ(screen::displayMode, screen::DisplayMode::Graphics);
    // One change for leaving graphics and one for entering it again.
    EXPECT_EQ(calls.displayModeChanged, 2);
    EXPECT_EQ(countColour(0), ScreenPixels);

    // Default drawing colour and solid fill, both white.
    const PointType square[] = {{10, 10}, {13, 10}, {13, 13}, {10, 13}};
    FillPoly(4, square);
    // The square from 10 to 13 is 4 by 4 = 16 pixels, outline and interior together, so the count
    // is reached only if both colours are white. The full block character then adds its 8 * 8 =
    // 64.
    EXPECT_EQ(countColour(15), 16);
    OutTextXY(100, 100, "\xDB");
    EXPECT_EQ(countColour(15), 16 + 64);

    // Default background black: the empty pattern fills with it.
    screen::framebuffer.fill(7);
    // The 9 is ignored by the empty pattern; the interior shows the background colour, which would
    // be 2 if SetGraphMode had kept it.
    SetFillStyle(EmptyFill, 9);
    FillPoly(4, square);
    EXPECT_EQ(pixel(11, 11), 0);
    EXPECT_EQ(pixel(10, 10), 15);
}

// A screenshot recorder for one test.
class ScreenshotTest : public GraphicsScreen {
  protected:
    void record(const std::string& file) {
        // The recorder is registered by reference, so it must stay in place until TearDown removes
        // it. Call this once per test: a second emplace would destroy a recorder that is still
        // registered.
        recorder_.emplace(file);
        addObserver(*recorder_);
    }
    void TearDown() override {
        // Unregisters before recorder_ is destroyed with the fixture. The base TearDown has to be
        // called by hand because this override replaces it.
        if (recorder_) {
            removeObserver(*recorder_);
        }
        GraphicsScreen::TearDown();
    }

  private:
    std::optional<capture::ScreenshotRecorder> recorder_;
};

TEST_F(ScreenshotTest, LeavingGraphicsWritesTheScreenshot) {
    ScratchDirectory directory;
    const std::string file = directory.file("screen.png");
    record(file);
    PutPixel(10, 20, 14);
    RestoreCrtMode();

    const auto image = readPng(file);
    ASSERT_TRUE(image.has_value());
    // Colour 14 appears as its palette value, light yellow, and the neighbour at x = 11 is still
    // black, so the picture is neither shifted nor stored as colour numbers.
    EXPECT_EQ(hexOf(image->at(10, 20)), 0xFFFF55u);
    EXPECT_EQ(hexOf(image->at(11, 20)), 0x000000u);

    // Leaving text mode again writes nothing.
    std::filesystem::remove(file);
    // The file was deleted first, so its absence afterwards means this call, made when the screen
    // was already in text mode, wrote none.
    RestoreCrtMode();
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(ScreenshotTest, ScreenshotThatCannotBeWrittenIsReportedAndTheProgramGoesOn) {
    record("/nonexistent/morv/screen.png");
    ::testing::internal::CaptureStderr();
    RestoreCrtMode();
    const std::string errors = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(errors,
              "morv: the screenshot '/nonexistent/morv/screen.png' could not be written: "
              "No such file or directory\n");
    // The failed write must not stop the change of mode itself.
    EXPECT_EQ(screen::displayMode, screen::DisplayMode::Text);
}

// The platform started with --screenshot: the exit hooks take the last one.
PlatformOptions screenshotTo(const std::string& file) {
    PlatformOptions options;
    options.frontEnd = FrontEndChoice::Headless;
    options.screenshotFile = file;
    return options;
}

TEST_F(GraphModeTest, ProgramEndingInGraphicsWritesTheScreenshot) {
    ScratchDirectory directory;
    const std::string file = directory.file("end.png");
    // The block runs in a child process. The pixel and the exit hooks exist only there, and the
    // file is what the parent can examine afterwards.
    EXPECT_EXIT(
        {
            startPlatform(screenshotTo(file));
            PutPixel(639, 0, 4);
            Halt(0);
        },
        ::testing::ExitedWithCode(0), "");
    const auto image = readPng(file);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(hexOf(image->at(639, 0)), 0xAA0000u);
}

TEST_F(GraphModeTest, ProgramEndingInTextWritesNoScreenshot) {
    ScratchDirectory directory;
    const std::string file = directory.file("end.png");
    // The child leaves graphics before it starts the platform. In the other order the change to
    // text mode could itself write a screenshot, and the test would no longer show what happens at
    // the end of the program.
    EXPECT_EXIT(
        {
            RestoreCrtMode();
            startPlatform(screenshotTo(file));
            Halt(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace morv::platform
