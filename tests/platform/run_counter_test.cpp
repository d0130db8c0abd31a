// The window's live counter: what the title says, and when it moves.
#include "platform/front_ends/run_counter.hpp"

#include <gtest/gtest.h>

namespace morv::platform::window {
namespace {

// Only the number and the goods vary between calls, enough to make the titles of two generations
// differ. The battle sites are set but do not appear in the title.
FrameInfo generation(std::int64_t number, std::int32_t goods) {
    FrameInfo frame;
    frame.generation = number;
    frame.counts.goods = goods;
    frame.counts.bads = 280;
    frame.counts.militaryGoods = 20;
    frame.counts.militaryBads = 15;
    frame.counts.battleSites = 9;
    return frame;
}

TEST(RunCounter, TheTitleNamesTheGenerationAndTheUnitsOfEachSide) {
    EXPECT_EQ(counterTitle(generation(12, 300)),
              "MORV - generation 12 - goods 300 + 20 military, bads 280 + 15 military");
    // A frame with empty counts shows zeros instead of leaving the units out.
    EXPECT_EQ(counterTitle(FrameInfo{FrameKind::StartingPicture, 0, true, {}}),
              "MORV - generation 0 - goods 0 + 0 military, bads 0 + 0 military");
}

TEST(RunCounter, MovesAtMostOnceAnIntervalAndShowsTheLastFrameWhenTheRunStops) {
    RunCounter counter;
    EXPECT_FALSE(counter.runStops()) << "no frame yet: the plain title stays";
    EXPECT_EQ(counter.title(), PlainTitle);

    EXPECT_TRUE(counter.frameFinished(generation(1, 300), 1000));
    EXPECT_EQ(counter.title(), counterTitle(generation(1, 300)));
    // Half an interval after the title was set at 1000: the frame is noted but the title stays.
    EXPECT_FALSE(counter.frameFinished(generation(2, 301), 1000 + CounterIntervalMs / 2));
    EXPECT_FALSE(counter.frameFinished(generation(3, 302), 1000 + CounterIntervalMs - 1));
    // Exactly one interval is enough, and it is measured from the frame last shown, at 1000, not
    // from the two held back since.
    EXPECT_TRUE(counter.frameFinished(generation(4, 303), 1000 + CounterIntervalMs));
    EXPECT_EQ(counter.title(), counterTitle(generation(4, 303)));

    EXPECT_FALSE(counter.frameFinished(generation(5, 304), 1000 + CounterIntervalMs + 1));
    // True means that the title has changed and must be set again; a second call has nothing new
    // and gives false.
    EXPECT_TRUE(counter.runStops()) << "generation 5 is on the screen, not yet in the title";
    EXPECT_EQ(counter.title(), counterTitle(generation(5, 304)));
    EXPECT_FALSE(counter.runStops()) << "already shown";

    // A run resumed after a short pause shows its first frame at once.
    EXPECT_TRUE(counter.frameFinished(generation(6, 305), 1000 + CounterIntervalMs + 2));
}

}  // namespace
}  // namespace morv::platform::window
