/*
 * Checks how battle sites, which are cells marked in the world, turn the plain units around them
 * military in the next picture: '1' becomes '3' and '2' becomes '4'. A test draws units into
 * nextPicture, marks sites and calls mobiliseAroundBattleSites, which promotes the block around
 * each site and leaves no mark behind. Since the marks are used up, a test that mobilises a second
 * time has to mark its sites again. The cases cover the extent of the block, its fold at the edges
 * of the field, overlapping blocks and a whole generation step.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "field_fixture.hpp"
#include "support/case_names.hpp"

namespace morv::simulation::testing {
namespace {

class BattleSiteMarks : public FieldTest {};

TEST_F(BattleSiteMarks, StartWithNoSite) {
    EXPECT_EQ(battleSites.count(), 0);
    // The sweep takes in the padding too, so marked() has to accept coordinates from -Margin to
    // FieldMax + Margin.
    for (int x = PaddedField::Margin * -1; x <= FieldMax + PaddedField::Margin; ++x) {
        for (int y = PaddedField::Margin * -1; y <= FieldMax + PaddedField::Margin; ++y) {
            ASSERT_FALSE(battleSites.marked(x, y)) << x << "," << y;
        }
    }
}

TEST_F(BattleSiteMarks, MobilisationClearsEveryMark) {
    battleSites.mark(11, 9);
    battleSites.mark(11, 10);
    battleSites.mark(0, 0);
    battleSites.mark(100, 100);
    EXPECT_EQ(battleSites.count(), 4);
    EXPECT_TRUE(battleSites.marked(11, 10));
    // This is (11, 10) with its coordinates swapped: marks that mixed up column and row would show
    // here.
    EXPECT_FALSE(battleSites.marked(10, 11));

    mobiliseAroundBattleSites(world);
    EXPECT_EQ(battleSites.count(), 0);
}

TEST_F(BattleSiteMarks, WithoutSitesNothingChanges) {
    draw(48, 48, {"12", "21"});
    mobiliseAroundBattleSites(world);
    EXPECT_EQ(battleSites.count(), 0);
    // All four units stay plain although opposite sides touch: mobilising goes by the marks, not
    // by who stands next to whom.
    EXPECT_EQ(unitsOf(nextPicture),
              (Units{{{48, 48}, Good}, {{49, 48}, Bad}, {{48, 49}, Bad}, {{49, 49}, Good}}));
}

TEST_F(BattleSiteMarks, PromotesPlainUnitsOfBothSidesInTheBlock) {
    // The 5 x 5 block around (50, 50) is rows 48..52 of columns 48..52; the ring
    // around it must stay as it is.
    place(nextPicture, 47, 47,
          {"1212121",  //
           "2012342",  //
           "1123401",  //
           "2340122",  //
           "1401231",  //
           "2123402",  //
           "1212121"});
    const Units before = unitsOf(nextPicture);
    battleSites.mark(50, 50);
    mobiliseAroundBattleSites(world);
    EXPECT_EQ(rowsOf(nextPicture, 47, 47, 7, 7), (std::vector<std::string>{"1212121",  //
                                                                           "2034342",  //
                                                                           "1343401",  //
                                                                           "2340342",  //
                                                                           "1403431",  //
                                                                           "2343402",  //
                                                                           "1212121"}));
    EXPECT_EQ(unitsOf(nextPicture).size(), before.size());  // nothing outside the window
}

// Which cells a site reaches: every field cell holds a plain unit, and the
// promoted ones are compared with the columns and rows listed.
struct ReachCase {
    int x, y;
    // The expected cells are every column paired with every row, so four columns and four rows
    // make 16 cells.
    std::vector<int> columns, rows;
};

std::ostream& operator<<(std::ostream& out, const ReachCase& c) {
    return out << "site " << c.x << "," << c.y;
}

class MobilisationReach : public FieldTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(MobilisationReach, FoldsOnceAtTheEdges) {
    const ReachCase& c = GetParam();
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            nextPicture(x, y) = (x + y) % 2 == 0 ? Good : Bad;
        }
    }
    battleSites.mark(c.x, c.y);
    mobiliseAroundBattleSites(world);

    std::set<std::pair<int, int>> promoted, expected;
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            CellState plain = (x + y) % 2 == 0 ? Good : Bad;
            CellState military = plain == Good ? MilitaryGood : MilitaryBad;
            CellState now = nextPicture(x, y);
            // A unit may be promoted but may not change sides or vanish.
            ASSERT_TRUE(now == plain || now == military) << x << "," << y << ": " << now;
            if (now == military) {
                promoted.emplace(x, y);
            }
        }
    }
    for (int x : c.columns) {
        for (int y : c.rows) {
            expected.emplace(x, y);
        }
    }
    EXPECT_EQ(promoted, expected) << "site " << c.x << "," << c.y;
    EXPECT_EQ(nextPicture(-1, c.y), Empty);  // the border ring is never reached
}

// A block reaches two cells each way, but only the first cell past an edge comes back on the other
// side. Site 0 spans -2..2: -1 becomes 100 and -2 is dropped, which leaves 100, 0, 1, 2. Site 100
// spans 98..102: 101 becomes 0 and 102 is dropped. Site 1 goes no further than -1 and so keeps all
// five, and site 2 needs no fold.
INSTANTIATE_TEST_SUITE_P(
    Sites, MobilisationReach,
    ::testing::Values(ReachCase{50, 50, {48, 49, 50, 51, 52}, {48, 49, 50, 51, 52}},
                      ReachCase{0, 0, {100, 0, 1, 2}, {100, 0, 1, 2}},  // 16 cells, not 25
                      ReachCase{100, 100, {98, 99, 100, 0}, {98, 99, 100, 0}},
                      ReachCase{100, 0, {98, 99, 100, 0}, {100, 0, 1, 2}},
                      ReachCase{0, 100, {100, 0, 1, 2}, {98, 99, 100, 0}},
                      ReachCase{1, 1, {100, 0, 1, 2, 3}, {100, 0, 1, 2, 3}},
                      ReachCase{99, 99, {97, 98, 99, 100, 0}, {97, 98, 99, 100, 0}},
                      ReachCase{0, 50, {100, 0, 1, 2}, {48, 49, 50, 51, 52}},
                      ReachCase{50, 100, {48, 49, 50, 51, 52}, {98, 99, 100, 0}},
                      ReachCase{2, 98, {0, 1, 2, 3, 4}, {96, 97, 98, 99, 100}}),
    morv::testing::PrintedName{});

// The blocks span columns 48..52 and 49..53 of rows 47..51, so both sites reach columns 49..52. A
// unit that one site has promoted must be left as it is by the other, whatever the order; column
// 47 stays plain.
TEST_F(BattleSiteMarks, NeighbouringSitesPromoteTheSharedCellsOnce) {
    auto fill = [this] {
        nextPicture.cells.fill(Empty);
        place(nextPicture, 47, 47,
              {"1221211",  //
               "2111122",  //
               "1203021",  //
               "2141222",  //
               "1122121"});
    };
    fill();
    battleSites.mark(50, 49);
    battleSites.mark(51, 49);
    mobiliseAroundBattleSites(world);
    Units oneOrder = unitsOf(nextPicture);

    // Marked the other way round, and each site on its own after the other.
    fill();
    battleSites.mark(51, 49);
    battleSites.mark(50, 49);
    mobiliseAroundBattleSites(world);
    EXPECT_EQ(unitsOf(nextPicture), oneOrder);
    fill();
    // With a call for each site, the second call meets shared units that are already military.
    battleSites.mark(51, 49);
    mobiliseAroundBattleSites(world);
    battleSites.mark(50, 49);
    mobiliseAroundBattleSites(world);
    EXPECT_EQ(unitsOf(nextPicture), oneOrder);

    Picture expected;
    expected.cells.fill(Empty);
    place(expected, 47, 47,
          {"1443433",  //
           "2333344",  //
           "1403043",  //
           "2343444",  //
           "1344343"});
    EXPECT_EQ(oneOrder, unitsOf(expected));
}

// The whole step leaves no site marked, however many cells fought, and counts them.
TEST_F(BattleSiteMarks, StepEndsWithNoSiteMarked) {
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            currentPicture(x, y) = (x + y) % 2 == 0 ? Good : MilitaryBad;
        }
    }
    nextPicture = currentPicture;
    computeGeneration();
    EXPECT_EQ(battleSites.count(), 0);
    // One site for each cell, 10201 in all: the total outlives the marks, which are already
    // cleared here.
    EXPECT_EQ(world.battleSiteCount, 101 * 101);
}

}  // namespace
}  // namespace morv::simulation::testing
