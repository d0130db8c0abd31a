// The fate of hand-drawn fields: the outcome, its period and generation, and the
// populations of the four kinds.
#include "simulation/fate.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "field_fixture.hpp"
#include "simulation/random_field.hpp"

namespace morv::simulation::testing {
namespace {

// The first character of the first row stands at column x, row y; each further row goes one cell
// down.
struct Drawing {
    int x, y;
    std::vector<std::string_view> rows;
};

// One field with the Fate expected of it. The members are filled by position in the table below,
// so a change of their order has to be made in every row there.
struct FateCase {
    const char* name;
    std::vector<Drawing> drawings;
    TypedRules rules;
    // The most generations that may be computed; 0 judges the starting field alone.
    std::uint64_t limit;
    Outcome outcome;
    // 1 for a field that stands still, 2 for one that returns every second generation, 0 when no
    // repeat was found: the field died out or the limit came first.
    std::uint64_t period;
    // The generation from which the outcome holds, which can be earlier than the one that proves
    // it: a block alone on the field is GoodsOnly from generation 0, though its repeat is seen
    // only at generation 1.
    std::uint64_t outcomeGeneration;
    // Where the following stopped: at extinction, at the first repeat or at the limit.
    std::uint64_t lastGeneration;
    Population final;
    // The highest count of each kind taken by itself, not the fullest single generation. The pair
    // that is mobilised starts as {1, 1, 0, 0} and ends as {0, 0, 1, 1}, so its peak is {1, 1, 1,
    // 1}, which no generation held.
    Population peak;
    Population start;
    // The last generation of a side that died out.
    std::optional<std::uint64_t> goodsLastPresent;
    // Both are nullopt for a side that is still alive at the end and also for one that was never
    // there, so only the outcome and the start tell those two apart.
    std::optional<std::uint64_t> badsLastPresent;
};

// GoogleTest prints a parameter with this operator; without it a failing case would be shown as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const FateCase& c) {
    return out << c.name;
}

class HandDrawnFate : public FieldTest, public ::testing::WithParamInterface<FateCase> {};

// Follows the world from its current picture for at most limit generations. The world is moved
// along, so afterwards it holds the last generation computed and not the starting field.
Fate fateOf(World& world, std::uint64_t limit) {
    // The return type is spelled out because a lambda without it would return the picture by value
    // and copy the whole field at every generation.
    return followFate(world.currentPicture, limit, [&world]() -> const Picture& {
        runGeneration(world);
        return world.currentPicture;
    });
}

// Draws the case into the current picture, copies it to the next one so that both start equal, and
// compares every member of the resulting Fate with the table.
TEST_P(HandDrawnFate, IsClassified) {
    const FateCase& c = GetParam();
    useRules(c.rules);
    for (const Drawing& d : c.drawings) {
        for (std::size_t r = 0; r < d.rows.size(); ++r) {
            // Each row is placed by a call of its own, r cells below the drawing's top.
            place(currentPicture, d.x, d.y + static_cast<int>(r), {d.rows[r]});
        }
    }
    nextPicture = currentPicture;
    const Fate fate = fateOf(world, c.limit);
    // Compared by name, so that a failure reads as words and not as the number of an enumerator.
    EXPECT_EQ(outcomeName(fate.outcome), outcomeName(c.outcome));
    EXPECT_EQ(fate.period, c.period);
    EXPECT_EQ(fate.outcomeGeneration, c.outcomeGeneration);
    EXPECT_EQ(fate.lastGeneration, c.lastGeneration);
    EXPECT_EQ(fate.final, c.final);
    EXPECT_EQ(fate.peak, c.peak);
    EXPECT_EQ(fate.start, c.start);
    EXPECT_EQ(fate.goodsLastPresent, c.goodsLastPresent);
    EXPECT_EQ(fate.badsLastPresent, c.badsLastPresent);
}

// Existence 0 3, birth 3 3 and military 5 for both sides: the small fight.
constexpr TypedRules FightRules{0, 3, 3, 3, 5, 0, 3, 3, 3, 5};

// Each unit of a block touches the other three, which keeps it alive under ClassicRules. The
// drawings stand far apart so that several can share a field without touching one another's
// neighbourhoods.
const Drawing GoodBlock{10, 10, {"11", "11"}};
const Drawing BadBlock{60, 60, {"22", "22"}};
// Turns upright and back again, which gives period 2. It has three units in either position, so
// the population alone cannot show that it moves.
const Drawing GoodRow{30, 70, {"111"}};
const Drawing LoneGood{80, 20, {"1"}};
// Its ends die at once, its middle one generation later.
const Drawing BadDiagonal{40, 40, {"2..", ".2.", "..2"}};

// A side left alone is GoodsOnly or BadsOnly whether it stands still or oscillates, and only the
// period tells which. With both sides alive, period 1 is BothStatic, a longer one BothOscillating,
// and no repeat within the limit BothAtWar. In BothStillAfterALoneUnitDied the lone unit is gone
// at generation 1 and generation 2 repeats generation 1, hence period 1, outcome generation 1 and
// last generation 2. In BothSidesDieOneAfterTheOther the good unit is last seen at 0 and the
// middle of the diagonal at 1, so the field is empty at 2.
INSTANTIATE_TEST_SUITE_P(Fields, HandDrawnFate,
                         ::testing::Values(FateCase{"BothSidesDieOneAfterTheOther",
                                                    {LoneGood, BadDiagonal},
                                                    ClassicRules,
                                                    1000,
                                                    Outcome::Extinct,
                                                    0,
                                                    2,
                                                    2,
                                                    {},
                                                    {1, 3, 0, 0},
                                                    {1, 3, 0, 0},
                                                    0,
                                                    1},
                                           FateCase{"EmptyField",
                                                    {},
                                                    ClassicRules,
                                                    1000,
                                                    Outcome::Extinct,
                                                    0,
                                                    0,
                                                    0,
                                                    {},
                                                    {},
                                                    {},
                                                    std::nullopt,
                                                    std::nullopt},
                                           FateCase{"LoneUnitDies",
                                                    {LoneGood},
                                                    ClassicRules,
                                                    1000,
                                                    Outcome::Extinct,
                                                    0,
                                                    1,
                                                    1,
                                                    {},
                                                    {1, 0, 0, 0},
                                                    {1, 0, 0, 0},
                                                    0,
                                                    std::nullopt},
                                           FateCase{"StillGoodBlock",
                                                    {GoodBlock},
                                                    ClassicRules,
                                                    1000,
                                                    Outcome::GoodsOnly,
                                                    1,
                                                    0,
                                                    1,
                                                    {4, 0, 0, 0},
                                                    {4, 0, 0, 0},
                                                    {4, 0, 0, 0},
                                                    std::nullopt,
                                                    std::nullopt},
                                           FateCase{"StillBadBlock",
                                                    {BadBlock},
                                                    ClassicRules,
                                                    1000,
                                                    Outcome::BadsOnly,
                                                    1,
                                                    0,
                                                    1,
                                                    {0, 4, 0, 0},
                                                    {0, 4, 0, 0},
                                                    {0, 4, 0, 0},
                                                    std::nullopt,
                                                    std::nullopt},
                                           FateCase{"GoodOscillatorAlone",
                                                    {GoodRow},
                                                    ClassicRules,
                                                    1000,
                                                    Outcome::GoodsOnly,
                                                    2,
                                                    0,
                                                    2,
                                                    {3, 0, 0, 0},
                                                    {3, 0, 0, 0},
                                                    {3, 0, 0, 0},
                                                    std::nullopt,
                                                    std::nullopt},
                                           FateCase{"BothStill",
                                                    {GoodBlock, BadBlock},
                                                    ClassicRules,
                                                    1000,
                                                    Outcome::BothStatic,
                                                    1,
                                                    0,
                                                    1,
                                                    {4, 4, 0, 0},
                                                    {4, 4, 0, 0},
                                                    {4, 4, 0, 0},
                                                    std::nullopt,
                                                    std::nullopt},
                                           FateCase{"BothStillAfterALoneUnitDied",
                                                    {GoodBlock, BadBlock, LoneGood},
                                                    ClassicRules,
                                                    1000,
                                                    Outcome::BothStatic,
                                                    1,
                                                    1,
                                                    2,
                                                    {4, 4, 0, 0},
                                                    {5, 4, 0, 0},
                                                    {5, 4, 0, 0},
                                                    std::nullopt,
                                                    std::nullopt},
                                           FateCase{"BadsAloneOnceTheLastGoodDied",
                                                    {BadBlock, LoneGood},
                                                    ClassicRules,
                                                    1000,
                                                    Outcome::BadsOnly,
                                                    1,
                                                    1,
                                                    2,
                                                    {0, 4, 0, 0},
                                                    {1, 4, 0, 0},
                                                    {1, 4, 0, 0},
                                                    0,
                                                    std::nullopt},
                                           FateCase{"BothWithAnOscillator",
                                                    {GoodRow, BadBlock},
                                                    ClassicRules,
                                                    1000,
                                                    Outcome::BothOscillating,
                                                    2,
                                                    0,
                                                    2,
                                                    {3, 4, 0, 0},
                                                    {3, 4, 0, 0},
                                                    {3, 4, 0, 0},
                                                    std::nullopt,
                                                    std::nullopt},
                                           // A '1' and a '2' two apart fight, are mobilised and
                                           // then hold each other military for ever.
                                           FateCase{"MobilisedPairStandsStill",
                                                    {{10, 10, {"1.2"}}},
                                                    FightRules,
                                                    1000,
                                                    Outcome::BothStatic,
                                                    1,
                                                    1,
                                                    2,
                                                    {0, 0, 1, 1},
                                                    {1, 1, 1, 1},
                                                    {1, 1, 0, 0},
                                                    std::nullopt,
                                                    std::nullopt},
                                           FateCase{"NoGenerationsAtWar",
                                                    {GoodBlock, BadBlock},
                                                    ClassicRules,
                                                    0,
                                                    Outcome::BothAtWar,
                                                    0,
                                                    0,
                                                    0,
                                                    {4, 4, 0, 0},
                                                    {4, 4, 0, 0},
                                                    {4, 4, 0, 0},
                                                    std::nullopt,
                                                    std::nullopt},
                                           FateCase{"GenerationsRunOutWithOneSide",
                                                    {GoodRow},
                                                    ClassicRules,
                                                    1,
                                                    Outcome::GoodsOnly,
                                                    0,
                                                    0,
                                                    1,
                                                    {3, 0, 0, 0},
                                                    {3, 0, 0, 0},
                                                    {3, 0, 0, 0},
                                                    std::nullopt,
                                                    std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// Existence 2 4, birth 3 4, military 5 for both sides, with insurrection: from
// this random field the two sides still fight after a thousand generations.
TEST_F(FieldTest, ARandomFieldFightsForEver) {
    useRules({2, 4, 3, 4, 5, 2, 4, 3, 4, 5});
    // The test relies on this call giving the same field on every run: another field might settle
    // or lose a side before the limit.
    fillRandomField(currentPicture, 0.3, 1);
    nextPicture = currentPicture;
    const Fate fate = fateOf(world, 1000);
    EXPECT_EQ(outcomeName(fate.outcome), "both-at-war");
    // No repeat was found, so there is no period, and both generations below are simply the limit.
    EXPECT_EQ(fate.period, 0u);
    EXPECT_EQ(fate.outcomeGeneration, 1000u);
    EXPECT_EQ(fate.lastGeneration, 1000u);
    EXPECT_TRUE(fate.final.goodSide() && fate.final.badSide());
    // The peak takes in the last generation as well, so it cannot lie below the final count of any
    // kind.
    EXPECT_GE(fate.peak.goods, fate.final.goods);
    EXPECT_GE(fate.peak.militaryBads, fate.final.militaryBads);
}

// The drawing holds three '1', three '2', two '3' and two '4'. A count that swept the border as
// well would find four goods and four bads.
TEST(PopulationCount, CountsEachKindOnTheFieldOnly) {
    Picture p;
    p.cells.fill(Empty);
    place(p, 0, 0, {"1234", "1122", "3..4"});
    p(-1, 5) = Good;  // the border ring is storage only
    p(101, 101) = Bad;
    EXPECT_EQ(countPopulation(p), (Population{3, 3, 2, 2}));
    EXPECT_TRUE(countPopulation(p).goodSide());
    Picture military;
    military.cells.fill(Empty);
    // One unit in the last cell of the field: the count has to reach that corner, and a side with
    // nothing but military units is still present.
    military(100, 100) = MilitaryBad;
    EXPECT_FALSE(countPopulation(military).goodSide());
    EXPECT_TRUE(countPopulation(military).badSide());
}

// Checks countPopulation against a plain loop over the field, on twenty fields from a fixed seed,
// so a failing round can be repeated.
TEST(PopulationCount, AgreesWithACellByCellCountWhateverTheBorderHolds) {
    SplitMix64 random(77);
    for (int round = 0; round < 20; ++round) {
        Picture p;
        for (auto& cell : p.cells) {
            // Fills the whole storage with arbitrary bytes; the loops below then overwrite the
            // field itself, so the noise is left in the border alone.
            cell = static_cast<CellState>(random.next() & 0xFF);  // the border keeps any byte
        }
        // From 1 to 5 kinds: with 1 every cell is '0' and the field is empty, with 3 there are
        // plain units only, and with 5 all four kinds of unit can occur.
        const std::uint64_t kinds = 1 + random.next() % 5;  // some fields of fewer kinds
        Population expected;
        for (int x = 0; x <= FieldMax; ++x) {
            for (int y = 0; y <= FieldMax; ++y) {
                const auto state = static_cast<CellState>('0' + random.next() % kinds);
                p(x, y) = state;
                // Each comparison adds 1 or 0, so a cell raises one counter at most and an empty
                // cell none.
                expected.goods += state == Good;
                expected.bads += state == Bad;
                expected.militaryGoods += state == MilitaryGood;
                expected.militaryBads += state == MilitaryBad;
            }
        }
        ASSERT_EQ(countPopulation(p), expected) << "round " << round;
    }
    Picture full;
    // The border is filled too, yet only the 101 x 101 cells of the field may count. 10201 is also
    // the most that one kind can reach.
    full.cells.fill(MilitaryBad);
    EXPECT_EQ(countPopulation(full), (Population{0, 0, 0, 10201}));
}

// observe() returns how many generations ago it saw the same picture, or nullopt for a new one.
// The generation is given by the caller and may jump, as it does here from 3 to 7.
TEST(CycleDetection, FindsThePeriodOfTheFirstRepeat) {
    Picture a;
    a.cells.fill(Empty);
    Picture b = a;
    b(50, 50) = Good;
    Picture c = a;
    // A detector that looked only at which cells are occupied would take this for b and report a
    // period of 1 at generation 2.
    c(50, 50) = Bad;  // the same place, another state
    CycleDetector detector;
    EXPECT_EQ(detector.observe(a, 0), std::nullopt);
    EXPECT_EQ(detector.observe(b, 1), std::nullopt);
    EXPECT_EQ(detector.observe(c, 2), std::nullopt);
    // First seen at generation 1, so the period is 3 - 1 = 2.
    EXPECT_EQ(detector.observe(b, 3), 2u);
    EXPECT_EQ(detector.observe(a, 7), 7u);
    // Forgets every picture seen, so the same detector can follow a new field from generation 0.
    detector.clear();
    EXPECT_EQ(detector.observe(a, 0), std::nullopt);
}

// Fields told apart by a number written into their cells.
Picture numbered(std::uint64_t n) {
    Picture p;
    p.cells.fill(Empty);
    // Bit k of n becomes the cell in column k of row 0: 5, binary 101, puts units in columns 0 and
    // 2. Only 24 bits are written, so numbers have to stay below 2^24 to give different fields.
    for (int bit = 0; bit < 24; ++bit) {
        p(bit, 0) = (n >> bit) & 1 ? Good : Empty;
    }
    return p;
}

// Feeds the detector a run of lead fields that never return and then a sequence with a known
// period, until it reports a repeat. A period as long as the window must still be found, and one
// generation more must not.
TEST(CycleDetection, FindsEveryPeriodUpToTheWindowAtItsFirstRepeat) {
    const std::uint64_t window = CycleDetector::RepeatWindow;
    struct Case {
        std::uint64_t period;
        std::uint64_t lead;  // generations before the repeating sequence
        bool found;
    };
    // The lead of 70000 checks that a full window is still covered after many fields that have
    // nothing to do with the cycle.
    for (const Case c : {Case{1, 0, true}, Case{3, 5, true}, Case{window, 0, true},
                         Case{window, 70000, true}, Case{window + 1, 0, false}}) {
        CycleDetector detector;
        std::optional<std::uint64_t> period;
        std::uint64_t g = 0;
        // The first repeat is due at lead + period; the ten generations beyond it let a late
        // answer or a wrong one show up.
        const std::uint64_t last = c.lead + c.period + 10;
        for (; g <= last && !period; ++g) {
            // Lead fields have bit 23 set and cycle fields stay below it, so the two cannot be
            // equal as long as the period is at most 2^23. With period 3 and lead 5, generations
            // 5, 6, 7 give 0, 1, 2 and generation 8 gives 0 again, a repeat after 3.
            const std::uint64_t n = g < c.lead ? (1u << 23) + g : (g - c.lead) % c.period;
            period = detector.observe(numbered(n), g);
        }
        if (c.found) {
            EXPECT_EQ(period, c.period) << c.period << " after " << c.lead;
            // The loop raises g once more before it sees that a period was found, so the
            // generation that repeated is g - 1.
            EXPECT_EQ(g - 1, c.lead + c.period) << "at the first generation that repeats";
        } else {
            // Every repeat here lies window + 1 generations back, so the loop runs to its end
            // without an answer.
            EXPECT_EQ(period, std::nullopt) << c.period << ": beyond the window";
        }
    }
}

// Every outcome must have a name of its own, since two with the same name could not both read
// back. The cast needs the enumerators to be numbered from 0 to OutcomeCount - 1 without gaps.
TEST(OutcomeNames, ReadBackAsThemselves) {
    for (int i = 0; i < OutcomeCount; ++i) {
        const auto outcome = static_cast<Outcome>(i);
        EXPECT_EQ(outcomeNamed(outcomeName(outcome)), outcome);
    }
    EXPECT_EQ(outcomeName(Outcome::BothOscillating), "both-oscillating");
    // Part of a name, as in "both-at-war", is not enough, and an unknown name gives nullopt
    // instead of some default outcome.
    EXPECT_EQ(outcomeNamed("war"), std::nullopt);
}

}  // namespace
}  // namespace morv::simulation::testing
