// How a front end that watches a run keeps it: each generation waits for its
// time at the speed of the moment, which the wheel changes during a wait.
#include "platform/front_ends/run_pace.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace morv::platform {
namespace {

double fakeNow = 0;

double fakeClock() {
    return fakeNow;
}

FrameInfo frameOf(std::int64_t generation, bool runStarts = false) {
    FrameInfo info;
    info.generation = generation;
    info.runStarts = runStarts;
    info.counts.goods = 5;
    info.counted = true;
    return info;
}

// A front end's wait: it records when each wait was to end and lets the time
// pass, unless a wheel notch during it changes the speed, which ends it then.
struct Waiting {
    explicit Waiting(RunPace& watched) : pace(watched) {}

    RunPace& pace;
    std::vector<double> untils;
    std::optional<double> notchAtMs;
    int notches = 0;
    std::optional<std::string> titleSet;

    void wait(double untilMs) {
        untils.push_back(untilMs);
        if (notchAtMs && *notchAtMs < untilMs) {
            fakeNow = *notchAtMs;
            notchAtMs.reset();
            titleSet = pace.wheel(notches);
            if (pace.speedChanged()) {
                return;
            }
        }
        fakeNow = untilMs;
    }
    // The next frame's wait, the wheel turned by that much at that time.
    std::vector<double> nextFrame(std::optional<double> notchAt = std::nullopt, int by = 0) {
        notchAtMs = notchAt;
        notches = by;
        untils.clear();
        pace.awaitGeneration(frameOf(1), [this](double untilMs) { wait(untilMs); });
        return untils;
    }
};

using Untils = std::vector<double>;

TEST(RunPace, EachGenerationWaitsForItsTimeAtTheSpeedOfTheMoment) {
    fakeNow = 0;
    RunPace pace(10, fakeClock);
    Waiting waiting{pace};
    EXPECT_TRUE(pace.awaitGeneration(frameOf(0, true), [](double) { FAIL() << "no wait"; }))
        << "the run's first frame starts the count";
    EXPECT_EQ(pace.frameShown(frameOf(0)), "MORV - generation 0 - goods 5 (0) - bads 0 (0) - 10/s");
    EXPECT_EQ(waiting.nextFrame(), (Untils{100}));
    EXPECT_EQ(waiting.nextFrame(), (Untils{200}));

    // A notch up at 240 ends the wait for 300: the next generation comes a
    // period of the new speed after the notch, and the title says so at once.
    EXPECT_EQ(waiting.nextFrame(240, 1), (Untils{300, 290}));
    EXPECT_EQ(waiting.titleSet, "MORV - generation 0 - goods 5 (0) - bads 0 (0) - 20/s");
    EXPECT_EQ(pace.speed(), 20);
    EXPECT_DOUBLE_EQ(pace.generationPeriodMs(), 50);
    EXPECT_EQ(waiting.nextFrame(), (Untils{340}));

    // Up to the full speed during a wait: it ends, and nothing waits any more.
    EXPECT_EQ(waiting.nextFrame(350, 6), (Untils{390}));
    EXPECT_EQ(pace.speed(), MaxSpeed);
    EXPECT_DOUBLE_EQ(pace.generationPeriodMs(), 0);
    EXPECT_FALSE(pace.awaitGeneration(frameOf(1), [](double) { FAIL() << "no wait at max"; }));

    // Down again: counted from the notch.
    fakeNow = 1000;
    EXPECT_EQ(pace.wheel(-1), "MORV - generation 0 - goods 5 (0) - bads 0 (0) - 1,000/s");
    EXPECT_EQ(waiting.nextFrame(), (Untils{1001}));
}

TEST(RunPace, ANotchThatChangesNothingLeavesTheWaitAlone) {
    fakeNow = 0;
    RunPace pace(SlowestSpeed, fakeClock);
    Waiting waiting{pace};
    pace.awaitGeneration(frameOf(0, true), [](double) {});
    EXPECT_EQ(pace.wheel(-1), std::nullopt);
    EXPECT_EQ(pace.wheel(0), std::nullopt);
    EXPECT_FALSE(pace.speedChanged());
    EXPECT_EQ(waiting.nextFrame(500, -1), (Untils{1000})) << "still counted from 0";

    EXPECT_EQ(pace.wheel(1), std::nullopt) << "no frame shown yet: the title stays plain";
    EXPECT_TRUE(pace.speedChanged()) << "a wait under way ends on it";
    pace.forgetSpeedChange();
    EXPECT_FALSE(pace.speedChanged());
    EXPECT_EQ(pace.speed(), 2);
}

TEST(RunPace, CountsAreWantedForTheTimeTheFrameWillBeShown) {
    struct Case {
        int speed;
        bool wantedAtOnce;
    };
    // Each run shows its first frame at 0; the next frame's counts are
    // wanted when it will be shown a title period or more after that.
    for (const Case c : {Case{2, true}, Case{4, true}, Case{10, false}, Case{MaxSpeed, false}}) {
        fakeNow = 0;
        RunPace pace(c.speed, fakeClock);
        EXPECT_TRUE(pace.countsWanted()) << "the run's first frame";
        pace.awaitGeneration(frameOf(0, true), [](double) {});
        ASSERT_TRUE(pace.frameShown(frameOf(0)).has_value());
        EXPECT_EQ(pace.countsWanted(), c.wantedAtOnce) << c.speed;
        fakeNow = TitlePeriodMs;
        EXPECT_TRUE(pace.countsWanted()) << c.speed;
        EXPECT_EQ(pace.runLeft(), std::string(PlainTitle));
    }
}

}  // namespace
}  // namespace morv::platform
