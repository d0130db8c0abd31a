// Worlds of any size: the step of a Field against the literal rules on random
// worlds of many sizes, both edge rules, every instruction set and many thread
// counts; the classic field against the classic step; the torus without edges.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "field_fixture.hpp"
#include "reference_step.hpp"
#include "simulation/field.hpp"
#include "simulation/field_state.hpp"
#include "simulation/step_crew.hpp"

namespace morv::simulation::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Sanitizer builds run many times slower, so the tests divide their numbers of fields, generations
// and rounds by this: 120 generations of the classic field become 30.
constexpr int Scale = 4;
#else
constexpr int Scale = 1;
#endif

// Rule sets as the prompts announce them, values past their ranges, and the
// 16-bit extremes.
RuleSet randomRules(std::mt19937& random, int kind) {
    // Five values for the good side, then five for the bad, in the order of TypedRules: v[side * 5
    // + 4] is the military need of a side. The bad half is drawn as typed, and useRules negates
    // it.
    std::array<int, 10> v{};
    switch (kind % 3) {
        case 0: {
            std::uniform_int_distribution<int> value(0, 8);
            for (int side = 0; side < 2; ++side) {
                const int a = value(random), b = value(random), c = value(random),
                          d = value(random);
                // The smaller draw becomes the minimum, so these ranges are never empty. Birth
                // bounds are raised to at least 1: draws of 0 and 5 give 1 to 5, and two zeros
                // give 1 to 1.
                v[side * 5 + 0] = std::min(a, b);
                v[side * 5 + 1] = std::max(a, b);
                v[side * 5 + 2] = std::max(1, std::min(c, d));
                v[side * 5 + 3] = std::max(1, std::max(c, d));
                v[side * 5 + 4] = std::uniform_int_distribution<int>(1, 8)(random);
            }
            break;
        }
        case 1: {
            // Nothing is sorted here, so a minimum may lie above its maximum and a value may have
            // the wrong sign for its side.
            std::uniform_int_distribution<int> value(-20, 25);
            for (int& x : v) {
                x = value(random);
            }
            break;
        }
        default: {
            // On the bad side -32768 is negated to 32768, which the cast to 16 bits wraps back to
            // -32768, so that extreme reaches both sides of the rule set. 32767 becomes -32767
            // there.
            constexpr int Values[] = {-32768, -19, -3, 0, 1, 2, 3, 4, 5, 8, 9, 18, 19, 32767};
            std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(Values)) - 1);
            for (int& x : v) {
                x = Values[pick(random)];
            }
            break;
        }
    }
    RuleSet r;
    useRules(r, TypedRules{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]});
    return r;
}

// percentUnits of the cells hold units; mix 0 plain only, 1 all four kinds,
// 2 mostly military; goodShare of them good.
void fillRandom(Field& field, std::mt19937& random, int percentUnits, int mix,
                int goodPercent = 50) {
    // Draws run from 0 to 99 and are compared with <, so 0 percent leaves every cell empty and 100
    // percent fills every one.
    std::uniform_int_distribution<int> percent(0, 99);
    for (int x = 0; x < field.width(); ++x) {
        for (int y = 0; y < field.height(); ++y) {
            CellState state = Empty;
            if (percent(random) < percentUnits) {
                const bool goodSide = percent(random) < goodPercent;
                // Mix 0 takes no draw here, and an empty cell takes neither this draw nor the one
                // for the side. Changing the order or number of draws changes every world that
                // follows from the same seed.
                const bool military = mix == 1   ? percent(random) < 50
                                      : mix == 2 ? percent(random) < 75
                                                 : false;
                state =
                    goodSide ? (military ? MilitaryGood : Good) : (military ? MilitaryBad : Bad);
            }
            // Empty cells are written as well, so whatever the field held before is replaced
            // entirely.
            field.setCell(x, y, state);
        }
    }
}

// Counts the literal grid from scratch, each comparison adding 0 or 1, which gives a figure
// independent of the counts the field reports for itself. Military units are counted apart from
// the plain ones.
FieldPopulation populationOf(const reference::Grid& grid) {
    FieldPopulation p;
    for (const CellState c : grid.cells) {
        p.goods += c == Good;
        p.bads += c == Bad;
        p.militaryGoods += c == MilitaryGood;
        p.militaryBads += c == MilitaryBad;
    }
    return p;
}

// The first cell where the field and the grid differ, or nothing.
std::string difference(const Field& field, const reference::Grid& grid) {
    for (int x = 0; x < grid.width; ++x) {
        for (int y = 0; y < grid.height; ++y) {
            if (field.cell(x, y) != grid(x, y)) {
                std::ostringstream out;
                out << "cell " << x << "," << y << ": step '" << field.cell(x, y) << "', literal '"
                    << grid(x, y) << "'";
                return out.str();
            }
        }
    }
    return {};
}

// Steps the field and the literal grid side by side; the first difference in
// words, or nothing.
std::string stepBoth(Field& field, reference::Grid& grid, int threads,
                     const FieldKernel& kernel = fieldKernels()[0]) {
    // Each side advances exactly one generation per call, so the two stay in step only as long as
    // the caller moves neither of them alone.
    const StepCounts& fast = FieldAccess::step(field, threads, kernel);
    const reference::GridStep literal = reference::stepGrid(grid);
    std::ostringstream out;
    // Cells are compared first because a wrong cell names a place, while a wrong count tells only
    // an amount. The chain stops at the first mismatch, and an empty string means that cells,
    // bonus, battle sites, changed cells and population all agree.
    if (const std::string cells = difference(field, grid); !cells.empty()) {
        out << cells;
    } else if (fast.strengthBonus != literal.strengthBonus) {
        out << "strength bonus " << fast.strengthBonus << ", literal " << literal.strengthBonus;
    } else if (fast.battleSites != literal.battleSites) {
        out << "battle sites " << fast.battleSites << ", literal " << literal.battleSites;
    } else if (fast.changedCells != literal.changedCells) {
        out << "changed cells " << fast.changedCells << ", literal " << literal.changedCells;
    } else if (field.population() != populationOf(grid)) {
        const FieldPopulation& p = field.population();
        const FieldPopulation q = populationOf(grid);
        out << "population " << p.goods << "/" << p.bads << "/" << p.militaryGoods << "/"
            << p.militaryBads << ", counted " << q.goods << "/" << q.bads << "/" << q.militaryGoods
            << "/" << q.militaryBads;
    }
    return out.str();
}

struct SizeCase {
    int width;
    int height;
    Edges edges;
};

std::string describe(const SizeCase& c) {
    return std::to_string(c.width) + "x" + std::to_string(c.height) + " " +
           std::string(edgesName(c.edges));
}

// GoogleTest finds this overload through the namespace of SizeCase and uses it to show the
// parameter in its messages; without it the struct would be printed as raw bytes.
void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << describe(c);
}

class AnySize : public ::testing::TestWithParam<SizeCase> {};

// Each size draws from a seed made of its own sides and edges (8x8 torus: 8 * 7919 + 8 * 31 + 1 =
// 63601), so a failing field comes back on the next run, whichever other sizes are run with it.
TEST_P(AnySize, StepsAsTheLiteralRules) {
    const SizeCase& c = GetParam();
    std::mt19937 random(
        static_cast<unsigned>(c.width * 7919 + c.height * 31 + (c.edges == Edges::Torus ? 1 : 0)));
    // The larger counts exceed the smallest sides: 16 threads on an 8x8 field leave more threads
    // than rows or columns.
    constexpr std::array<int, 6> Threads{1, 2, 3, 4, 7, 16};
    // Larger fields get fewer runs. With Scale 1, 8x8 gets 24 fields of 40 generations; for
    // 640x480 the divisor is 307200 / 20000 = 15, so the lower limits apply: 2 fields of 4
    // generations.
    const int fields = std::max(2, 24 / Scale / std::max(1, c.width * c.height / 20000));
    for (int f = 0; f < fields; ++f) {
        Field field(c.width, c.height, c.edges);
        // Spreads the density over 0 to 100 percent without a draw: fields 0 to 3 hold about 5,
        // 42, 79 and 15 percent units.
        const int percent = (f * 37 + 5) % 101;
        fillRandom(field, random, percent, f % 3, f % 4 == 3 ? 85 : 50);
        field.ruleSet = randomRules(random, f);
        field.insurrectionOff = f % 5 == 4;
        // stepGrid receives nothing but the grid, so the rule set and the insurrection switch must
        // be set on the field before this copy is made.
        reference::Grid grid = reference::gridOf(field);
        const int generations = std::max(4, 40 / Scale / std::max(1, c.width * c.height / 20000));
        for (int g = 1; g <= generations; ++g) {
            // The number of threads changes from one generation to the next within the same field:
            // field 0 starts with 2, then 3, 4, 7, 16 and 1.
            const int threads = Threads[static_cast<std::size_t>((f + g) % Threads.size())];
            const std::string why = stepBoth(field, grid, threads);
            // Stopping at the first difference matters, since every later generation would start
            // from two different worlds.
            ASSERT_TRUE(why.empty())
                << describe(c) << ", field " << f << " (" << percent << " % units, mix " << f % 3
                << "), generation " << g << ", " << threads << " threads: " << why;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, AnySize,
    ::testing::Values(SizeCase{8, 8, Edges::Torus}, SizeCase{8, 8, Edges::Fold},
                      SizeCase{9, 13, Edges::Torus}, SizeCase{13, 9, Edges::Fold},
                      SizeCase{17, 64, Edges::Torus}, SizeCase{64, 17, Edges::Fold},
                      SizeCase{65, 65, Edges::Torus}, SizeCase{31, 129, Edges::Fold},
                      SizeCase{100, 101, Edges::Torus}, SizeCase{101, 101, Edges::Fold},
                      SizeCase{101, 101, Edges::Torus}, SizeCase{127, 200, Edges::Torus},
                      SizeCase{300, 77, Edges::Fold}, SizeCase{256, 256, Edges::Torus},
                      SizeCase{640, 480, Edges::Torus}),
    [](const auto& info) {
        // GoogleTest wants unique test names of letters, digits and underscores, so the space in
        // describe() cannot be used. The edges must be part of the name because 8x8 and 101x101
        // appear with both.
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_" +
               std::string(edgesName(info.param.edges));
    });

// A large, lopsided world: the strength bonus runs far past what 16 bits hold
// (and the score with it), and the battles go as the literal 64-bit rules say.
TEST(LargeWorld, KeepsItsCountsAndBonusInSixtyFourBits) {
    std::mt19937 random(77u);
    Field field(1024, 700, Edges::Torus);
    // 60 percent of 716,800 cells is about 430,000 units, 80 percent of them good, so the goods
    // lead by some 258,000. Mix 0 places no military units, so the plain counts are the whole
    // population at the start.
    fillRandom(field, random, 60, 0, 80);
    RuleSet warlike;
    useRules(warlike, TypedRules{0, 3, 3, 3, 5, 0, 3, 3, 3, 5});
    field.ruleSet = warlike;
    // In whole numbers the right side is 4915, far below the expected lead. The check makes sure
    // that the world really is lopsided before anything is concluded from it.
    EXPECT_GT(field.population().goods - field.population().bads, 32767 * 15 / 100);
    reference::Grid grid = reference::gridOf(field);
    for (int g = 1; g <= 3; ++g) {
        const std::string why = stepBoth(field, grid, 6);
        ASSERT_TRUE(why.empty()) << "generation " << g << ": " << why;
        // Only the first generation is held to a large bonus, as the later ones depend on how the
        // battles have gone; they still have to match the literal rules.
        if (g == 1) {
            EXPECT_GT(field.lastStep().strengthBonus, 10000);
        }
    }
}

// Every instruction set and every number of bands gives the same world.
TEST(Threads, EveryCountAndInstructionSetGiveTheSameWorld) {
    for (const Edges edges : {Edges::Torus, Edges::Fold}) {
        std::mt19937 random(2027u);
        Field start(150, 97, edges);
        fillRandom(start, random, 45, 1);
        start.ruleSet = randomRules(random, 0);
        // The single-threaded result is the yardstick for all the combinations below, and each of
        // them starts again from the untouched start field.
        Field expected = start;
        reference::Grid grid = reference::gridOf(start);
        for (int g = 0; g < 25; ++g) {
            expected.step(1);
            reference::stepGrid(grid);
        }
        // Ties the yardstick to the literal rules. Without it, kernels that share one mistake
        // would agree with each other and pass.
        ASSERT_TRUE(difference(expected, grid).empty()) << difference(expected, grid);
        for (const FieldKernel& kernel : fieldKernels()) {
            // 150 equals the width of the field and exceeds its 97 rows, so at least one direction
            // has fewer lines than there are threads.
            for (const int threads : {1, 2, 3, 5, 8, 13, 150}) {
                Field field = start;
                for (int g = 0; g < 25; ++g) {
                    FieldAccess::step(field, threads, kernel);
                }
                EXPECT_TRUE(sameCells(field, expected))
                    << kernel.instructionSet << ", " << threads << " threads, " << edgesName(edges);
                // Equal cells are not enough: the hash, the population and the counts of the last
                // step must also be independent of how the work was divided.
                EXPECT_EQ(field.hash(), expected.hash());
                EXPECT_EQ(field.population(), expected.population());
                EXPECT_EQ(field.lastStep(), expected.lastStep());
            }
        }
    }
}

// A 101 x 101 field with the fold edges is the classic field: the classic step
// on the same picture gives the same cells and counts, generation after generation.
TEST(ClassicField, StepsAsTheClassicWorld) {
    std::mt19937 random(1101u);
    for (int f = 0; f < 30 / Scale; ++f) {
        auto world = std::make_unique<World>();
        Field field(101, 101, Edges::Fold);
        // Field 0 has 0 percent units and is therefore empty; field 1 has 29 percent, and field 4
        // has 116 % 101 = 15.
        fillRandom(field, random, (f * 29) % 101, f % 3);
        field.ruleSet = randomRules(random, f);
        field.insurrectionOff = f % 4 == 3;
        // The field is the source and the classic world takes over its cells, rules and
        // insurrection switch. nextPicture is made equal to currentPicture, the state the world is
        // in after a commit.
        field.toPicture(world->currentPicture);
        world->nextPicture = world->currentPicture;
        world->ruleSet = field.ruleSet;
        world->insurrectionOff = field.insurrectionOff;
        // Checks the way back as well: a field built from the picture must hold the cells the
        // picture was drawn from.
        EXPECT_TRUE(
            sameCells(Field::fromPicture(world->currentPicture, field.ruleSet, false), field));
        for (int g = 1; g <= 120 / Scale; ++g) {
            const int changed = runGeneration(*world);
            const StepCounts& counts = field.step(f % 3 + 1);
            // The picture starts as a copy of the classic one because the whole cell array is
            // compared below: any cell that toPicture does not write then compares equal, and the
            // comparison judges only what the field wrote.
            Picture picture = world->currentPicture;
            field.toPicture(picture);
            ASSERT_EQ(picture.cells, world->currentPicture.cells)
                << "field " << f << ", generation " << g;
            ASSERT_EQ(counts.strengthBonus, world->strengthBonus) << "field " << f << ", g " << g;
            ASSERT_EQ(counts.battleSites, world->battleSiteCount) << "field " << f << ", g " << g;
            ASSERT_EQ(counts.changedCells, changed) << "field " << f << ", g " << g;
        }
    }
}

// Without edges every place is like every other: a pattern laid across an edge
// or a corner lives as the same pattern in the middle, moved.
TEST(Torus, APatternAcrossEveryEdgeLivesAsInTheMiddle) {
    constexpr int W = 64;
    constexpr int H = 48;
    std::mt19937 random(5u);
    std::uniform_int_distribution<int> percent(0, 99);
    std::vector<std::array<int, 3>> pattern;  // x, y, state within 14 x 14
    for (int x = 0; x < 14; ++x) {
        for (int y = 0; y < 14; ++y) {
            if (percent(random) < 45) {
                // The remainder gives '1' to '4' with equal chance, as 100 is divisible by 4. The
                // state is kept as an int beside the coordinates and cast back when the pattern is
                // laid.
                pattern.push_back({x, y, '1' + percent(random) % 4});
            }
        }
    }
    RuleSet rules;
    useRules(rules, TypedRules{1, 4, 1, 6, 8, 0, 3, 3, 7, 5});
    auto laid = [&](int ox, int oy) {
        Field field(W, H, Edges::Torus);
        field.ruleSet = rules;
        for (const auto& [x, y, state] : pattern) {
            field.setCell((ox + x) % W, (oy + y) % H, static_cast<CellState>(state));
        }
        return field;
    };
    // Covers columns 25 to 38 and rows 17 to 30, clear of every edge at the start.
    Field middle = laid(25, 17);
    // Across the left and right edges, the top and bottom ones, and the corner.
    const std::array<std::array<int, 2>, 3> origins{{{W - 7, 17}, {25, H - 7}, {W - 5, H - 9}}};
    std::vector<Field> shifted;
    for (const auto& [ox, oy] : origins) {
        shifted.push_back(laid(ox, oy));
    }
    for (int g = 1; g <= 60; ++g) {
        middle.step();
        for (std::size_t k = 0; k < shifted.size(); ++k) {
            Field& field = shifted[k];
            // The three shifted fields run on 1, 2 and 3 threads, so the division of the work is
            // varied along with the place.
            field.step(static_cast<int>(k) + 1);
            const int dx = origins[k][0] - 25;
            const int dy = origins[k][1] - 17;
            for (int x = 0; x < W; ++x) {
                for (int y = 0; y < H; ++y) {
                    // Maps a cell of the middle field to its shifted place: for the first origin
                    // dx is 57 - 25 = 32, so column 40 is found at 72 % 64 = 8. Adding W before
                    // the second remainder keeps the result in range for a negative shift too.
                    ASSERT_EQ(field.cell(((x + dx) % W + W) % W, ((y + dy) % H + H) % H),
                              middle.cell(x, y))
                        << "origin " << k << ", generation " << g << ", cell " << x << "," << y;
                }
            }
            // Moving a pattern changes none of the totals, so bonus, battle sites and changed
            // cells must agree as well as the cells.
            ASSERT_EQ(field.lastStep(), middle.lastStep());
        }
    }
    // The pattern did something worth following.
    EXPECT_GT(middle.population().units(), 0);
}

// Without an edge argument only 101x101 among the sizes tried here folds, while 101x100 is already
// a torus; an explicit argument overrides that choice. Edge names are matched with their case, so
// "Torus" yields nothing.
TEST(FieldShape, SidesFromEightUpAndTheEdgeRules) {
    EXPECT_THROW(Field(7, 100), std::invalid_argument);
    EXPECT_THROW(Field(100, 7), std::invalid_argument);
    EXPECT_THROW(Field(Field::MaximumSide + 1, 8), std::invalid_argument);
    EXPECT_EQ(Field(101, 101).edges(), Edges::Fold);
    EXPECT_EQ(Field(101, 100).edges(), Edges::Torus);
    EXPECT_EQ(Field(8, 8).edges(), Edges::Torus);
    EXPECT_EQ(Field(101, 101, Edges::Torus).edges(), Edges::Torus);
    EXPECT_EQ(edgesNamed("fold"), Edges::Fold);
    EXPECT_EQ(edgesNamed("torus"), Edges::Torus);
    EXPECT_EQ(edgesNamed("Torus"), std::nullopt);
    EXPECT_EQ(edgesName(Edges::Torus), "torus");
}

TEST(FieldCells, ChangesAreCheckedAndCounted) {
    Field field(20, 10);
    EXPECT_THROW(field.setCell(20, 0, Good), std::invalid_argument);
    EXPECT_THROW(field.setCell(0, -1, Good), std::invalid_argument);
    EXPECT_THROW(field.setCell(0, 0, '5'), std::invalid_argument);
    EXPECT_THROW(static_cast<void>(field.cell(0, 10)), std::invalid_argument);
    field.setCell(3, 4, Good);
    // Overwrites the plain good unit just placed, so the count must move from goods to military
    // bads instead of growing. Together with the unit at (19, 9) that leaves one bad and one
    // military bad.
    field.setCell(3, 4, MilitaryBad);
    field.setCell(19, 9, Bad);
    EXPECT_EQ(field.population(), (FieldPopulation{0, 1, 0, 1}));
    std::vector<CellState> row(20, Good);
    // The bad value stands in the middle of the row, so a writer that checked and wrote cell by
    // cell would already have replaced (3, 4) before refusing.
    row[5] = 'x';
    EXPECT_THROW(field.writeRow(4, row), std::invalid_argument);
    EXPECT_EQ(field.cell(3, 4), MilitaryBad);  // nothing of the refused row was written
    row[5] = MilitaryGood;
    field.writeRow(4, row);
    // The row brings 19 goods and one military good and replaces the military bad at (3, 4); the
    // one bad is the unit at (19, 9), outside the row.
    EXPECT_EQ(field.population(), (FieldPopulation{19, 1, 1, 0}));
    std::vector<CellState> back(20);
    field.readRow(4, back);
    EXPECT_EQ(back, row);
    // A span of 19 cells for a row of 20 is refused, so the length has to match the width even for
    // reading.
    EXPECT_THROW(field.readRow(4, std::span<CellState>(back).first(19)), std::invalid_argument);
    const Field::Hash before = field.hash();
    // Cell (0, 0) is empty up to here. Setting and emptying it must bring the old hash back, so
    // the hash depends on the cells present and not on the changes that led to them.
    field.setCell(0, 0, Good);
    EXPECT_NE(field.hash(), before);
    field.setCell(0, 0, Empty);
    EXPECT_EQ(field.hash(), before);
    field.clear();
    EXPECT_EQ(field.population(), FieldPopulation{});
    EXPECT_EQ(field.cell(3, 4), Empty);
}

}  // namespace
}  // namespace morv::simulation::testing

namespace morv::simulation::testing {
namespace {

// The helper threads run every job of a round once, and the round ends only
// when all have: with the number of jobs changing from round to round, as a
// field stepped on different numbers of threads asks.
TEST(StepCrew, EveryJobOfEveryRoundRunsOnceAndBeforeTheRoundEnds) {
    // One crew serves all rounds, so that a job left over from one round would show up in the
    // counts of the next.
    StepCrew crew;
    std::array<std::atomic<int>, 17> runs{};
    std::array<int, 17> expected{};
    for (int round = 0; round < 3000 / Scale; ++round) {
        // Gives 1 to 17 jobs in an uneven order: rounds 0 to 3 ask for 1, 8, 15 and 5. The upper
        // limit matches the size of both arrays.
        const int jobs = 1 + (round * 7 + round / 5) % 17;
        crew.run(jobs, [&](int job) {
            // Some jobs take longer, so that the others finish first.
            if (job % 3 != 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(job % 3));
            }
            // The counters are atomic because jobs may run on different threads; expected is
            // touched only by the test's own thread and needs no such care.
            runs[static_cast<std::size_t>(job)].fetch_add(1);
        });
        for (int job = 0; job < jobs; ++job) {
            ++expected[static_cast<std::size_t>(job)];
        }
        // All 17 counters are checked, not just those of this round, so a job run beyond the
        // number asked for is noticed. Reading them straight after run() returns also catches a
        // job that is still unfinished, as its count is one short.
        for (std::size_t job = 0; job < runs.size(); ++job) {
            ASSERT_EQ(runs[job].load(), expected[job]) << "round " << round << ", job " << job;
        }
    }
}

}  // namespace
}  // namespace morv::simulation::testing
