// Numbering the runs of a sweep and splitting them into parts.
#include "simulation/rule_space.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "support/case_names.hpp"

namespace morv::simulation {
namespace {

// Checks that run numbers and run plans match one to one, and that shards divide the run numbers
// without gap or overlap. Most of the numbering tests share this small space, whose size can be
// worked out by hand: 12 rule sets, times 2 switch settings, times 3 seeds, makes 72 runs,
// numbered 0 to 71. The shard tests need no space, only a count of runs.
RuleSpace smallSpace() {
    RuleSpace space;
    // The four lists are the goods' existence and birth, then the bads' existence and birth; the
    // military numbers below are also goods first.
    space.intervals = {std::vector<Interval>{{2, 3}, {1, 4}}, std::vector<Interval>{{3, 3}},
                       std::vector<Interval>{{2, 3}}, std::vector<Interval>{{3, 3}, {3, 4}}};
    space.militaryNeeds = {std::vector<std::int16_t>{4}, std::vector<std::int16_t>{5, 6, 7}};
    space.insurrectionOffChoices = {false, true};
    space.seeds = 3;
    return space;
}

TEST(RuleSpace, CountsEveryCombinationTimesInsurrectionTimesSeeds) {
    const RuleSpace space = smallSpace();
    // The factors follow the order of the typed rules: goods' existence, birth and military
    // number, then the same for the bads.
    EXPECT_EQ(space.ruleSetCount(), 2u * 1 * 1 * 1 * 2 * 3);
    EXPECT_EQ(space.runCount(), 12u * 2 * 3);
}

// A run number reads like a number with mixed digits, the seed being the last one. With 3 seeds
// and 2 switch settings, each rule set takes 6 runs in a row.
TEST(RuleSpace, TheSeedChangesFastestThenInsurrectionThenTheBadsMilitaryNumber) {
    const RuleSpace space = smallSpace();
    EXPECT_EQ(space.runAt(0).rules, (TypedRules{2, 3, 3, 3, 4, 2, 3, 3, 3, 5}));
    EXPECT_EQ(space.runAt(1).seedIndex, 1u);
    EXPECT_FALSE(space.runAt(2).insurrectionOff);
    EXPECT_TRUE(space.runAt(3).insurrectionOff);
    EXPECT_EQ(space.runAt(3).seedIndex, 0u);
    EXPECT_EQ(space.runAt(6).rules, (TypedRules{2, 3, 3, 3, 4, 2, 3, 3, 3, 6}));
    // After three rule sets the bads' military numbers 5, 6, 7 are used up, so the number returns
    // to 5 and the bads' birth interval moves on to 3-4.
    EXPECT_EQ(space.runAt(6 * 3).rules, (TypedRules{2, 3, 3, 3, 4, 2, 3, 3, 4, 5}));
    // 71 = 11 x 6 + 5 is the last run, with each choice at its last entry: existence 1-4, birth
    // 3-4, military number 7, seed 2.
    EXPECT_EQ(space.runAt(71).rules, (TypedRules{1, 4, 3, 3, 4, 2, 3, 3, 4, 7}));
    EXPECT_EQ(space.runAt(71).seedIndex, 2u);
}

TEST(RuleSpace, EveryRunIsADifferentPlan) {
    const RuleSpace space = smallSpace();
    std::set<std::tuple<TypedRules, bool, std::uint64_t>> plans;
    for (std::uint64_t run = 0; run < *space.runCount(); ++run) {
        const RunPlan plan = space.runAt(run);
        plans.insert({plan.rules, plan.insurrectionOff, plan.seedIndex});
    }
    // The set drops duplicates, so equal sizes mean that no two runs share a plan.
    EXPECT_EQ(plans.size(), *space.runCount());
}

TEST(RuleSpace, ListedRuleSetsComeInTheirOrderEachWithItsOwnSwitch) {
    RuleSpace space;
    space.listed = {Rules{TypedRules{2, 3, 3, 3, 9, 2, 3, 3, 3, 9}, false},
                    Rules{TypedRules{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, true}};
    space.insurrectionOffChoices = {false, true};  // not used for a list
    space.seeds = 2;
    // 2 listed rule sets times 2 seeds; were the switch choices counted as well, it would be 8.
    EXPECT_EQ(space.runCount(), 4u);
    EXPECT_EQ(space.runAt(1).rules, space.listed[0].typed);
    EXPECT_FALSE(space.runAt(1).insurrectionOff);
    EXPECT_EQ(space.runAt(1).seedIndex, 1u);
    EXPECT_EQ(space.runAt(2).rules, space.listed[1].typed);
    EXPECT_TRUE(space.runAt(2).insurrectionOff);
    EXPECT_EQ(space.runAt(2).seedIndex, 0u);
}

TEST(RuleSpace, ACountBeyond64BitsIsRefused) {
    RuleSpace space;
    std::vector<Interval> many(1 << 16, Interval{1, 2});
    // 65536 to the fourth power is 2^64, one more than 64 bits can hold; a plain product would
    // wrap to 0 and pass for an empty space.
    space.intervals = {many, many, many, many};
    space.militaryNeeds = {std::vector<std::int16_t>{1}, std::vector<std::int16_t>{1}};
    EXPECT_EQ(space.ruleSetCount(), std::nullopt);
    space.intervals[3] = {Interval{1, 2}};
    EXPECT_EQ(space.ruleSetCount(), std::uint64_t{1} << 48);
    // The rule sets alone still fit, so here it is the run count that must notice the overflow.
    space.seeds = std::uint64_t{1} << 20;
    EXPECT_EQ(space.runCount(), std::nullopt) << "2^48 x 2 x 2^20";
}

TEST(RuleSpace, StoredRulesNegateTheBadSide) {
    const TypedRules typed{2, 3, 3, 4, 5, 1, 6, 2, 7, 8};
    const RuleSet stored = storedRuleSet(typed);
    // The three values checked one by one, 4, 1 and 8, each occur once among the typed ten, so a
    // mix-up of places cannot pass. Minimum and maximum keep their places when negated: the typed
    // 1-6 has its stored minimum at -1.
    EXPECT_EQ(stored.goodBirthMax, 4);
    EXPECT_EQ(stored.badSurvivalMin, -1);
    EXPECT_EQ(stored.badMilitaryNeed, -8);
    EXPECT_EQ(typedRules(stored), typed);
}

// Printing uses underscores, reading takes dashes too. A name cut short or with a capital letter
// gives nullopt.
TEST(RuleNumbers, NamesWithUnderscoresOrDashes) {
    EXPECT_EQ(ruleNumberName(RuleNumber::BadBirthMax), "bad_birth_max");
    EXPECT_EQ(ruleNumberNamed("good-military-need"), RuleNumber::GoodMilitaryNeed);
    EXPECT_EQ(ruleNumberNamed("good_survival_min"), RuleNumber::GoodSurvivalMin);
    EXPECT_EQ(ruleNumberNamed("good_survival"), std::nullopt);
    EXPECT_EQ(ruleNumberNamed("Good_survival_min"), std::nullopt);
}

struct ShardCase {
    std::uint64_t runs, parts;
};

std::ostream& operator<<(std::ostream& out, const ShardCase& c) {
    return out << c.runs << " runs in " << c.parts << " parts";
}

class Shards : public ::testing::TestWithParam<ShardCase> {};

// Counts for each run how many parts hold it. Parts are numbered from 1, and with 3 runs in 10
// parts some are empty, so their inner loop does not run.
TEST_P(Shards, ThePartsTogetherHoldEveryRunOnce) {
    const auto [runs, parts] = GetParam();
    std::vector<int> holders(runs, 0);
    std::uint64_t largest = 0;
    std::uint64_t smallest = runs;
    for (std::uint64_t k = 1; k <= parts; ++k) {
        const Shard shard{k, parts};
        const std::uint64_t n = shard.runsIn(runs);
        largest = std::max(largest, n);
        smallest = std::min(smallest, n);
        for (std::uint64_t i = 0; i < n; ++i) {
            const std::uint64_t run = shard.runAt(i);
            // Must stay ahead of the count below, which would otherwise write past the end of the
            // vector.
            ASSERT_LT(run, runs);
            ASSERT_TRUE(shard.holds(run));
            ++holders[run];
        }
    }
    for (std::uint64_t run = 0; run < runs; ++run) {
        EXPECT_EQ(holders[run], 1) << "run " << run;
    }
    // 10 runs in 3 parts can only be sizes 4, 3 and 3 in some order.
    EXPECT_LE(largest - smallest, 1u) << "equal parts";
}

INSTANTIATE_TEST_SUITE_P(Table, Shards,
                         ::testing::Values(ShardCase{0, 1}, ShardCase{1, 1}, ShardCase{10, 3},
                                           ShardCase{3, 10}, ShardCase{100, 7}, ShardCase{16, 16}),
                         morv::testing::PrintedName{});

}  // namespace
}  // namespace morv::simulation
