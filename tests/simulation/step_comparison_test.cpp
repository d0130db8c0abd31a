// The program's step against the literal one, byte for byte: on hand-drawn
// fields and on many random ones, every density, every kind of rule set,
// insurrection on and off, edges and corners, for many generations.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "field_fixture.hpp"
#include "reference_step.hpp"
#include "simulation/step_implementations.hpp"
#include "support/case_names.hpp"

namespace morv::simulation::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers make the literal step some ten times slower.
constexpr int Scale = 10;
#else
// Divides the number of random fields in the tests below: the 250 fields of each shard in
// ManyFields become 25 when Scale is 10.
constexpr int Scale = 1;
#endif

// Walks x in the outer loop and y in the inner one, so "first" means the lowest x, then the lowest
// y. The ring around the field is searched too, which is why a reported coordinate can lie outside
// 0 to FieldMax. Equal pictures give an empty string.
std::string firstDifference(const Picture& fast, const Picture& literal) {
    for (int x = PictureFirst; x <= PictureLast; ++x) {
        for (int y = PictureFirst; y <= PictureLast; ++y) {
            if (fast(x, y) != literal(x, y)) {
                std::ostringstream out;
                out << "cell " << x << "," << y << ": step '" << fast(x, y) << "', literal '"
                    << literal(x, y) << "'";
                return out.str();
            }
        }
    }
    return {};
}

// Two worlds from the same start, one stepped by the program, one literally.
class Twins {
  public:
    // Both worlds are copies, so the caller's start stays as it was and can go on running. The
    // step is kept by reference and must outlive the twins. The default is the front of the list,
    // whose name EveryInstructionSet checks against the program's own choice.
    explicit Twins(const World& start, const StepImplementation& step = stepImplementations()[0])
        : step_(step),
          fast_(std::make_unique<World>(start)),
          literal_(std::make_unique<World>(start)) {}

    // Steps both and compares everything a step and a commit show; false, with
    // the first difference recorded, as soon as they part.
    bool step(bool commit = true) {
        // Each world goes on from its own last result and is never brought back in line with the
        // other, so a difference that first shows generations later is still found.
        step_.computeGeneration(*fast_);
        reference::computeGeneration(*literal_);
        // Compared before the commit as well, so that a failure tells whether computing the
        // generation or committing it went wrong.
        if (!same("step")) {
            return false;
        }
        // Without a commit both worlds stop at the computed nextPicture; ForeignCells uses this to
        // judge the step alone.
        if (commit) {
            step_.commitGeneration(*fast_);
            reference::commitGeneration(*literal_);
            if (!same("commit")) {
                return false;
            }
        }
        return true;
    }

    const World& fast() const { return *fast_; }
    const std::string& difference() const { return difference_; }

  private:
    // Only the first kind of difference is reported, pictures before counts, since a wrong cell
    // usually explains a wrong count. The result is the text itself: an empty difference_ means
    // the worlds agree.
    bool same(std::string_view after) {
        std::ostringstream out;
        const World& f = *fast_;
        const World& l = *literal_;
        // Compares the whole array, ring included, so a step that touches a ring byte which the
        // literal one leaves alone fails here.
        if (f.nextPicture.cells != l.nextPicture.cells) {
            out << "nextPicture " << firstDifference(f.nextPicture, l.nextPicture);
        } else if (f.currentPicture.cells != l.currentPicture.cells) {
            out << "currentPicture " << firstDifference(f.currentPicture, l.currentPicture);
        } else if (f.goodCount != l.goodCount || f.badCount != l.badCount ||
                   f.strengthBonus != l.strengthBonus) {
            out << "counts " << f.goodCount << "/" << f.badCount << "/" << f.strengthBonus
                << ", literal " << l.goodCount << "/" << l.badCount << "/" << l.strengthBonus;
        } else if (f.battleSiteCount != l.battleSiteCount) {
            // The number of battle sites is compared with the literal one, while the marks
            // themselves are checked further down in the fast world alone: none may be left over
            // for the next generation.
            out << "battle sites " << f.battleSiteCount << ", literal " << l.battleSiteCount;
        } else if (after == "commit" && f.changedCellCount != l.changedCellCount) {
            // Looked at after a commit only; after the step alone the two worlds may hold
            // different values here without failing.
            out << "changed cells " << f.changedCellCount << ", literal " << l.changedCellCount;
        } else if (f.battleSites.count() != 0) {
            out << f.battleSites.count() << " battle sites left marked";
        }
        // Assigned on every call, so a successful comparison also clears the text of an earlier
        // one.
        difference_ = out.str();
        if (!difference_.empty()) {
            difference_ = "after the " + std::string(after) + ": " + difference_;
        }
        return difference_.empty();
    }

    // A reference, not a copy: one entry of the list of implementations, used for both computing
    // and committing.
    const StepImplementation& step_;
    std::unique_ptr<World> fast_;
    std::unique_ptr<World> literal_;
    // Empty as long as the last comparison found the worlds equal.
    std::string difference_;
};

// Prints the good side's five values, a slash, then the bad side's five, each as survival
// interval, birth interval and military need. A failure message thus holds what is needed to set
// the same rules in a drawn case.
std::string rulesText(const TypedRules& r, bool insurrectionOff) {
    std::ostringstream out;
    out << "rules " << r.goodSurvivalMin << " " << r.goodSurvivalMax << " " << r.goodBirthMin << " "
        << r.goodBirthMax << " " << r.goodMilitaryNeed << " / " << r.badSurvivalMin << " "
        << r.badSurvivalMax << " " << r.badBirthMin << " " << r.badBirthMax << " "
        << r.badMilitaryNeed << (insurrectionOff ? ", no insurrection" : "");
    return out.str();
}

// ----------------------------------------------------------------------------
// Hand-drawn fields

struct DrawnCase {
    // Also becomes the test's name once the generator below has replaced spaces and punctuation,
    // so two cases must still differ after that.
    const char* name;
    TypedRules rules;
    bool insurrectionOff;
    int generations;
    // Drawings placed at their origins; coordinates fold onto the field, so a
    // drawing may lie across an edge or a corner.
    struct Drawing {
        // Column and row of the drawing's top left character; x grows along a row and y from row
        // to row. Negative values are allowed: x = -2 begins at column 99.
        int x, y;
        // '.' is an empty cell and any other character is stored as the cell state itself.
        std::vector<std::string_view> rows;
    };
    std::vector<Drawing> drawings;
};

std::ostream& operator<<(std::ostream& out, const DrawnCase& c) {
    return out << c.name;
}

class DrawnField : public ::testing::TestWithParam<DrawnCase> {};

TEST_P(DrawnField, StepsAsTheLiteralRules) {
    const DrawnCase& c = GetParam();
    auto start = std::make_unique<World>();
    useRules(start->ruleSet, c.rules);
    start->insurrectionOff = c.insurrectionOff;
    for (const auto& drawing : c.drawings) {
        for (int r = 0; r < static_cast<int>(drawing.rows.size()); ++r) {
            const std::string_view row = drawing.rows[r];
            for (int k = 0; k < static_cast<int>(row.size()); ++k) {
                // Empty cells are written too, so a later drawing that overlaps an earlier one
                // erases what lies under its dots.
                place(start->currentPicture, drawing.x + k, drawing.y + r,
                      row[k] == '.' ? Empty : row[k]);
            }
        }
    }
    // nextPicture is an input as well: a cell that the step does not write keeps what it held
    // there. Starting with equal pictures gives the situation after a commit.
    start->nextPicture = start->currentPicture;
    Twins twins(*start);
    for (int g = 1; g <= c.generations; ++g) {
        ASSERT_TRUE(twins.step()) << c.name << ", generation " << g << " " << twins.difference();
    }
}

// The values are survival minimum and maximum, birth minimum and maximum and military need, first
// for the good side, then for the bad. Here a unit's survival interval is 2 to 3 and birth needs
// exactly 3.
constexpr TypedRules Classic{2, 3, 3, 3, 9, 2, 3, 3, 3, 9};
// Survival begins at 0, so the few scattered units of the fight drawings are not ruled out by a
// lower limit as they would be under Classic.
constexpr TypedRules Warlike{0, 3, 3, 3, 5, 0, 3, 3, 3, 5};
constexpr TypedRules Crowded{1, 2, 2, 3, 2, 1, 2, 2, 3, 2};
// The good side's survival interval takes in every 16-bit value and its birth interval, 264 to
// -264, is empty. For the bad side it is the survival interval that is empty, while birth runs
// from -18 to 19.
constexpr TypedRules Extreme{-32768, 32767, 264, -264, 18, 32767, -32768, -18, 19, -19};

// A solid block of every state along each edge and in each corner.
const std::vector<DrawnCase::Drawing> EdgeBlocks{
    {99, 99, {"1234", "2341", "3412", "4123"}},  // the corners meet across (100, 100)
    {-2, 40, {"11", "12", "13", "14", "21", "22", "23", "24"}},
    {40, -2, {"31323", "44142", "12341"}},
    {60, 99, {"2222", "1111", "3333"}},
    {99, 70, {"444", "333"}},
};

INSTANTIATE_TEST_SUITE_P(
    Fields, DrawnField,
    ::testing::Values(
        DrawnCase{"empty field", Classic, false, 5, {}},
        DrawnCase{"empty field filled by birth", {2, 3, 0, 8, 9, 2, 3, 0, 8, 9}, false, 5, {}},
        DrawnCase{"blinker across the corner", Classic, false, 6, {{100, 0, {"111"}}}},
        DrawnCase{"small fight", Warlike, false, 40, {{10, 10, {"1.2"}}}},
        DrawnCase{"fight across the edge", Warlike, false, 40, {{100, 50, {"1.2"}}}},
        DrawnCase{"fight across the corner", Warlike, false, 40, {{100, 100, {"1.", ".2"}}}},
        DrawnCase{"crowded square rebels",
                  Classic,
                  false,
                  30,
                  {{49, 49, {"111", "111", "111"}}, {20, 20, {"222", "222", "222"}}}},
        DrawnCase{"crowded square with support at the edge",
                  Classic,
                  false,
                  30,
                  {{100, 49, {"111", "111", "111"}}, {97, 50, {"3"}}, {3, 50, {"3"}}}},
        DrawnCase{"crowded squares without insurrection",
                  Classic,
                  true,
                  30,
                  {{100, 100, {"111", "111", "111"}}, {50, 0, {"222", "222", "222"}}}},
        DrawnCase{"military units",
                  {2, 4, 3, 3, 3, 2, 4, 3, 3, 3},
                  false,
                  30,
                  {{30, 30, {"4.2", ".3.", "1.4"}}, {0, 0, {"3", "1"}}}},
        DrawnCase{"every state along the edges", Crowded, false, 60, EdgeBlocks},
        DrawnCase{"every state along the edges, no insurrection", Crowded, true, 60, EdgeBlocks},
        DrawnCase{"extreme rule values", Extreme, false, 10, EdgeBlocks},
        DrawnCase{"strength bonus in battle",
                  Warlike,
                  false,
                  20,
                  {{0, 60, {"1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1"}},
                   {19, 20, {"3.2"}},
                   {40, 20, {"32"}},
                   {19, 40, {"4.1"}}}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names. Each other
        // character becomes its own underscore, so "edges, no" turns into "edges__no".
        std::string name;
        for (const char* c = info.param.name; *c != '\0'; ++c) {
            // The cast matters because isalnum is undefined for negative values, which a plain
            // char may have.
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        }
        return name;
    });

// ----------------------------------------------------------------------------
// Random fields

// The kinds of rule set drawn: as the prompts announce them, intervals that
// may be empty, values past the prompts' ranges, and the 16-bit extremes.
TypedRules randomRules(std::mt19937& random, int kind) {
    // Indices 0 to 4 belong to the good side and 5 to 9 to the bad one, in the order of the return
    // statement; side * 5 selects the half.
    std::array<int, 10> v{};
    switch (kind % 4) {
        case 0: {
            std::uniform_int_distribution<int> value(0, 8);
            for (int side = 0; side < 2; ++side) {
                // Each initialiser is complete before the next begins, so the four draws come in a
                // fixed order and a seed gives the same rules on every compiler. As arguments of
                // one call their order would be unspecified.
                int a = value(random), b = value(random), c = value(random), d = value(random);
                v[side * 5 + 0] = std::min(a, b);
                v[side * 5 + 1] = std::max(a, b);
                // Sorting keeps the interval from being empty, and the floor of 1 keeps birth from
                // starting at zero: draws of 0 and 0 give 1 to 1, draws of 5 and 0 give 1 to 5.
                v[side * 5 + 2] = std::max(1, std::min(c, d));
                v[side * 5 + 3] = std::max(1, std::max(c, d));
                v[side * 5 + 4] = std::uniform_int_distribution<int>(1, 8)(random);
            }
            break;
        }
        case 1: {
            // Every value is drawn independently, so a minimum can exceed its maximum. With nine
            // equally likely values this happens in 36 of 81 pairs, for example 7 to 2, an
            // interval nothing fits.
            std::uniform_int_distribution<int> value(0, 8);
            for (int& x : v) {
                x = value(random);
            }
            break;
        }
        case 2: {
            std::uniform_int_distribution<int> value(-20, 25);
            for (int& x : v) {
                x = value(random);
            }
            break;
        }
        default: {
            // Twenty values, each equally likely, so about one draw in ten is one of the two
            // 16-bit extremes. Minimum and maximum are not sorted here either.
            constexpr int Values[] = {-32768, -300, -19, -18, -3, -1, 0,  1,   2,   3,
                                      4,      5,    8,   9,   17, 18, 19, 264, 300, 32767};
            std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(Values)) - 1);
            for (int& x : v) {
                x = Values[pick(random)];
            }
            break;
        }
    }
    return {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]};
}

// A field of the given share of units. The mix chooses plain units only, plain
// and military, or mostly military; ring bytes are random, foreign bytes
// included, because no rule may read or change them.
void fillRandom(Picture& picture, std::mt19937& random, int percentUnits, int mix) {
    // Draws 0 to 99 and compares with "less than", so 0 percent gives no units at all and 100
    // percent fills every field cell.
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::uniform_int_distribution<int> plain(1, 2);
    std::uniform_int_distribution<int> unit(1, 4);
    for (int x = PictureFirst; x <= PictureLast; ++x) {
        for (int y = PictureFirst; y <= PictureLast; ++y) {
            const bool ring = x < 0 || y < 0 || x > FieldMax || y > FieldMax;
            CellState state = Empty;
            if (ring) {
                state = static_cast<CellState>(anyByte(random));
            } else if (percent(random) < percentUnits) {
                // Kinds 1 and 2 are the plain units and adding 2 gives the military unit of the
                // same side. In the last mix three quarters of the units are military.
                const int kind = mix == 0 ? plain(random)
                                 : mix == 1
                                     ? unit(random)
                                     : (percent(random) < 75 ? plain(random) + 2 : plain(random));
                state = static_cast<CellState>('0' + kind);
            }
            picture(x, y) = state;
        }
    }
}

// The start of one random field, drawn from its number: every density from 0
// to 100 %, each mix of units, every kind of rule set, insurrection on and off.
struct RandomStart {
    int percentUnits;
    int mix;
    TypedRules rules;
    bool insurrectionOff;

    // The field number is passed in because the start does not store it. Together with the test's
    // seed it identifies the failing case.
    std::string describe(int field) const {
        std::ostringstream out;
        out << "field " << field << " (" << percentUnits << " % units, mix " << mix << ", "
            << rulesText(rules, insurrectionOff) << ")";
        return out.str();
    }
};

RandomStart drawField(World& world, std::mt19937& random, int field) {
    // 37 and 101 have no common factor, so any 101 consecutive fields show each density from 0 to
    // 100 once. Mix, rule kind and insurrection repeat after 24 fields, having met in every
    // combination. Field 13, for example, has 481 % 101 = 77 percent units, mix 1, rule kind 4 % 4
    // = 0 and insurrection off.
    RandomStart start{(field * 37) % 101, field % 3, randomRules(random, field / 3),
                      (field / 12) % 2 == 1};
    // The rules have been drawn by now and the cells follow. Changing this order, or adding a
    // draw, changes this field and all later ones of the same generator. The world's counts are
    // not reset here; both twins copy them alike.
    fillRandom(world.currentPicture, random, start.percentUnits, start.mix);
    useRules(world.ruleSet, start.rules);
    world.insurrectionOff = start.insurrectionOff;
    // Usually the generation before, as after a commit; sometimes another
    // picture, as after the editor, which a rebel with support then keeps.
    world.nextPicture = world.currentPicture;
    // Fields 4, 9, 14 and so on get an unrelated nextPicture, half full of plain units and with
    // its own ring bytes.
    if (field % 5 == 4) {
        fillRandom(world.nextPicture, random, 50, 0);
    }
    return start;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int RunLength = 60;
#else
// ManyFields derives its checked generations from this, and LongRuns compares every generation up
// to it.
constexpr int RunLength = 300;
#endif

// Many fields, each run for hundreds of generations by the program's step; the
// literal step is held against it from the first generations and from states
// deep into the run.
class ManyFields : public ::testing::TestWithParam<int> {};

TEST_P(ManyFields, StepAsTheLiteralRules) {
    // Must equal the end of the Range below, which is exclusive: with fewer parameters than shards
    // some fields would never run.
    constexpr int Shards = 4;
    constexpr int FieldsPerShard = 250 / Scale;
    // With a run of 300 these are generations 1, 2, 3, 50, 150 and 300; with 60 they are 1, 2, 3,
    // 10, 30 and 60.
    constexpr std::array<int, 6> Checked{1, 2, 3, RunLength / 6, RunLength / 2, RunLength};
    const int shard = GetParam();
    // Each shard has its own seed, so it draws the same fields whether it runs alone or with the
    // others. Within a shard a field depends on all draws before it.
    std::mt19937 random(20261222u + static_cast<unsigned>(shard));
    auto world = std::make_unique<World>();
    // The shards interleave: shard 1 takes fields 1, 5, 9 and so on, and together the four cover
    // each number once.
    for (int field = shard; field < Shards * FieldsPerShard; field += Shards) {
        const RandomStart start = drawField(*world, random, field);
        for (int g = 1; g <= RunLength; ++g) {
            if (std::find(Checked.begin(), Checked.end(), g) != Checked.end()) {
                // Fresh copies of the world just before generation g, so the literal step runs six
                // times per field rather than once per generation. The copies are dropped after
                // the check and the run itself is not disturbed.
                Twins twins(*world);
                ASSERT_TRUE(twins.step())
                    << start.describe(field) << ", generation " << g << ": " << twins.difference();
            }
            // Advances the original world, also in a checked generation, because the twins stepped
            // only their copies.
            runGeneration(*world);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, ManyFields, ::testing::Range(0, 4),
                         [](const auto& info) { return "shard_" + std::to_string(info.param); });

// Fewer fields in step with the literal rules at every generation.
class LongRuns : public ::testing::TestWithParam<int> {};

TEST_P(LongRuns, StepAsTheLiteralRulesAtEveryGeneration) {
    constexpr int Shards = 3;
    // Gives 12 fields per shard, or 3 when Scale is 10. Fewer than in ManyFields, because here the
    // literal step has to run for every generation.
    constexpr int FieldsPerShard = 12 / (Scale == 1 ? 1 : 4);
    const int shard = GetParam();
    std::mt19937 random(1989u + static_cast<unsigned>(shard));
    auto world = std::make_unique<World>();
    for (int field = shard; field < Shards * FieldsPerShard; field += Shards) {
        const RandomStart start = drawField(*world, random, field);
        // One pair for the whole run, in contrast to ManyFields: the literal world carries its own
        // state from the first generation to the last.
        Twins twins(*world);
        for (int g = 1; g <= RunLength; ++g) {
            ASSERT_TRUE(twins.step())
                << start.describe(field) << ", generation " << g << ": " << twins.difference();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, LongRuns, ::testing::Range(0, 3),
                         [](const auto& info) { return "shard_" + std::to_string(info.param); });

// Every instruction set this processor runs, the one the program chooses and
// the others, down to the one that runs anywhere.
TEST(EveryInstructionSet, StepsAsTheLiteralRules) {
    // Fatal, because front() and back() below are undefined on an empty list.
    ASSERT_FALSE(stepImplementations().empty());
    EXPECT_STREQ(stepImplementations().back().instructionSet, "baseline");
    EXPECT_STREQ(stepInstructionSet(), stepImplementations().front().instructionSet);
    for (const StepImplementation& step : stepImplementations()) {
        // Seeded anew for each implementation, so that all of them are tested on the same fields.
        std::mt19937 random(314u);
        auto start = std::make_unique<World>();
        for (int field = 0; field < 60 / Scale; ++field) {
            const RandomStart drawn = drawField(*start, random, field);
            Twins twins(*start, step);
            for (int g = 1; g <= 12; ++g) {
                ASSERT_TRUE(twins.step()) << step.instructionSet << ", " << drawn.describe(field)
                                          << ", generation " << g << ": " << twins.difference();
            }
        }
        // The mobilisation on its own, across the corner.
        auto world = std::make_unique<World>();
        // Plain units only, so every military unit found afterwards must come from the
        // mobilisation.
        fillRandom(world->nextPicture, random, 60, 0);
        const Picture before = world->nextPicture;
        // The only mark, placed in the corner so that its surroundings wrap round both edges.
        world->battleSites.mark(0, 0);
        step.mobiliseAroundBattleSites(*world);
        for (int x = 0; x <= FieldMax; ++x) {
            for (int y = 0; y <= FieldMax; ++y) {
                // A mark reaches from one cell before it to two cells after it in both directions.
                // From 0 that is -1, which folds to 100, and 0, 1 and 2: 4 by 4, or 16 cells.
                const bool reached = (x <= 2 || x == 100) && (y <= 2 || y == 100);
                const CellState was = before(x, y);
                // Within reach a plain unit becomes the military unit of its side, two states
                // higher. Empty cells, and everything out of reach, must stay unchanged.
                const CellState expected =
                    reached && (was == Good || was == Bad) ? static_cast<CellState>(was + 2) : was;
                ASSERT_EQ(world->nextPicture(x, y), expected)
                    << step.instructionSet << ", cell " << x << "," << y;
            }
        }
        // The mobilisation has to use up its marks, or they would act again in the next
        // generation.
        EXPECT_EQ(world->battleSites.count(), 0) << step.instructionSet;
    }
}

// Bytes that are no cell state in the field of the current generation: the
// literal rules give them no side and no rule, so the cell keeps what
// nextPicture held unless it fights.
TEST(ForeignCells, ThatNoRuleNamesAreLeftAsTheLiteralRulesLeaveThem) {
    std::mt19937 random(4711u);
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::uniform_int_distribution<int> percent(0, 99);
    auto start = std::make_unique<World>();
    // At least 8 fields even when Scale is 10, so each of the four kinds of rule set occurs twice
    // or more.
    for (int field = 0; field < 40 / Scale + 4; ++field) {
        fillRandom(start->currentPicture, random, 40, field % 3);
        // Copied before the foreign bytes go in, so nextPicture still holds the ordinary state of
        // those cells. A step that copied the foreign byte instead of leaving the cell alone would
        // therefore show.
        start->nextPicture = start->currentPicture;
        for (int x = 0; x <= FieldMax; ++x) {
            for (int y = 0; y <= FieldMax; ++y) {
                if (percent(random) < 10) {
                    CellState foreign = static_cast<CellState>(anyByte(random));
                    // Drawn again until the byte lies outside the range from Empty to MilitaryBad,
                    // so about a tenth of the field cells end up foreign.
                    while (foreign >= Empty && foreign <= MilitaryBad) {
                        foreign = static_cast<CellState>(anyByte(random));
                    }
                    start->currentPicture(x, y) = foreign;
                }
            }
        }
        useRules(start->ruleSet, randomRules(random, field));
        Twins twins(*start);
        // A single generation without a commit; the next field overwrites both pictures.
        ASSERT_TRUE(twins.step(false)) << "field " << field << ": " << twins.difference();
    }
}

// ----------------------------------------------------------------------------
// Worlds share nothing

TEST(SeparateWorlds, TwoThreadsGiveWhatOneAfterTheOtherGives) {
    constexpr int Generations = 150;
    std::mt19937 random(99u);
    auto first = std::make_unique<World>();
    auto second = std::make_unique<World>();
    fillRandom(first->currentPicture, random, 45, 1);
    fillRandom(second->currentPicture, random, 70, 0);
    useRules(first->ruleSet, Warlike);
    useRules(second->ruleSet, Classic);
    second->insurrectionOff = true;
    first->nextPicture = first->currentPicture;
    second->nextPicture = second->currentPicture;

    // Copied before anything runs, so each pair begins from an identical world, counts included.
    auto alone1 = std::make_unique<World>(*first);
    auto alone2 = std::make_unique<World>(*second);
    for (int g = 0; g < Generations; ++g) {
        runGeneration(*alone1);
    }
    for (int g = 0; g < Generations; ++g) {
        runGeneration(*alone2);
    }

    // Each thread touches only its own world, so the worlds need no lock; anything shared inside
    // the step would be used by both threads at once.
    std::thread one([&] {
        for (int g = 0; g < Generations; ++g) {
            runGeneration(*first);
        }
    });
    std::thread two([&] {
        for (int g = 0; g < Generations; ++g) {
            runGeneration(*second);
        }
    });
    // Both threads must have ended before their worlds are read below, and a std::thread destroyed
    // while still joinable would terminate the program.
    one.join();
    two.join();

    EXPECT_EQ(first->currentPicture.cells, alone1->currentPicture.cells);
    EXPECT_EQ(second->currentPicture.cells, alone2->currentPicture.cells);
    EXPECT_EQ(first->battleSiteCount, alone1->battleSiteCount);
    EXPECT_EQ(second->changedCellCount, alone2->changedCellCount);
    // The two runs really differ, so that a shared state would have shown.
    EXPECT_NE(first->currentPicture.cells, second->currentPicture.cells);
}

}  // namespace
}  // namespace morv::simulation::testing
