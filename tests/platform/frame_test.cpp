// The frame event and the other moments the observers hear of.
#include "platform/pc/frame.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/pc/crt.hpp"
#include "platform/pc/front_end.hpp"
#include "platform/pc/graph.hpp"
#include "platform/pc/keyboard.hpp"
#include "platform/pc/screen.hpp"

namespace morv::platform {
namespace {

// Writes what it hears, with its name, into one shared log.
class LoggingObserver : public FrameObserver {
  public:
    // The log is kept by reference and shared with the other observer and the front end, so it
    // shows the order across all three. It must outlive them.
    LoggingObserver(std::string name, std::vector<std::string>& log)
        : name_(std::move(name)), log_(log) {}

    // Pixel 5 is logged to show that the frame carries the current framebuffer; a test sets that
    // pixel beforehand.
    void frameFinished(const Frame& frame) override {
        log_.push_back(name_ + " frame " + std::to_string(frame.info.generation) + " pixel " +
                       std::to_string(frame.pixels[5]));
    }
    bool wantsCounts() const override { return counts; }
    void leavingGraphics() override { log_.push_back(name_ + " leaving graphics"); }
    void toneChanged(std::uint16_t hz) override {
        log_.push_back(name_ + " tone " + std::to_string(hz));
    }
    void timePassed(std::uint16_t ms) override {
        log_.push_back(name_ + " time " + std::to_string(ms));
    }
    void programEnding() override { log_.push_back(name_ + " ending"); }

    // Public so that a test can switch the answer of wantsCounts while the observer is registered.
    bool counts = false;

  protected:
    std::string name_;
    std::vector<std::string>& log_;
};

class LoggingFrontEnd final : public FrontEnd {
  public:
    explicit LoggingFrontEnd(std::vector<std::string>& log) : log_(log) {}

    void textWritten(std::string_view) override {}
    void textCleared() override {}
    void displayModeChanged() override {}
    void graphicsDrawn() override {}
    void pollInput(bool wait) override {
        // Logs which kind of poll was asked for and supplies no key, so a caller that waits for
        // one would not get it from here.
        log_.push_back(wait ? "front end waits" : "front end polls");
    }
    void sound(std::uint16_t hz) override {
        log_.push_back("front end sound " + std::to_string(hz));
    }
    void delay(std::uint16_t ms) override {
        log_.push_back("front end delay " + std::to_string(ms));
    }
    bool watchesRun() const override { return watched; }
    bool wantsCounts() const override { return counts; }
    void frameFinished(const Frame& frame) override {
        log_.push_back("front end frame " + std::to_string(frame.info.generation));
    }

    bool watched = false;
    bool counts = false;

  private:
    std::vector<std::string>& log_;
};

class FrameEvent : public ::testing::Test {
  protected:
    // The front end is handed over, and the raw pointer kept for the tests to set its flags. The
    // order of the two addObserver calls is the order the logs expect.
    void SetUp() override {
        auto owned = std::make_unique<LoggingFrontEnd>(log);
        frontEnd = owned.get();
        setFrontEnd(std::move(owned));
        addObserver(first);
        addObserver(second);
    }
    // Observers are fixture members and must be taken out before they are destroyed. One test has
    // already removed the first, so removing it again has to be harmless. The framebuffer is
    // global and would carry pixel values into the next test.
    void TearDown() override {
        removeObserver(first);
        removeObserver(second);
        setFrontEnd(nullptr);
        screen::framebuffer.fill(0);
    }

    // Declared before the observers because members are initialised in this order and both bind a
    // reference to it.
    std::vector<std::string> log;
    LoggingObserver first{"first", log};
    LoggingObserver second{"second", log};
    LoggingFrontEnd* frontEnd = nullptr;
};

// Observers hear of the frame before input is polled, and the front end gets it last. The poll
// must not wait, or a run without key presses would stop at each frame.
TEST_F(FrameEvent, RecordersInTheirOrderThenTheFrontEndTakesInputPresentsAndPaces) {
    screen::framebuffer[5] = 12;
    finishFrame({FrameKind::Generation, 7, false, {}});
    EXPECT_EQ(log, (std::vector<std::string>{"first frame 7 pixel 12", "second frame 7 pixel 12",
                                             "front end polls", "front end frame 7"}));
}

// Delay is called as well, to show that the removal covers time as much as frames. The pixel is 0
// because the framebuffer was cleared.
TEST_F(FrameEvent, ARemovedRecorderHearsNothingMore) {
    removeObserver(first);
    finishFrame({FrameKind::Generation, 1, false, {}});
    Delay(5);
    EXPECT_EQ(
        log, (std::vector<std::string>{"second frame 1 pixel 0", "front end polls",
                                       "front end frame 1", "second time 5", "front end delay 5"}));
}

// Runs in a child process, as finishFrame must not return here: the pending break ends the program
// with code 255. Coming back from the block without exiting would fail the test.
TEST_F(FrameEvent, APendingCtrlBreakEndsTheProgramAtTheFrame) {
    EXPECT_EXIT(
        {
            keyboard::pushCtrlBreak();
            finishFrame({});
        },
        ::testing::ExitedWithCode(255), "");
}

// One interested party is enough. The observer's flag is reset before the front end's is set, so
// each is shown to suffice alone.
TEST_F(FrameEvent, CountsAreWantedWhenAnyoneWantsThem) {
    EXPECT_FALSE(frameCountsWanted());
    second.counts = true;
    EXPECT_TRUE(frameCountsWanted());
    second.counts = false;
    frontEnd->counts = true;
    EXPECT_TRUE(frameCountsWanted());
}

// Two observers are registered from the start, yet the first answer is false: their presence alone
// does not make the run watched.
TEST_F(FrameEvent, TheRunIsWatchedWhenTheFrontEndWatchesIt) {
    EXPECT_FALSE(runIsWatched());
    frontEnd->watched = true;
    EXPECT_TRUE(runIsWatched());
}

// Sound(18) leaves no entry at all, so 440 stays the current tone. A tone goes to the front end
// first, but a delay reaches the observers before the front end carries it out. NoSound is passed
// on as tone 0.
TEST_F(FrameEvent, TheSpeakerReachesRecordersOnlyWhenItSounds) {
    Sound(440);
    Sound(18);  // changes nothing
    Delay(100);
    NoSound();
    EXPECT_EQ(log,
              (std::vector<std::string>{"front end sound 440", "first tone 440", "second tone 440",
                                        "first time 100", "second time 100", "front end delay 100",
                                        "front end sound 0", "first tone 0", "second tone 0"}));
}

// Entering graphics logs nothing, and of the two RestoreCrtMode calls just the first leaves an
// entry for each observer. The check of GraphResult comes first, since without graphics mode there
// would be nothing to leave.
TEST_F(FrameEvent, LeavingGraphicsIsToldOnlyWhenGraphicsModeIsLeft) {
    std::int16_t driver = Detect;
    std::int16_t mode = 0;
    InitGraph(driver, mode, "");
    ASSERT_EQ(GraphResult(), grOk);
    RestoreCrtMode();
    RestoreCrtMode();  // already in text mode
    EXPECT_EQ(log, (std::vector<std::string>{"first leaving graphics", "second leaving graphics"}));
}

// The log holds the observers' entries alone: this call does not go through the front end.
TEST_F(FrameEvent, TheEndIsToldToEveryRecorder) {
    observers::programEnding();
    EXPECT_EQ(log, (std::vector<std::string>{"first ending", "second ending"}));
}

}  // namespace
}  // namespace morv::platform
