#include <gtest/gtest.h>

#include <ostream>

#include "field_fixture.hpp"
#include "reference_step.hpp"
#include "support/case_names.hpp"

namespace morv::simulation::testing {
namespace {

using reference::rebel;

// A plain unit at the centre and one military unit of its side elsewhere:
// whether the 7 x 7 search, folded once at the edges, reaches it.
struct ReachCase {
    int x, y;
    bool goodSide;
    int supportX, supportY;
    bool reached;
};

std::ostream& operator<<(std::ostream& out, const ReachCase& c) {
    return out << (c.goodSide ? "good" : "bad") << " at " << c.x << "," << c.y << ", support at "
               << c.supportX << "," << c.supportY;
}

class Rebel : public FieldTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(Rebel, SearchesTheFoldedBlock) {
    const ReachCase& c = GetParam();
    const CellState unit = c.goodSide ? Good : Bad;
    currentPicture(c.x, c.y) = unit;
    currentPicture(c.supportX, c.supportY) = c.goodSide ? MilitaryGood : MilitaryBad;
    nextPicture = currentPicture;
    nextPicture(c.x, c.y) = Empty;  // tells a write from no write
    const Units before = unitsOf(nextPicture);

    rebel(world, static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y), c.goodSide);

    Units expected = before;
    if (!c.reached) {
        expected[{c.x, c.y}] = c.goodSide ? Bad : Good;
    }
    EXPECT_EQ(unitsOf(nextPicture), expected)
        << "unit at " << c.x << "," << c.y << ", support at " << c.supportX << "," << c.supportY;
}

// The same search inside the whole step: with an existence interval below every
// score each plain unit is over-crowded, and a unit with support keeps what
// nextPicture held. The units of one side never fight, so nothing is promoted.
TEST_P(Rebel, StepSearchesTheFoldedBlock) {
    const ReachCase& c = GetParam();
    useRules({5, -100, 9, 9, 9, 5, -100, 9, 9, 9});
    currentPicture(c.x, c.y) = c.goodSide ? Good : Bad;
    currentPicture(c.supportX, c.supportY) = c.goodSide ? MilitaryGood : MilitaryBad;
    nextPicture = currentPicture;
    nextPicture(c.x, c.y) = Empty;  // tells a write from no write

    computeGeneration();

    const CellState turned = c.goodSide ? Bad : Good;
    EXPECT_EQ(nextPicture(c.x, c.y), c.reached ? Empty : turned)
        << "unit at " << c.x << "," << c.y << ", support at " << c.supportX << "," << c.supportY;
    EXPECT_EQ(world.battleSiteCount, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Inside, Rebel,
    ::testing::Values(
        ReachCase{50, 50, true, 53, 50, true}, ReachCase{50, 50, true, 47, 50, true},
        ReachCase{50, 50, true, 50, 47, true}, ReachCase{50, 50, true, 50, 53, true},
        ReachCase{50, 50, true, 53, 53, true}, ReachCase{50, 50, true, 47, 47, true},
        ReachCase{50, 50, true, 47, 53, true}, ReachCase{50, 50, true, 51, 50, true},
        ReachCase{50, 50, true, 54, 50, false}, ReachCase{50, 50, true, 46, 50, false},
        ReachCase{50, 50, true, 50, 54, false}, ReachCase{50, 50, true, 50, 46, false},
        ReachCase{50, 50, true, 54, 54, false}, ReachCase{50, 50, false, 53, 47, true},
        ReachCase{50, 50, false, 46, 50, false}),
    morv::testing::PrintedName{});

// Near an edge every column past it folds onto the edge column itself.
INSTANTIATE_TEST_SUITE_P(
    Edges, Rebel,
    ::testing::Values(
        ReachCase{0, 50, true, 100, 50, true}, ReachCase{0, 50, true, 100, 47, true},
        ReachCase{0, 50, true, 99, 50, false}, ReachCase{0, 50, true, 98, 50, false},
        ReachCase{0, 50, true, 3, 50, true}, ReachCase{0, 50, true, 4, 50, false},
        ReachCase{1, 50, true, 100, 50, true}, ReachCase{1, 50, true, 99, 50, false},
        ReachCase{1, 50, true, 4, 50, true}, ReachCase{100, 50, false, 0, 50, true},
        ReachCase{100, 50, false, 1, 50, false}, ReachCase{100, 50, false, 2, 50, false},
        ReachCase{100, 50, false, 97, 50, true}, ReachCase{100, 50, false, 96, 50, false},
        ReachCase{99, 50, true, 0, 50, true}, ReachCase{99, 50, true, 1, 50, false},
        ReachCase{99, 50, true, 96, 50, true}, ReachCase{50, 0, true, 50, 100, true},
        ReachCase{50, 0, true, 50, 98, false}, ReachCase{50, 0, true, 50, 3, true},
        ReachCase{50, 100, false, 50, 0, true}, ReachCase{50, 100, false, 50, 2, false},
        ReachCase{50, 100, false, 50, 97, true}, ReachCase{0, 0, true, 100, 100, true},
        ReachCase{0, 0, true, 98, 98, false}, ReachCase{0, 0, true, 3, 3, true},
        ReachCase{0, 0, true, 98, 0, false}, ReachCase{0, 0, true, 0, 98, false},
        ReachCase{100, 100, false, 0, 0, true}, ReachCase{100, 100, false, 2, 2, false},
        ReachCase{100, 100, false, 97, 97, true}, ReachCase{100, 0, true, 0, 100, true},
        ReachCase{100, 0, true, 1, 99, false}),
    morv::testing::PrintedName{});

// Only a military unit of the unit's own side supports it.
TEST_F(Rebel, OtherSideGivesNoSupport) {
    currentPicture(50, 50) = Good;
    currentPicture(51, 50) = MilitaryBad;
    currentPicture(20, 20) = Bad;
    currentPicture(20, 21) = MilitaryGood;
    nextPicture = currentPicture;
    rebel(world, 50, 50, true);
    rebel(world, 20, 20, false);
    EXPECT_EQ(nextPicture(50, 50), Bad);
    EXPECT_EQ(nextPicture(20, 20), Good);
}

// The search reads the current generation, not what the step has written so far.
TEST_F(Rebel, ReadsTheCurrentPicture) {
    currentPicture(50, 50) = Good;
    nextPicture(52, 52) = MilitaryGood;
    rebel(world, 50, 50, true);
    EXPECT_EQ(nextPicture(50, 50), Bad);
}

}  // namespace
}  // namespace morv::simulation::testing
