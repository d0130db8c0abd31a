// The status line of a sweep on a terminal.
#include <gtest/gtest.h>

#include <string>

#include "commands/sweep_command.hpp"

namespace morv::commands {
namespace {

// At 50 of 200 runs a quarter of the 40 bar cells is filled; 50 runs in 10 s give 5.0 runs/s, so
// the other 150 need 30 s.
TEST(SweepProgress, ABarTheShareTheCountTheRateAndTheTimeLeft) {
    EXPECT_EQ(progressLine(50, 200, 10.0, 100),
              "[##########..............................]  25% 50/200 runs 5.0 runs/s 0:30 left");
    // No run is done yet, so there is no rate to divide by and the time left stays open.
    EXPECT_EQ(progressLine(0, 7, 0.0, 100),
              "[........................................]   0% 0/7 runs 0.0 runs/s -:-- left");
    // The substr skips 40 cells and two brackets; 39999 s are 11:06:39.
    EXPECT_EQ(progressLine(1, 40000, 1.0, 100).substr(42),
              "   0% 1/40000 runs 1.0 runs/s 11:06:39 left");
    EXPECT_EQ(progressLine(9, 9, 3.0, 100).substr(0, 47),
              "[########################################] 100%");
}

TEST(SweepProgress, FitsANarrowTerminal) {
    for (const int columns : {10, 30, 50, 60, 79}) {
        const std::string line = progressLine(123, 4567, 12.5, columns);
        EXPECT_LT(static_cast<int>(line.size()), columns) << line;
    }
    // Without room for a bar, the figures alone.
    EXPECT_EQ(progressLine(123, 4567, 12.5, 45), "   2% 123/4567 runs 9.8 runs/s 7:32 left");
    // The figures take 40 characters, so a 9-character bar makes 49, one under the width.
    EXPECT_EQ(progressLine(123, 4567, 12.5, 50),
              "[.......]   2% 123/4567 runs 9.8 runs/s 7:32 left");
}

}  // namespace
}  // namespace morv::commands
