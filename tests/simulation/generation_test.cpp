/*
 * Checks what one generation does to a drawn field: births, deaths, battles, promotion to
 * military, insurrection and the strength bonus. Tests set rules and units first, then read
 * nextPicture after computeGeneration, or currentPicture after step, which also makes the new
 * picture the current one. Both pictures have to agree when a generation starts, because a cell
 * can be left unwritten and then keeps what nextPicture held. In the drawings '1' and '2' are
 * plain goods and bads, '3' and '4' their military units, and '.' is an empty cell. The
 * parameterised suites keep one body for many cases and hold the numbers in tables.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "field_fixture.hpp"
#include "support/case_names.hpp"

namespace morv::simulation::testing {
namespace {

class Generation : public FieldTest {};

// The baseline: without units nothing is counted, the bonus stays 0, and no cell sees two sides,
// so no battle site is noted.
TEST_F(Generation, EmptyFieldStaysEmptyWithoutFights) {
    computeGeneration();
    EXPECT_EQ(goodCount, 0);
    EXPECT_EQ(badCount, 0);
    EXPECT_EQ(strengthBonus, 0);
    EXPECT_EQ(world.battleSiteCount, 0);
    EXPECT_EQ(battleSites.count(), 0);
    EXPECT_TRUE(unitsOf(nextPicture).empty());
}

// On an empty field each cell scores 0, so a birth interval of 0 to 8 fills the whole field and
// one of 3 to 3 fills nothing. When both sides have 0 to 8 the goods get the cells, because their
// interval is tried first.
struct FullBirthCase {
    const char* name;
    TypedRules rules;
    CellState everywhere;
};

// GoogleTest prints a parameter through this operator; without it a failing case would be shown as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const FullBirthCase& c) {
    return out << c.name;
}

class FullBirth : public FieldTest, public ::testing::WithParamInterface<FullBirthCase> {};

TEST_P(FullBirth, EveryCellOfAnEmptyField) {
    useRules(GetParam().rules);
    computeGeneration();
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            // ASSERT stops at the first wrong cell, where EXPECT could report up to 101 x 101 =
            // 10201 failures for one wrong rule.
            ASSERT_EQ(nextPicture(x, y), GetParam().everywhere) << x << "," << y;
        }
    }
    // The border ring is storage only.
    EXPECT_EQ(nextPicture(-1, 0), Empty);
    EXPECT_EQ(nextPicture(101, 101), Empty);
}

// Test names cannot hold commas or spaces, so each label is cut to four characters: good, bads and
// both. A new case needs four different leading characters, since GoogleTest refuses duplicate
// names.
INSTANTIATE_TEST_SUITE_P(
    Intervals, FullBirth,
    ::testing::Values(FullBirthCase{"goods", {2, 3, 0, 8, 9, 2, 3, 3, 3, 9}, Good},
                      FullBirthCase{"bads", {2, 3, 3, 3, 9, 2, 3, 0, 8, 9}, Bad},
                      FullBirthCase{"both, goods first", {2, 3, 0, 8, 9, 2, 3, 0, 8, 9}, Good}),
    [](const auto& info) { return std::string(info.param.name).substr(0, 4); });

// The middle unit has two neighbours and lives, the ends have one and die, and the empty cells
// above and below the middle see three and are born. The second step turns the column back into
// the row, so step must leave a state from which the next one can start.
TEST_F(Generation, RowOfThreeOscillates) {
    draw(10, 10, {"111"});
    step();
    EXPECT_EQ(unitsOf(currentPicture),
              (Units{{{11, 9}, Good}, {{11, 10}, Good}, {{11, 11}, Good}}));
    step();
    EXPECT_EQ(unitsOf(currentPicture),
              (Units{{{10, 10}, Good}, {{11, 10}, Good}, {{12, 10}, Good}}));
}

// Column 100 is the left neighbour of column 0, and row 100 lies above row 0. The row 100, 0, 1 is
// therefore centred on (0, 0) and turns into a column at rows 100, 0 and 1, so the first step
// reads across the side edge and the second across the top one.
TEST_F(Generation, RowOfThreeOscillatesAcrossTheCorner) {
    draw(100, 0, Good);
    draw(0, 0, Good);
    draw(1, 0, Good);
    step();
    EXPECT_EQ(unitsOf(currentPicture), (Units{{{0, 100}, Good}, {{0, 0}, Good}, {{0, 1}, Good}}));
    step();
    EXPECT_EQ(unitsOf(currentPicture), (Units{{{100, 0}, Good}, {{0, 0}, Good}, {{1, 0}, Good}}));
}

// The goods' military number is 2 here. In the first step the middle '1' sees two neighbours,
// which lies in its living interval 2 to 3 and equals that number, so it becomes a '3'. The second
// step then shows that a '3' weighs 2, both for itself and for the empty cells beside it.
TEST_F(Generation, MilitaryUnitScoresItsOwnWeight) {
    useRules({2, 3, 3, 3, 2, 2, 3, 3, 3, 9});
    draw(10, 10, {"111"});
    step();
    EXPECT_EQ(unitsOf(currentPicture),
              (Units{{{11, 9}, Good}, {{11, 10}, MilitaryGood}, {{11, 11}, Good}}));
    // The '3' scores 1 + 1 + 2 = 4 and dies; the '1' cells do not count it and die;
    // the corners see 1 + 2 and are born plain; (10, 10) and (12, 10) see 4.
    step();
    EXPECT_EQ(unitsOf(currentPicture),
              (Units{{{10, 9}, Good}, {{12, 9}, Good}, {{10, 11}, Good}, {{12, 11}, Good}}));
}

// The living intervals start at 0 so that the two lone units, each with a score of 0, survive to
// be promoted. Any cell that sees both sides fights; here the sum is 1 - 1 = 0, a tie that leaves
// the cell empty.
TEST_F(Generation, SmallFightMobilisesBothSurvivors) {
    useRules({0, 3, 3, 3, 5, 0, 3, 3, 3, 5});
    draw(10, 10, {"1.2"});
    computeGeneration();
    // The squares between them fight on a tie and stay empty; the two units live
    // on in peace and are promoted only after every cell has been decided.
    EXPECT_EQ(unitsOf(nextPicture), (Units{{{10, 10}, MilitaryGood}, {{12, 10}, MilitaryBad}}));
    EXPECT_EQ(world.battleSiteCount, 3);  // (11, 9), (11, 10) and (11, 11)
    // The count outlives the call, while the list of sites has been emptied by the time it
    // returns.
    EXPECT_EQ(battleSites.count(), 0);
}

// The same fight across an edge or a corner: the sites lie in the edge column
// or row, and their blocks reach the survivors on both sides of it.
struct EdgeFightCase {
    int goodX, goodY, badX, badY;
};

std::ostream& operator<<(std::ostream& out, const EdgeFightCase& c) {
    return out << "good " << c.goodX << "," << c.goodY << " bad " << c.badX << "," << c.badY;
}

class EdgeFight : public FieldTest, public ::testing::WithParamInterface<EdgeFightCase> {};

TEST_P(EdgeFight, MobilisesBothSurvivors) {
    const EdgeFightCase& c = GetParam();
    useRules({0, 3, 3, 3, 5, 0, 3, 3, 3, 5});
    draw(c.goodX, c.goodY, Good);
    draw(c.badX, c.badY, Bad);
    computeGeneration();
    EXPECT_EQ(unitsOf(nextPicture),
              (Units{{{c.goodX, c.goodY}, MilitaryGood}, {{c.badX, c.badY}, MilitaryBad}}));
}

// The first two pairs face each other over column 0 and row 100, which gives three sites each. The
// last two lie diagonally: (100, 100) and (1, 1) share just the neighbour (0, 0), and (1, 99) and
// (100, 0) just (0, 100), so a single corner site has to reach both units.
INSTANTIATE_TEST_SUITE_P(Edges, EdgeFight,
                         ::testing::Values(EdgeFightCase{100, 50, 1, 50},
                                           EdgeFightCase{50, 99, 50, 0},
                                           EdgeFightCase{100, 100, 1, 1},
                                           EdgeFightCase{1, 99, 100, 0}),
                         morv::testing::PrintedName{});

// Plain goods and bads far from each other, so that only the counts matter.
void addPlainUnits(Picture& currentPicture, Picture& nextPicture, int goods, int bads) {
    // Fifty units fill the even columns 0 to 98 of a row, and the next fifty go two rows further
    // down: k = 73 lands on (46, 62). 250 goods end in row 68, clear of the bads that start in row
    // 80; more than 500 would run into them.
    for (int k = 0; k < goods; ++k) {
        place(currentPicture, 2 * (k % 50), 60 + 2 * (k / 50), Good);
    }
    for (int k = 0; k < bads; ++k) {
        place(currentPicture, 2 * (k % 50), 80 + 2 * (k / 50), Bad);
    }
    // The units were placed in currentPicture alone. The copy makes both pictures agree again, as
    // computeGeneration expects of cells it leaves unwritten.
    nextPicture = currentPicture;
}

struct CountCase {
    int goods, bads, bonus;
};

std::ostream& operator<<(std::ostream& out, const CountCase& c) {
    return out << c.goods << " goods " << c.bads << " bads";
}

class StrengthCount : public FieldTest, public ::testing::WithParamInterface<CountCase> {};

// A lead of 15 plain units is worth one point, rounded towards zero: 100 - 3 = 97 gives 6, and -29
// gives -1 where rounding down would give -2. A lead of 250 still gives the full 16, so no limit
// applies up to there.
TEST_P(StrengthCount, DropsTheFractionWhateverItsSign) {
    const CountCase& c = GetParam();
    // Four '3's and three '4's, so counting them by mistake would raise both counts, and by
    // different amounts.
    draw(10, 10, {"3.4.3", ".....", "44.33"});  // military units are not counted
    addPlainUnits(currentPicture, nextPicture, c.goods, c.bads);
    computeGeneration();
    EXPECT_EQ(goodCount, c.goods);
    EXPECT_EQ(badCount, c.bads);
    EXPECT_EQ(strengthBonus, c.bonus) << c.goods << " - " << c.bads;
}

INSTANTIATE_TEST_SUITE_P(Differences, StrengthCount,
                         ::testing::Values(CountCase{0, 0, 0}, CountCase{14, 0, 0},
                                           CountCase{15, 0, 1}, CountCase{29, 0, 1},
                                           CountCase{30, 0, 2}, CountCase{0, 14, 0},
                                           CountCase{0, 15, -1}, CountCase{0, 29, -1},
                                           CountCase{0, 30, -2}, CountCase{0, 31, -2},
                                           CountCase{40, 10, 2}, CountCase{10, 40, -2},
                                           CountCase{100, 3, 6}, CountCase{3, 100, -6},
                                           CountCase{250, 0, 16}, CountCase{0, 250, -16}),
                         morv::testing::PrintedName{});

// Four fighting cells whose plain sums are -1, -1, +1 and +1, decided with the
// bonus of the given difference of plain units.
struct BonusCase {
    // Plain goods minus plain bads, negative when the bads lead. The four states after it are the
    // expected results, in the order in which the test draws the four fights.
    int difference;
    CellState emptyLeaningBad, badLeaningBad, emptyLeaningGood, goodLeaningGood;
};

std::ostream& operator<<(std::ostream& out, const BonusCase& c) {
    return out << "difference " << c.difference;
}

class StrengthInBattle : public FieldTest, public ::testing::WithParamInterface<BonusCase> {};

// A fighting cell adds up the plain units of its 3 x 3 block, itself included, with goods as +1
// and bads as -1, and then adds the bonus. Military units can start a fight but add nothing to
// this sum. At a difference of 30 the bonus is 2, so a sum of -1 becomes +1: the empty cell turns
// into '3', while the '2' has lost and leaves '0'.
TEST_P(StrengthInBattle, ShiftsTheFightingScore) {
    const BonusCase& c = GetParam();
    useRules({0, 3, 3, 3, 5, 0, 3, 3, 3, 5});
    draw(19, 20, {"3.2"});  // (20, 20): empty between a '3' and a '2'
    draw(40, 20, {"32"});   // (41, 20): a '2' beside a '3'
    draw(19, 40, {"4.1"});  // (20, 40): empty between a '4' and a '1'
    draw(40, 40, {"41"});   // (41, 40): a '1' beside a '4'
    // One side gets all the extra units, so their lead is exactly the wanted difference. The drawn
    // fights hold two '1's and two '2's, which cancel out.
    addPlainUnits(currentPicture, nextPicture, c.difference > 0 ? c.difference : 0,
                  c.difference < 0 ? -c.difference : 0);
    // The bonus is worked out from the current units before cells are decided, so it already
    // counts in the fights of this same call.
    computeGeneration();
    EXPECT_EQ(nextPicture(20, 20), c.emptyLeaningBad);
    EXPECT_EQ(nextPicture(41, 20), c.badLeaningBad);
    EXPECT_EQ(nextPicture(20, 40), c.emptyLeaningGood);
    EXPECT_EQ(nextPicture(41, 40), c.goodLeaningGood);
}

INSTANTIATE_TEST_SUITE_P(
    Differences, StrengthInBattle,
    ::testing::Values(BonusCase{0, '4', '4', '3', '3'}, BonusCase{14, '4', '4', '3', '3'},
                      BonusCase{15, '0', '0', '3', '3'}, BonusCase{29, '0', '0', '3', '3'},
                      BonusCase{30, '3', '0', '3', '3'}, BonusCase{-14, '4', '4', '3', '3'},
                      BonusCase{-15, '4', '4', '0', '0'}, BonusCase{-29, '4', '4', '0', '0'},
                      BonusCase{-30, '4', '4', '4', '0'}),
    morv::testing::PrintedName{});

// A 3 x 3 block drawn around (50, 50), top row first; the centre's new state.
struct CellCase {
    const char* name;
    TypedRules rules;
    // The views point at string literals in the tables, which last for the whole run. The second
    // character of middle is the cell under test.
    std::string_view top, middle, bottom;
    bool insurrectionOff;
    CellState expected;
};

// Makes a case name usable as a test name, so "good, tie" becomes good__tie. Two names that differ
// just in punctuation would collide, and GoogleTest refuses duplicates within a suite. The text
// must end in a null character and must not be null.
std::string nameOf(const char* text) {
    std::string name;
    for (const char* c = text; *c != '\0'; ++c) {
        // isalnum is undefined for negative values, which a plain char can have, hence the cast.
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}

std::ostream& operator<<(std::ostream& out, const CellCase& c) {
    return out << c.name;
}

class CentreRule : public FieldTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(CentreRule, DecidesTheCentre) {
    const CellCase& c = GetParam();
    useRules(c.rules);
    insurrectionOff = c.insurrectionOff;
    // With its top left corner at (49, 49) the block has its centre at (50, 50), far from the
    // edges, so wrapping plays no part.
    draw(49, 49, {c.top, c.middle, c.bottom});
    computeGeneration();
    EXPECT_EQ(nextPicture(50, 50), c.expected) << c.name;
}

// Five numbers for the goods, then five for the bads: lowest and highest score to live on, lowest
// and highest score for a birth, and the military number. Interval24Military3 thus keeps units
// alive on 2 to 4 and makes them military on 3.
constexpr TypedRules Interval23Military3{2, 3, 3, 3, 3, 2, 3, 3, 3, 3};
constexpr TypedRules Interval23Military5{2, 3, 3, 3, 5, 2, 3, 3, 3, 5};
constexpr TypedRules Interval24Military3{2, 4, 3, 3, 3, 2, 4, 3, 3, 3};
constexpr TypedRules Interval23Military4{2, 3, 3, 3, 4, 2, 3, 3, 3, 4};

// The battle rule, every current state against every sign of the score; the
// strength bonus is 0 here.
INSTANTIATE_TEST_SUITE_P(
    Battle, CentreRule,
    ::testing::Values(
        CellCase{"empty, goods lead", ClassicRules, "14.", "...", "...", false, '3'},
        CellCase{"empty, tie", ClassicRules, "12.", "...", "...", false, '0'},
        CellCase{"empty, bads lead", ClassicRules, "23.", "...", "...", false, '4'},
        CellCase{"good, goods lead", ClassicRules, "4..", ".1.", "...", false, '3'},
        CellCase{"good, tie", ClassicRules, "2..", ".1.", "...", false, '0'},
        CellCase{"good, bads lead", ClassicRules, "22.", ".1.", "...", false, '0'},
        CellCase{"military good, goods lead", ClassicRules, "14.", ".3.", "...", false, '3'},
        CellCase{"military good, tie", ClassicRules, "4..", ".3.", "...", false, '0'},
        CellCase{"military good, bads lead", ClassicRules, "2..", ".3.", "...", false, '0'},
        CellCase{"bad, goods lead", ClassicRules, "11.", ".2.", "...", false, '0'},
        CellCase{"bad, tie", ClassicRules, "1..", ".2.", "...", false, '0'},
        CellCase{"bad, bads lead", ClassicRules, "3..", ".2.", "...", false, '4'},
        CellCase{"military bad, goods lead", ClassicRules, "1..", ".4.", "...", false, '0'},
        CellCase{"military bad, tie", ClassicRules, "3..", ".4.", "...", false, '0'},
        CellCase{"military bad, bads lead", ClassicRules, "23.", ".4.", "...", false, '4'}),
    [](const auto& info) { return nameOf(info.param.name); });

// No centre here has both sides around it, so the intervals decide. Under ClassicRules a plain
// unit with 3 + 3 = 6 neighbours dies of crowding, and with 3 + 4 = 7 it changes sides, unless
// insurrection is off. The military number counts just inside the living interval: with the number
// 5 and five neighbours a '1' dies, as 5 is above 3. A newborn is plain even when its score equals
// the military number, as with a single '3' that weighs 2. An upper end of -100 makes even a lone
// unit rebel, because 0 is above -100 + 4.
INSTANTIATE_TEST_SUITE_P(
    Peace, CentreRule,
    ::testing::Values(
        // Births: goods first, plain units only, the bads' interval taken as stored.
        CellCase{"good birth", ClassicRules, "111", "...", "...", false, '1'},
        CellCase{"bad birth", ClassicRules, "222", "...", "...", false, '2'},
        CellCase{"no birth on two", ClassicRules, "11.", "...", "...", false, '0'},
        CellCase{"birth by military weight is plain",
                 {2, 3, 2, 3, 2, 2, 3, 2, 3, 2},
                 ".3.",
                 "...",
                 "...",
                 false,
                 '1'},
        CellCase{"bad birth by military weight is plain",
                 {2, 3, 2, 3, 2, 2, 3, 2, 3, 2},
                 "...",
                 "...",
                 ".4.",
                 false,
                 '2'},
        CellCase{
            "bad birth lower end", {2, 3, 3, 3, 9, 2, 3, 2, 3, 9}, "22.", "...", "...", false, '2'},
        CellCase{
            "bad birth upper end", {2, 3, 3, 3, 9, 2, 3, 2, 3, 9}, "222", "...", "...", false, '2'},
        CellCase{"bad birth above the interval",
                 {2, 3, 3, 3, 9, 2, 3, 2, 3, 9},
                 "222",
                 "2..",
                 "...",
                 false,
                 '0'},
        CellCase{"bad birth below the interval",
                 {2, 3, 3, 3, 9, 2, 3, 2, 3, 9},
                 "2..",
                 "...",
                 "...",
                 false,
                 '0'},
        CellCase{"both birth intervals hold 0",
                 {2, 3, 0, 1, 9, 2, 3, 0, 1, 9},
                 "...",
                 "...",
                 "...",
                 false,
                 '1'},
        CellCase{"only the bads' interval holds 0",
                 {2, 3, 1, 1, 9, 2, 3, 0, 0, 9},
                 "...",
                 "...",
                 "...",
                 false,
                 '2'},
        // Plain goods.
        CellCase{"good lives on two", ClassicRules, "11.", ".1.", "...", false, '1'},
        CellCase{"good turns military", Interval23Military3, "111", ".1.", "...", false, '3'},
        CellCase{"good military number outside the interval", Interval23Military5, "111", "11.",
                 "1..", false, '0'},
        CellCase{"good dies on one", ClassicRules, "1..", ".1.", "...", false, '0'},
        CellCase{"good dies on upper end plus three", ClassicRules, "111", "111", "1..", false,
                 '0'},
        CellCase{"good rebels on upper end plus four", ClassicRules, "111", "111", "11.", false,
                 '2'},
        CellCase{"good dies when insurrection is off", ClassicRules, "111", "111", "11.", true,
                 '0'},
        // Plain bads, the same with the negated values.
        CellCase{"bad lives on two", ClassicRules, "22.", ".2.", "...", false, '2'},
        CellCase{"bad turns military", Interval23Military3, "222", ".2.", "...", false, '4'},
        CellCase{"bad military number outside the interval", Interval23Military5, "222", "22.",
                 "2..", false, '0'},
        CellCase{"bad dies on one", ClassicRules, "2..", ".2.", "...", false, '0'},
        CellCase{"bad dies on upper end plus three", ClassicRules, "222", "222", "2..", false, '0'},
        CellCase{"bad rebels on upper end plus four", ClassicRules, "222", "222", "22.", false,
                 '1'},
        CellCase{"bad dies when insurrection is off", ClassicRules, "222", "222", "22.", true, '0'},
        CellCase{"bad interval one to three holds one",
                 {2, 3, 3, 3, 9, 1, 3, 3, 3, 9},
                 "2..",
                 ".2.",
                 "...",
                 false,
                 '2'},
        CellCase{"bad interval one to three loses zero",
                 {2, 3, 3, 3, 9, 1, 3, 3, 3, 9},
                 "...",
                 ".2.",
                 "...",
                 false,
                 '0'},
        // Rule values are 16-bit: 264 is not 8, and an interval below every score
        // makes any plain unit over-crowded.
        CellCase{"good military number beyond a byte",
                 {0, 300, 3, 3, 264, 0, 300, 3, 3, 264},
                 "111",
                 "111",
                 "111",
                 false,
                 '1'},
        CellCase{"bad military number beyond a byte",
                 {0, 300, 3, 3, 264, 0, 300, 3, 3, 264},
                 "222",
                 "222",
                 "222",
                 false,
                 '2'},
        CellCase{"good interval below every score",
                 {5, -100, 3, 3, 9, 2, 3, 3, 3, 9},
                 "...",
                 ".1.",
                 "...",
                 false,
                 '2'},
        CellCase{"bad interval above every score",
                 {2, 3, 3, 3, 9, 5, -100, 3, 3, 9},
                 "...",
                 ".2.",
                 "...",
                 false,
                 '1'},
        // Military units: their full score, their own weight included; they never rebel.
        CellCase{"military bad stays", Interval24Military3, "2..", ".4.", "...", false, '4'},
        CellCase{"lone military bad drops back", Interval24Military3, "...", ".4.", "...", false,
                 '2'},
        CellCase{"lone military good drops back", Interval24Military3, "...", ".3.", "...", false,
                 '1'},
        CellCase{"military good stays", Interval24Military3, "1..", ".3.", "...", false, '3'},
        CellCase{"military good does not rebel", ClassicRules, "111", "131", "111", false, '0'},
        CellCase{"military bad does not rebel", ClassicRules, "222", "242", "222", false, '0'},
        CellCase{"military good number outside the interval", Interval23Military4, "1.1", ".3.",
                 "...", false, '0'},
        CellCase{"military bad number outside the interval", Interval23Military4, "2.2", ".4.",
                 "...", false, '0'}),
    [](const auto& info) { return nameOf(info.param.name); });

// The centre has eight neighbours and changes sides. The corners have three and live; the middles
// of the sides have five, too many to live and too few to rebel. The empty cells just outside
// those middles see three and are born.
TEST_F(Generation, InsurrectionInASquareOfGoods) {
    draw(49, 49, {"111", "111", "111"});
    computeGeneration();
    EXPECT_EQ(unitsOf(nextPicture), (Units{{{50, 48}, Good},
                                           {{49, 49}, Good},
                                           {{51, 49}, Good},
                                           {{48, 50}, Good},
                                           {{50, 50}, Bad},
                                           {{52, 50}, Good},
                                           {{49, 51}, Good},
                                           {{51, 51}, Good},
                                           {{50, 52}, Good}}));
}

// The same picture with the sides swapped. Bads count as negative values, so this fails if a limit
// is compared without turning the sign first.
TEST_F(Generation, InsurrectionInASquareOfBads) {
    draw(49, 49, {"222", "222", "222"});
    computeGeneration();
    EXPECT_EQ(unitsOf(nextPicture), (Units{{{50, 48}, Bad},
                                           {{49, 49}, Bad},
                                           {{51, 49}, Bad},
                                           {{48, 50}, Bad},
                                           {{50, 50}, Good},
                                           {{52, 50}, Bad},
                                           {{49, 51}, Bad},
                                           {{51, 51}, Bad},
                                           {{50, 52}, Bad}}));
}

// The centre of a square of plain units, with one military unit somewhere.
struct SupportCase {
    const char* name;
    int centreX, centreY;
    CellState unit;
    int supportX, supportY;
    CellState support;
    CellState expected;
};

std::ostream& operator<<(std::ostream& out, const SupportCase& c) {
    return out << c.name;
}

class SquareCentre : public FieldTest, public ::testing::WithParamInterface<SupportCase> {};

// A rebel stays on its side when a military unit of that side lies within three columns and three
// rows. The search does not wrap cell by cell: a coordinate above 100 is read as 0 and one below 0
// as 100. From (100, 100), rows 101 to 103 all become row 0, so a support at (97, 1) is missed
// although it is just two rows away across the edge.
TEST_P(SquareCentre, RebelsUnlessSupported) {
    const SupportCase& c = GetParam();
    // The parentheses matter: with braces the string would hold the two characters 3 and c.unit
    // instead of three units.
    std::string row(3, c.unit);
    // For a centre at 0 or 100 the square runs over the edge, so draw has to wrap it; otherwise
    // the centre would have too few neighbours to rebel.
    draw(c.centreX - 1, c.centreY - 1, {row, row, row});
    draw(c.supportX, c.supportY, c.support);
    computeGeneration();
    EXPECT_EQ(nextPicture(c.centreX, c.centreY), c.expected) << c.name;
}

// In the case with support of the other side, (52, 50) sees '1's in column 51 and the '4' in
// column 53 and becomes a battle site. Its promotion reaches two columns back to the centre, which
// has just turned into '2', and makes it '4'.
INSTANTIATE_TEST_SUITE_P(
    Reach, SquareCentre,
    ::testing::Values(
        SupportCase{"support three columns away", 50, 50, Good, 53, 50, MilitaryGood, Good},
        SupportCase{"support four columns away", 50, 50, Good, 54, 50, MilitaryGood, Bad},
        // A '4' is no support: the centre goes over, and the fight the '4' starts
        // beside the square promotes it.
        SupportCase{"support of the other side", 50, 50, Good, 53, 50, MilitaryBad, MilitaryBad},
        SupportCase{"bad support three rows away", 50, 50, Bad, 50, 47, MilitaryBad, Bad},
        SupportCase{"bad support four rows away", 50, 50, Bad, 50, 46, MilitaryBad, Good},
        // Column 0: the columns -3..-1 all fold onto 100.
        SupportCase{"edge, 98 out of reach", 0, 50, Good, 98, 50, MilitaryGood, Bad},
        SupportCase{"edge, 100 within reach", 0, 50, Good, 100, 47, MilitaryGood, Good},
        SupportCase{"edge, 3 within reach", 0, 50, Good, 3, 50, MilitaryGood, Good},
        SupportCase{"corner, column 1 out of reach", 100, 100, Bad, 1, 100, MilitaryBad, Good},
        SupportCase{"corner, column 0 within reach", 100, 100, Bad, 0, 97, MilitaryBad, Bad},
        SupportCase{"corner, row 1 out of reach", 100, 100, Bad, 97, 1, MilitaryBad, Good}),
    [](const auto& info) { return nameOf(info.param.name); });

// A supported rebel is not written at all, so the planted '4' survives instead of being replaced
// by the current '1'. Code that fills one picture and not the other would therefore change the
// outcome.
TEST_F(Generation, SupportedRebelKeepsWhatNextPictureHeld) {
    draw(49, 49, {"111", "111", "111"});
    draw(53, 50, MilitaryGood);
    // This has to follow the draws, which set the cell in both pictures.
    nextPicture(50, 50) = MilitaryBad;  // not what the current generation holds
    computeGeneration();
    EXPECT_EQ(nextPicture(50, 50), MilitaryBad);
}

// Promotion works on nextPicture once the cells are decided, so it follows the side a unit has
// now: the centre becomes '4' although it was a '1' before. A site reaches two columns to each
// side, from column 52 to column 50 but not to 49.
TEST_F(Generation, MobilisationPromotesRebelsAndNewborns) {
    // A lone '2' makes (52, 49..51) fight; the centre of the square, in peace,
    // goes over to the bads and is then promoted with them.
    draw(49, 49, {"111.2", "111..", "111.."});
    computeGeneration();
    EXPECT_EQ(nextPicture(50, 50), MilitaryBad);
    EXPECT_EQ(nextPicture(50, 48), MilitaryGood);  // born this step, two from (52, 49)
    EXPECT_EQ(nextPicture(51, 51), MilitaryGood);  // lived on
    EXPECT_EQ(nextPicture(49, 49), Good);          // lived on, out of every site's reach
    EXPECT_EQ(nextPicture(48, 50), Good);          // born, out of every site's reach
}

// The '3' at (47, 49) is three columns from the centre and keeps it from rebelling, so the cell is
// left unwritten. The '2' at (53, 49) starts the fight in column 52, whose promotion then finds
// the kept '1' and makes it '3'.
TEST_F(Generation, MobilisationPromotesTheUnwrittenRebel) {
    draw(47, 49, {"3.111.2", "..111..", "..111.."});
    computeGeneration();
    EXPECT_EQ(nextPicture(50, 50), MilitaryGood);  // kept '1', then promoted
}

}  // namespace
}  // namespace morv::simulation::testing
