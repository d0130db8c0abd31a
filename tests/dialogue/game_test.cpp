#include "dialogue/game.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "display/run_counts.hpp"
#include "platform/pc/crt.hpp"
#include "platform/pc/frame.hpp"
#include "platform/pc/keyboard.hpp"
#include "platform/pc/line_input.hpp"
#include "platform/pc/screen.hpp"
#include "platform/pc/system.hpp"
#include "simulation/picture.hpp"
#include "simulation/world.hpp"
#include "support/board_screen.hpp"
#include "support/event_front_end.hpp"

namespace morv::platform {
void PrintTo(const FrameInfo& frame, std::ostream* out) {
    *out << (frame.kind == FrameKind::StartingPicture ? "start " : "generation ")
         << frame.generation << (frame.runStarts ? " (run starts)" : "");
}
}  // namespace morv::platform

namespace morv::dialogue {
namespace {

TEST(AskYesNo, OnlyTheFirstCharacterOfTheLineCounts) {
    struct Case {
        const char* typed;
        char answer;
    };
    for (const Case& c : {Case{"y\r", 'y'}, Case{"yes\r", 'y'}, Case{"no\r", 'n'}, Case{"Y\r", 'Y'},
                          Case{" y\r", ' '}, Case{"x\r", 'x'}}) {
        testing::EventConsole console;
        console.type(c.typed);
        EXPECT_EQ(askYesNo("Question?(y,n)"), c.answer) << c.typed;
        std::string echoed(c.typed);
        echoed.back() = '\n';
        EXPECT_EQ(console.frontEnd->transcript, "Question?(y,n)" + echoed);
        EXPECT_TRUE(platform::lineInput::unread().empty()) << "the rest of the line is dropped";
    }
}

TEST(AskYesNo, AnEmptyLineAnswersCarriageReturnAndOneMoreLineIsDiscarded) {
    testing::EventConsole console;
    console.type("\ry\rn\r");
    EXPECT_EQ(askYesNo("Q?"), '\r');
    EXPECT_EQ(console.frontEnd->transcript, "Q?\ny\n");
    char next = 0;
    platform::Read(next);
    EXPECT_EQ(next, 'n') << "the line after the discarded one is the next answer";
}

void expectRuleSet(const simulation::RuleSet& actual, const simulation::RuleSet& expected) {
    EXPECT_EQ(actual.goodSurvivalMin, expected.goodSurvivalMin);
    EXPECT_EQ(actual.goodSurvivalMax, expected.goodSurvivalMax);
    EXPECT_EQ(actual.goodBirthMin, expected.goodBirthMin);
    EXPECT_EQ(actual.goodBirthMax, expected.goodBirthMax);
    EXPECT_EQ(actual.goodMilitaryNeed, expected.goodMilitaryNeed);
    EXPECT_EQ(actual.badSurvivalMin, expected.badSurvivalMin);
    EXPECT_EQ(actual.badSurvivalMax, expected.badSurvivalMax);
    EXPECT_EQ(actual.badBirthMin, expected.badBirthMin);
    EXPECT_EQ(actual.badBirthMax, expected.badBirthMax);
    EXPECT_EQ(actual.badMilitaryNeed, expected.badMilitaryNeed);
}

const std::string RulePrompts[6][2] = {
    {"Give the existence interval of the life of the goods", " ( Between 0 and 8 ) :"},
    {"Give the interval of needed monster for the birth of the goods", " ( Between 1 and 8 ) :"},
    {"Tell me how many units are needed to create a good military unit", " ( Between 1 and 8 ) :"},
    {"Give the existence interval of the life of the bads", " ( Between 0 and 8 ) :"},
    {"Give the interval of needed monster for the birth of the bads", " ( Between 1 and 8 ) :"},
    {"Tell me how many units are needed to create a bad military unit", " ( Between 1 and 8 ) :"},
};

TEST(ReadRuleSet, SixPromptsFillTheTenFieldsWithTheBadSideNegated) {
    testing::EventConsole console;
    simulation::RuleSet& ruleSet = gameWorld().ruleSet;
    ruleSet = {};
    console.type("2 3\r3 3\r4\r1 5\r2 6\r7\r");
    readRuleSet();
    expectRuleSet(ruleSet, {2, 3, 3, 3, 4, -1, -5, -2, -6, -7});
    const std::string typedLines[6] = {"2 3", "3 3", "4", "1 5", "2 6", "7"};
    std::string expected;
    for (int i = 0; i < 6; ++i) {
        expected += RulePrompts[i][0] + "\n" + RulePrompts[i][1] + "\n" + typedLines[i] + "\n";
    }
    EXPECT_EQ(console.frontEnd->transcript, expected);
}

TEST(ReadRuleSet, NumbersMayBeSplitOverLinesAndExtraNumbersAreLost) {
    testing::EventConsole console;
    simulation::RuleSet& ruleSet = gameWorld().ruleSet;
    ruleSet = {};
    // Two lines for the first interval, empty lines before a number, a third
    // number lost, a sign and a hexadecimal number, the lowest 16-bit value.
    console.type("2\r3\r\r\r3 3 9\r+4\r$A 1\r$b\r-32768\r5\r");
    readRuleSet();
    expectRuleSet(ruleSet, {2, 3, 3, 3, 4, -10, -1, -11, -32768, -5});
}

TEST(ReadRuleSetDeathTest, AnInvalidNumberStopsWithError106AndTooLargeOneWith201) {
    EXPECT_EXIT(
        {
            testing::EventConsole console;
            console.type("x\r");
            readRuleSet();
        },
        ::testing::ExitedWithCode(106), "");
    EXPECT_EXIT(
        {
            testing::EventConsole console;
            console.type("2 3\r40000\r");
            readRuleSet();
        },
        ::testing::ExitedWithCode(201), "");
}

// Notes what the field shows each time the front end gets its turn during the
// run; every key the game needs is queued before it starts.
class WatchingFrontEnd final : public platform::FrontEnd {
  public:
    std::vector<int> shownAtEachTurn;  // the colour of the watched cell

    void textWritten(std::string_view) override {}
    void textCleared() override {}
    void displayModeChanged() override {}
    void graphicsDrawn() override {}
    void pollInput(bool wait) override {
        if (wait && !platform::keyboard::hasKey()) {
            platform::Halt(platform::CtrlBreakExitCode);  // the test gave too few keys
        }
        if (!wait && platform::screen::displayMode == platform::screen::DisplayMode::Graphics) {
            shownAtEachTurn.push_back(testing::cellColour(0, 1));
        }
    }
    void sound(std::uint16_t) override {}
    void delay(std::uint16_t) override {}
};

// With an automatic pause the keyboard is not tested, but the front end still
// gets its turn before every generation and after the last, so that a window
// shows (and paces) each one.
TEST(PlayGame, TheAutomaticPauseLetsTheFrontEndShowEveryGeneration) {
    while (platform::keyboard::hasKey()) {
        platform::keyboard::popKey();
    }
    auto owned = std::make_unique<WatchingFrontEnd>();
    WatchingFrontEnd* frontEnd = owned.get();
    platform::setFrontEnd(std::move(owned));
    testing::EventConsole::type("n\rn\r2 3\r3 3\r9\r2 3\r3 3\r9\r");
    // A blinker drawn upright in column 1, rows 0 to 2: it lies flat in row 1
    // (over the watched cell (0, 1)) in every odd generation.
    for (std::uint8_t scanCode :
         {platform::ScanCodes::Right, platform::ScanCodes::Insert, platform::ScanCodes::Down,
          platform::ScanCodes::Insert, platform::ScanCodes::Down, platform::ScanCodes::Insert}) {
        platform::keyboard::pushExtendedKey(scanCode);
    }
    testing::EventConsole::type("qn\rn\r");
    pauseAfter = 3;
    playGame();
    pauseAfter = 0;
    constexpr int Blue = 1, Green = 2;
    EXPECT_EQ(frontEnd->shownAtEachTurn, (std::vector<int>{Blue, Green, Blue, Green}));
    platform::setFrontEnd(nullptr);
}

// Keeps every frame of the run; types keys once a number of frames have passed
// (a key pressed while the run goes), and may be one that someone watches.
class FrameFrontEnd final : public platform::FrontEnd {
  public:
    std::vector<platform::FrameInfo> frames;
    std::vector<int> shownInFrame;  // the colour of the watched cell (0, 1)
    bool watched = false;
    bool countsWanted = false;
    std::size_t typeAfterFrames = 0;
    std::string keysToType;

    void textWritten(std::string_view) override {}
    void textCleared() override {}
    void displayModeChanged() override {}
    void graphicsDrawn() override {}
    void pollInput(bool wait) override {
        if (wait && !platform::keyboard::hasKey()) {
            platform::Halt(platform::CtrlBreakExitCode);  // the test gave too few keys
        }
    }
    void sound(std::uint16_t) override {}
    void delay(std::uint16_t) override {}
    bool watchesRun() const override { return watched; }
    bool wantsCounts() const override { return countsWanted; }
    void frameFinished(const platform::Frame& frame) override {
        EXPECT_EQ(frame.mode, platform::screen::DisplayMode::Graphics);
        EXPECT_EQ(frame.pixels.data(), platform::screen::framebuffer.data());
        frames.push_back(frame.info);
        shownInFrame.push_back(testing::cellColour(0, 1));
        if (frames.size() == typeAfterFrames) {
            testing::EventConsole::type(keysToType);
        }
    }
};

// Installs a frame front end for one test and draws a blinker upright in
// column 1, rows 0 to 2, in the editor: it lies flat in row 1 (over the
// watched cell (0, 1)) in every odd generation. The keys after the editor's
// are the test's.
class RunFrames : public ::testing::Test {
  protected:
    void SetUp() override {
        while (platform::keyboard::hasKey()) {
            platform::keyboard::popKey();
        }
        auto owned = std::make_unique<FrameFrontEnd>();
        frontEnd = owned.get();
        platform::setFrontEnd(std::move(owned));
        testing::EventConsole::type("n\rn\r2 3\r3 3\r9\r2 3\r3 3\r9\r");
        for (std::uint8_t scanCode : {platform::ScanCodes::Right, platform::ScanCodes::Insert,
                                      platform::ScanCodes::Down, platform::ScanCodes::Insert,
                                      platform::ScanCodes::Down, platform::ScanCodes::Insert}) {
            platform::keyboard::pushExtendedKey(scanCode);
        }
        testing::EventConsole::type("q");
    }
    void TearDown() override {
        pauseAfter = 0;
        platform::setFrontEnd(nullptr);
    }

    static platform::FrameInfo starting() {
        return {platform::FrameKind::StartingPicture, 0, true, {}};
    }
    static platform::FrameInfo generation(std::int64_t number, bool runStarts = false) {
        return {platform::FrameKind::Generation, number, runStarts, {}};
    }

    FrameFrontEnd* frontEnd = nullptr;
};

TEST_F(RunFrames, AFrameForTheStartingPictureThenOneForEachGenerationAcrossPauses) {
    // Three generations, a pause, three more after continuing, then the end.
    pauseAfter = 3;
    testing::EventConsole::type("n\ry\rn\rn\r");
    playGame();
    EXPECT_EQ(frontEnd->frames, (std::vector<platform::FrameInfo>{
                                    starting(), generation(1, true), generation(2), generation(3),
                                    generation(4, true), generation(5), generation(6)}));
    constexpr int Blue = 1, Green = 2;
    EXPECT_EQ(frontEnd->shownInFrame,
              (std::vector<int>{Blue, Green, Blue, Green, Blue, Green, Blue}));
}

TEST_F(RunFrames, WithoutAnAutomaticPauseTheKeyEndsTheRunAfterTheFrameItCameIn) {
    frontEnd->typeAfterFrames = 3;  // during generation 2
    frontEnd->keysToType = "\rn\rn\r";
    playGame();
    EXPECT_EQ(frontEnd->frames,
              (std::vector<platform::FrameInfo>{starting(), generation(1, true), generation(2)}));
}

TEST_F(RunFrames, AnUnwatchedCountedRunLeavesTypedKeysForThePause) {
    // A script typing ahead during the run: its keys answer the pause's questions.
    pauseAfter = 4;
    frontEnd->typeAfterFrames = 2;
    frontEnd->keysToType = "n\rn\r";
    playGame();
    ASSERT_EQ(frontEnd->frames.size(), 5u);
    EXPECT_EQ(frontEnd->frames.back(), generation(4));
}

TEST_F(RunFrames, AWatchedCountedRunPausesAtTheGenerationShownWhenAKeyComes) {
    pauseAfter = 100000;
    frontEnd->watched = true;
    frontEnd->typeAfterFrames = 3;  // generation 2 on screen
    frontEnd->keysToType = "\rn\rn\r";
    playGame();
    EXPECT_EQ(frontEnd->frames,
              (std::vector<platform::FrameInfo>{starting(), generation(1, true), generation(2)}));
    // The picture saved or shown after the pause is generation 2: the blinker upright.
    EXPECT_EQ(gameWorld().nextPicture(0, 1), simulation::Empty);
    EXPECT_EQ(gameWorld().nextPicture(1, 0), simulation::Good);
}

TEST_F(RunFrames, CountsComeOnlyWhenSomeoneWantsThem) {
    pauseAfter = 1;
    testing::EventConsole::type("n\rn\r");
    playGame();
    ASSERT_EQ(frontEnd->frames.size(), 2u);
    EXPECT_EQ(frontEnd->frames[1].counts, platform::GenerationCounts{});
    EXPECT_FALSE(frontEnd->frames[1].counted);
}

TEST_F(RunFrames, TheCountsOfTheBlinker) {
    frontEnd->countsWanted = true;
    pauseAfter = 2;
    testing::EventConsole::type("n\rn\r");
    playGame();
    ASSERT_EQ(frontEnd->frames.size(), 3u);
    // Three goods throughout; each step turns two cells and keeps the centre.
    EXPECT_EQ(frontEnd->frames[0].counts, (platform::GenerationCounts{3, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(frontEnd->frames[0].counted && frontEnd->frames[2].counted);
    EXPECT_EQ(frontEnd->frames[1].counts.goods, 3);
    EXPECT_EQ(frontEnd->frames[1].counts.cellsChanged, 4);
    EXPECT_EQ(frontEnd->frames[2].counts.cellsChanged, 4);
    EXPECT_EQ(frontEnd->frames[2].counts.battleSites, 0);
}

TEST(RunCounts, UnitsBattleSitesBonusAndChangesOfAStep) {
    // The step's own battle-site count and bonus, the units of the next picture
    // and the cells in which it differs from the current one.
    simulation::World world;
    simulation::clearPicture(world.currentPicture);
    world.currentPicture(5, 5) = simulation::Good;
    world.currentPicture(7, 5) = simulation::Bad;
    simulation::clearPicture(world.nextPicture);
    world.nextPicture(5, 5) = simulation::Good;
    world.nextPicture(30, 30) = simulation::MilitaryGood;
    world.nextPicture(31, 30) = simulation::MilitaryBad;
    world.nextPicture(32, 30) = simulation::MilitaryBad;
    world.battleSiteCount = 3;
    world.strengthBonus = -2;
    const platform::GenerationCounts counts = display::countGeneration(world);
    EXPECT_EQ(counts, (platform::GenerationCounts{1, 0, 1, 2, 3, -2, 4}));
    EXPECT_EQ(display::countStartingPicture(world),
              (platform::GenerationCounts{1, 1, 0, 0, 0, 0, 0}));
}

TEST(RunCounts, TheStepCountsTheFightingCellsAsBattleSites) {
    // A good at (5, 5) and a bad at (7, 5): the three cells of column 6 beside
    // both see the two sides.
    simulation::World world;
    simulation::clearPicture(world.currentPicture);
    world.currentPicture(5, 5) = simulation::Good;
    world.currentPicture(7, 5) = simulation::Bad;
    world.ruleSet = {2, 3, 3, 3, 3, -2, -3, -3, -3, -3};
    simulation::computeGeneration(world);
    EXPECT_EQ(display::countGeneration(world).battleSites, 3);
}

TEST(RunCounts, TheRulesInTheirNotationAsTheyWereTyped) {
    auto world = std::make_unique<simulation::World>();
    world->ruleSet = simulation::RuleSet{2, 3, 3, 3, 4, -1, -5, -2, -6, -7};
    EXPECT_EQ(display::describeRules(*world), "goods 2-3/3-3/4 bads 1-5/2-6/7 insurrection");
    world->insurrectionOff = true;
    EXPECT_EQ(display::describeRules(*world), "goods 2-3/3-3/4 bads 1-5/2-6/7 no-insurrection");
    // A value typed at the prompts that no picture file holds is shown as typed.
    world->ruleSet.goodBirthMax = 300;
    world->ruleSet.badMilitaryNeed = -32768;
    EXPECT_EQ(display::describeRules(*world),
              "goods 2-3/3-300/4 bads 1-5/2-6/-32768 no-insurrection");
}

}  // namespace
}  // namespace morv::dialogue
