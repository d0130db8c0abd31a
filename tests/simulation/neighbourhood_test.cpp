#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <string_view>

#include "field_fixture.hpp"
#include "reference_step.hpp"
#include "support/case_names.hpp"

namespace morv::simulation::testing {
namespace {

// The score as the rules define it, which the literal step uses and the
// program's step is compared with.
using reference::scoreNeighbourhood;

// A block as three rows, top first (row y - 1, y, y + 1), each left to right.
struct BlockCase {
    std::string_view top, middle, bottom;
    bool fighting;
    int score;
};

std::string describe(const BlockCase& c) {
    return std::string(c.top) + "/" + std::string(c.middle) + "/" + std::string(c.bottom);
}

std::ostream& operator<<(std::ostream& out, const BlockCase& c) {
    return out << describe(c);
}

// Where a block is centred: away from the edges, on each edge and in each corner.
// For offsets of one the single fold makes the field a torus, so every centre
// must give the same results.
struct Centre {
    int x, y;
};
constexpr Centre Centres[] = {{50, 50}, {0, 0},    {100, 0}, {0, 100},  {100, 100},
                              {0, 50},  {100, 50}, {50, 0},  {50, 100}, {1, 99}};

class BlockScore : public FieldTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(BlockScore, AtEveryCentre) {
    const BlockCase& c = GetParam();
    for (Centre centre : Centres) {
        currentPicture.cells.fill(Empty);
        place(currentPicture, centre.x - 1, centre.y - 1, {c.top, c.middle, c.bottom});
        bool fighting = false;
        std::int8_t score = scoreNeighbourhood(currentPicture, static_cast<std::int8_t>(centre.x),
                                               static_cast<std::int8_t>(centre.y), fighting);
        EXPECT_EQ(fighting, c.fighting) << describe(c) << " at " << centre.x << "," << centre.y;
        EXPECT_EQ(score, c.score) << describe(c) << " at " << centre.x << "," << centre.y;
    }
}

TEST_P(BlockScore, FightingFlagIsWrittenWhenItStartsTrue) {
    const BlockCase& c = GetParam();
    place(currentPicture, 49, 49, {c.top, c.middle, c.bottom});
    bool fighting = true;
    scoreNeighbourhood(currentPicture, 50, 50, fighting);
    EXPECT_EQ(fighting, c.fighting) << describe(c);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, BlockScore,
    ::testing::Values(
        // Peace: the centre decides which sum counts.
        BlockCase{"000", "000", "000", false, 0},    // empty
        BlockCase{"000", "010", "000", false, 0},    // a lone '1' does not count itself
        BlockCase{"010", "010", "010", false, 2},    // two '1' neighbours
        BlockCase{"111", "111", "111", false, 8},    // the most a plain unit can score
        BlockCase{"030", "010", "000", false, 0},    // a '3' beside a '1' is not counted
        BlockCase{"333", "313", "333", false, 0},    // no '3' counts for a '1' centre
        BlockCase{"130", "000", "000", false, 3},    // empty centre: 1 + 2
        BlockCase{"000", "030", "000", false, 2},    // a lone '3' counts its own weight
        BlockCase{"101", "030", "000", false, 4},    // '3' centre with two '1'
        BlockCase{"333", "333", "333", false, 18},   // the largest score
        BlockCase{"000", "020", "000", false, 0},    // a lone '2'
        BlockCase{"220", "020", "000", false, -2},   // two '2' neighbours of a '2'
        BlockCase{"444", "424", "444", false, 0},    // no '4' counts for a '2' centre
        BlockCase{"222", "202", "222", false, -8},   // empty centre among eight '2'
        BlockCase{"240", "040", "000", false, -5},   // '4' centre: -1 - 4, own weight included
        BlockCase{"444", "444", "444", false, -18},  // the smallest score
        BlockCase{"040", "000", "004", false, -4},   // empty centre, two '4'
        // Fights: plain units only, centre included; military units only make the fight.
        BlockCase{"000", "102", "000", true, 0}, BlockCase{"110", "020", "000", true, 1},
        BlockCase{"400", "010", "000", true, 1}, BlockCase{"110", "032", "000", true, 1},
        BlockCase{"300", "000", "004", true, 0},  // military only, in opposite corners
        BlockCase{"004", "000", "300", true, 0}, BlockCase{"342", "000", "000", true, -1},
        BlockCase{"243", "000", "001", true, 0}, BlockCase{"222", "212", "222", true, -7},
        BlockCase{"111", "141", "111", true, 8}, BlockCase{"111", "121", "111", true, 7},
        BlockCase{"222", "232", "222", true, -8}),
    morv::testing::PrintedName{});

// Field edges where the block reaches, or just fails to reach, across the edge.
struct EdgeCase {
    const char* name;
    Centre cell;
    CellState centre;
    Centre other1;
    CellState state1;
    Centre other2;
    CellState state2;
    bool fighting;
    int score;
};

std::ostream& operator<<(std::ostream& out, const EdgeCase& c) {
    return out << c.name;
}

class EdgeBlock : public FieldTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(EdgeBlock, ReachesOneStepAcross) {
    const EdgeCase& c = GetParam();
    currentPicture(c.cell.x, c.cell.y) = c.centre;
    currentPicture(c.other1.x, c.other1.y) = c.state1;
    currentPicture(c.other2.x, c.other2.y) = c.state2;
    bool fighting = false;
    std::int8_t score = scoreNeighbourhood(currentPicture, static_cast<std::int8_t>(c.cell.x),
                                           static_cast<std::int8_t>(c.cell.y), fighting);
    EXPECT_EQ(fighting, c.fighting) << c.name;
    EXPECT_EQ(score, c.score) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Edges, EdgeBlock,
    ::testing::Values(
        EdgeCase{"corner reaches the far corner",
                 {0, 0},
                 Good,
                 {100, 100},
                 Bad,
                 {50, 50},
                 Empty,
                 true,
                 0},
        EdgeCase{
            "two across is out of reach", {0, 0}, Good, {99, 99}, Bad, {50, 50}, Empty, false, 0},
        EdgeCase{"right edge sees column 0 only",
                 {100, 50},
                 Empty,
                 {0, 50},
                 Good,
                 {1, 50},
                 Bad,
                 false,
                 1},
        EdgeCase{"left edge sees column 100 only",
                 {0, 50},
                 Empty,
                 {100, 50},
                 Bad,
                 {99, 50},
                 Good,
                 false,
                 -1},
        EdgeCase{"bottom edge sees row 0",
                 {50, 100},
                 Empty,
                 {51, 0},
                 Good,
                 {49, 99},
                 MilitaryGood,
                 false,
                 3},
        EdgeCase{
            "top edge sees row 100", {50, 0}, Bad, {49, 100}, Bad, {50, 1}, MilitaryGood, true, -2},
        EdgeCase{"corner (100, 0) sees (0, 100)",
                 {100, 0},
                 MilitaryBad,
                 {0, 100},
                 Bad,
                 {1, 1},
                 Good,
                 false,
                 -3}),
    morv::testing::PrintedName{});

// The centre is read where it stands: in the border ring that is the ring's own
// cell, while the block around it is folded onto the field.
class CentreRead : public FieldTest {};

TEST_F(CentreRead, InTheBorderRingItIsReadUnfolded) {
    currentPicture(-1, 50) = Good;
    currentPicture(101, 20) = Bad;
    bool fighting = true;
    EXPECT_EQ(scoreNeighbourhood(currentPicture, -1, 50, fighting), -1);
    EXPECT_FALSE(fighting);
    EXPECT_EQ(scoreNeighbourhood(currentPicture, 101, 20, fighting), 1);
    EXPECT_FALSE(fighting);

    // The folded block of (-1, 50) is the columns 100, 100 and 0.
    currentPicture(100, 51) = Good;
    currentPicture(0, 49) = Good;
    // (100, 51) is met twice and (0, 49) once; the centre takes one off.
    EXPECT_EQ(scoreNeighbourhood(currentPicture, -1, 50, fighting), 2);
    EXPECT_FALSE(fighting);
}

}  // namespace
}  // namespace morv::simulation::testing
