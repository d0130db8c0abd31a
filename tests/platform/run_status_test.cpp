/*
 * Checks the words and the timing of the status title that a front end shows while generations
 * run. Plain functions for speed steps, grouped digits and generation periods are tried with fixed
 * values, then the title text built from counts, then the clock that holds changes back, and
 * RunTitle, which joins text and clock over a whole run. Times are passed in as numbers, so no
 * test waits. A RunTitle carries its last counted frame and its last change from call to call, so
 * the order of calls inside those tests matters.
 */
#include "platform/front_ends/run_status.hpp"
#include "support/case_names.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace morv::platform {
namespace {

struct SpeedCase {
    int speed;
    int notches;
    int expected;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SpeedCase; without it a failing case would be shown as raw bytes.
void PrintTo(const SpeedCase& c, std::ostream* out) {
    *out << "speed ";
    if (c.speed == MaxSpeed) {
        *out << "max";
    } else {
        *out << c.speed;
    }
    *out << " by " << c.notches << " notches";
}

class SpeedSteps : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(SpeedSteps, DoubleOrHalveWithinTheBounds) {
    const SpeedCase& c = GetParam();
    EXPECT_EQ(speedAfterNotches(c.speed, c.notches), c.expected)
        << c.speed << " after " << c.notches << " notches";
}

// Halving drops the fraction: 10 by -2 goes 10, 5, 2. Doubling may reach 1000 but not pass it: 500
// gives 1000, 501 would give 1002 and so becomes max, and 10 by 7 would give 1280. Going down, max
// and 5000 both land on 1000 first, not on half their value.
INSTANTIATE_TEST_SUITE_P(
    Table, SpeedSteps,
    ::testing::Values(SpeedCase{10, 0, 10}, SpeedCase{10, 1, 20}, SpeedCase{10, 2, 40},
                      SpeedCase{10, -1, 5}, SpeedCase{10, -2, 2}, SpeedCase{10, -3, 1},
                      // The slow end holds at 1 a second.
                      SpeedCase{1, -1, 1}, SpeedCase{3, -5, 1}, SpeedCase{1, 1, 2},
                      // The fast end: past 1000 a second comes max, which holds.
                      SpeedCase{320, 1, 640}, SpeedCase{640, 1, MaxSpeed}, SpeedCase{500, 1, 1000},
                      SpeedCase{501, 1, MaxSpeed}, SpeedCase{10, 7, MaxSpeed},
                      SpeedCase{10, 50, MaxSpeed}, SpeedCase{MaxSpeed, 1, MaxSpeed},
                      SpeedCase{MaxSpeed, -1, 1000}, SpeedCase{MaxSpeed, -2, 500},
                      SpeedCase{MaxSpeed, -50, 1},
                      // A speed from the command line above the counted range.
                      SpeedCase{5000, -1, 1000}, SpeedCase{5000, 1, MaxSpeed},
                      // Round trips.
                      SpeedCase{7, -1, 3}, SpeedCase{3, 1, 6}),
    morv::testing::PrintedName{});

TEST(SpeedSteps, NotchByNotchFromTheDefault) {
    int speed = DefaultSpeed;
    std::vector<int> up;
    while (speed != MaxSpeed) {
        speed = speedAfterNotches(speed, 1);
        up.push_back(speed);
    }
    EXPECT_EQ(up, (std::vector<int>{20, 40, 80, 160, 320, 640, MaxSpeed}));
    std::vector<int> down;
    while (speed != SlowestSpeed) {
        speed = speedAfterNotches(speed, -1);
        down.push_back(speed);
    }
    // The way down is not the way up reversed: it starts at 1000, not 640, and 125 halves to 62.
    EXPECT_EQ(down, (std::vector<int>{1000, 500, 250, 125, 62, 31, 15, 7, 3, 1}));
}

TEST(SpeedText, CountsOrMax) {
    EXPECT_EQ(speedText(10), "10/s");
    EXPECT_EQ(speedText(1), "1/s");
    EXPECT_EQ(speedText(1000), "1,000/s");
    EXPECT_EQ(speedText(MaxSpeed), "max");
}

// The sign takes no part in the grouping, and a full first group such as 100,000 gets no comma
// before it. The smallest 64-bit value has no positive counterpart, so it can't be handled by
// negating it first.
TEST(GroupedDigits, CommaEveryThreeDigits) {
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {1234, "1,234"},
        {100000, "100,000"},
        {1234567, "1,234,567"},
        {-1234, "-1,234"},
        {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(groupedDigits(value), text) << value;
    }
}

TEST(RunTitle, ShowsGenerationUnitsAndSpeed) {
    const auto counts = [](int goods, int bads, int militaryGoods, int militaryBads) {
        GenerationCounts c;
        c.goods = goods;
        c.bads = bads;
        c.militaryGoods = militaryGoods;
        c.militaryBads = militaryBads;
        c.battleSites = 77;  // not shown
        c.cellsChanged = 55;
        return c;
    };
    EXPECT_EQ(runTitle(1234, counts(210, 180, 12, 9), 10),
              "MORV - generation 1,234 - goods 210 (12) - bads 180 (9) - 10/s");
    EXPECT_EQ(runTitle(0, counts(0, 0, 0, 0), 1),
              "MORV - generation 0 - goods 0 (0) - bads 0 (0) - 1/s");
    // Each count lands in its own place.
    EXPECT_EQ(runTitle(5, counts(1, 2, 3, 4), MaxSpeed),
              "MORV - generation 5 - goods 1 (3) - bads 2 (4) - max");
    EXPECT_EQ(runTitle(1000000, counts(10201, 0, 0, 0), 640),
              "MORV - generation 1,000,000 - goods 10,201 (0) - bads 0 (0) - 640/s");
    EXPECT_EQ(PlainTitle, "MORV");
}

TEST(TitleClock, ChangesAtMostOncePerPeriod) {
    TitleClock clock;
    EXPECT_FALSE(titleDue(clock, "MORV", 0)) << "already shown";
    // A fresh clock lets the first change through without a wait, even at time 0. A true answer
    // also records the text as shown, so asking has an effect of its own.
    EXPECT_TRUE(titleDue(clock, "a", 0));
    EXPECT_EQ(clock.shown, "a");
    EXPECT_FALSE(titleDue(clock, "b", 100));
    EXPECT_FALSE(titleDue(clock, "b", TitlePeriodMs - 1));
    EXPECT_EQ(clock.shown, "a");
    EXPECT_TRUE(titleDue(clock, "b", TitlePeriodMs));
    EXPECT_FALSE(titleDue(clock, "b", 10 * TitlePeriodMs)) << "nothing new to show";
    // The wait counts from the last change, not from the last question.
    EXPECT_TRUE(titleDue(clock, "c", 10 * TitlePeriodMs + 1));
    EXPECT_FALSE(titleDue(clock, "d", 10 * TitlePeriodMs + 2));
    EXPECT_TRUE(titleDue(clock, "d", 10 * TitlePeriodMs + 2, true)) << "urgent";
    EXPECT_EQ(clock.shown, "d");
}

// Marks the frame as counted, without which RunTitle would not use its numbers; the counts not set
// here come out as 0 in the titles.
FrameInfo frameOf(std::int64_t generation, std::int32_t goods) {
    FrameInfo info;
    info.generation = generation;
    info.counts.goods = goods;
    info.counted = true;
    return info;
}

TEST(RunTitleOfAFrontEnd, FramesAtMostOncePerPeriodSpeedAndLeavingAtOnce) {
    RunTitle title;
    const std::optional<std::string> none;
    EXPECT_EQ(title.speedChanged(20, 0), none) << "no run yet: the plain title stays";
    EXPECT_EQ(title.frameShown(frameOf(0, 5), 10, 0),
              "MORV - generation 0 - goods 5 (0) - bads 0 (0) - 10/s");
    // Refused for the title, but its counts are kept: the speed change at 120 shows generation 1
    // and goods 6.
    EXPECT_EQ(title.frameShown(frameOf(1, 6), 10, 100), none) << "too soon";
    // A new speed shows at once, with the last frame's counts.
    EXPECT_EQ(title.speedChanged(20, 120), "MORV - generation 1 - goods 6 (0) - bads 0 (0) - 20/s");
    EXPECT_EQ(title.frameShown(frameOf(2, 7), 20, 130), none);
    // The speed change at 120 restarted the wait, so the period is counted from there and not from
    // the frame shown at 0. Frame 2 never reaches the title.
    EXPECT_EQ(title.frameShown(frameOf(3, 8), 20, 120 + TitlePeriodMs),
              "MORV - generation 3 - goods 8 (0) - bads 0 (0) - 20/s");
    EXPECT_EQ(title.runLeft(120 + TitlePeriodMs + 1), "MORV") << "the pause, at once";
    EXPECT_EQ(title.speedChanged(40, 1000), none) << "outside the run";
    EXPECT_EQ(title.runLeft(1001), none) << "already plain";
    EXPECT_EQ(title.frameShown(frameOf(4, 9), 40, 1002),
              "MORV - generation 4 - goods 9 (0) - bads 0 (0) - 40/s");
}

TEST(RunTitleOfAFrontEnd, CountsAreWantedOnlyForAFrameThatCanChangeTheTitle) {
    RunTitle title;
    EXPECT_TRUE(title.countsWanted(0)) << "the first frame of a run";
    FrameInfo uncounted = frameOf(0, 0);
    uncounted.counted = false;
    EXPECT_EQ(title.frameShown(uncounted, 10, 0), std::nullopt) << "nothing to tell";
    EXPECT_TRUE(title.countsWanted(1)) << "still no frame counted";
    ASSERT_TRUE(title.frameShown(frameOf(1, 5), 10, 1000).has_value());
    EXPECT_FALSE(title.countsWanted(1000 + TitlePeriodMs - 1));
    EXPECT_TRUE(title.countsWanted(1000 + TitlePeriodMs));
    // An uncounted frame keeps the last counted one's numbers for a new speed.
    uncounted.generation = 2;
    EXPECT_EQ(title.frameShown(uncounted, 10, 1100), std::nullopt);
    EXPECT_EQ(title.speedChanged(20, 1100),
              "MORV - generation 1 - goods 5 (0) - bads 0 (0) - 20/s");
    // Leaving the run forgets it: the next run's first frame is counted.
    ASSERT_TRUE(title.runLeft(1101).has_value());
    // True only 1 ms after a title change, since with no counted frame the period doesn't matter;
    // for the same reason the new speed below has nothing to show.
    EXPECT_TRUE(title.countsWanted(1102));
    EXPECT_EQ(title.speedChanged(40, 1103), std::nullopt);
}

// 1000 ms divided by the speed: 10 a second gives 100 ms. Max gives 0, no wait at all.
TEST(GenerationPeriod, OfCountedSpeedsAndMax) {
    EXPECT_DOUBLE_EQ(generationPeriodMs(10), 100);
    EXPECT_DOUBLE_EQ(generationPeriodMs(1), 1000);
    EXPECT_DOUBLE_EQ(generationPeriodMs(MaxSpeed), 0);
}

}  // namespace
}  // namespace morv::platform
