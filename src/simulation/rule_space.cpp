/*
 * Turns a run number into a seed, an insurrection choice and a rule set by division and remainder,
 * and counts how many numbers there are. runAt peels off the seed, then the insurrection choice,
 * and leaves the rest to ruleSetAt; the counts multiply the same factors, so a number must lie
 * below the count to name a run. An empty list of choices makes the count of combinations 0, and
 * then no number is valid. Rules are held here as typed; storedRuleSet and typedRules convert to
 * and from the negated form.
 */
#include "simulation/rule_space.hpp"

#include <limits>
#include <tuple>

namespace morv::simulation {

namespace {

// ruleNumberName indexes this table with the enum value and ruleNumberNamed casts the index back,
// so the order must stay that of RuleNumber.
constexpr std::array<std::string_view, RuleNumberCount> RuleNumberNames{
    "good_survival_min",  "good_survival_max", "good_birth_min",   "good_birth_max",
    "good_military_need", "bad_survival_min",  "bad_survival_max", "bad_birth_min",
    "bad_birth_max",      "bad_military_need"};

// Dividing the largest value by b finds an overflow before the product could wrap round. Nothing,
// once reached, passes through the later factors.
std::optional<std::uint64_t> multiplied(std::optional<std::uint64_t> a, std::uint64_t b) {
    if (!a || (b != 0 && *a > std::numeric_limits<std::uint64_t>::max() / b)) {
        return std::nullopt;
    }
    return *a * b;
}

std::int16_t negated(std::int16_t v) {
    return static_cast<std::int16_t>(-v);
}

}  // namespace

std::string_view ruleNumberName(RuleNumber number) {
    return RuleNumberNames[static_cast<std::size_t>(number)];
}

std::optional<RuleNumber> ruleNumberNamed(std::string_view name) {
    for (std::size_t i = 0; i < RuleNumberNames.size(); ++i) {
        const std::string_view known = RuleNumberNames[i];
        bool same = known.size() == name.size();
        // The equal lengths checked first keep name[c] in range. '-' is taken only where the known
        // name has '_', so "bad-birth_min" matches too.
        for (std::size_t c = 0; same && c < known.size(); ++c) {
            same = name[c] == known[c] || (known[c] == '_' && name[c] == '-');
        }
        if (same) {
            return static_cast<RuleNumber>(i);
        }
    }
    return std::nullopt;
}

RuleSet storedRuleSet(const TypedRules& t) {
    return RuleSet{t[0],          t[1],          t[2],          t[3],          t[4],
                   negated(t[5]), negated(t[6]), negated(t[7]), negated(t[8]), negated(t[9])};
}

TypedRules typedRules(const RuleSet& r) {
    return TypedRules{r.goodSurvivalMin,
                      r.goodSurvivalMax,
                      r.goodBirthMin,
                      r.goodBirthMax,
                      r.goodMilitaryNeed,
                      negated(r.badSurvivalMin),
                      negated(r.badSurvivalMax),
                      negated(r.badBirthMin),
                      negated(r.badBirthMax),
                      negated(r.badMilitaryNeed)};
}

std::optional<std::uint64_t> RuleSpace::ruleSetCount() const {
    if (!listed.empty()) {
        return listed.size();
    }
    std::optional<std::uint64_t> count = 1;
    for (const auto& choices : intervals) {
        count = multiplied(count, choices.size());
    }
    for (const auto& choices : militaryNeeds) {
        count = multiplied(count, choices.size());
    }
    return count;
}

std::optional<std::uint64_t> RuleSpace::runCount() const {
    if (!listed.empty()) {
        return multiplied(ruleSetCount(), seeds);
    }
    return multiplied(multiplied(ruleSetCount(), insurrectionOffChoices.size()), seeds);
}

TypedRules RuleSpace::ruleSetAt(std::uint64_t index) const {
    if (!listed.empty()) {
        return listed[index].typed;
    }
    // Mixed radix, the last digit (the bads' military number) changing fastest.
    const auto take = [&index](std::size_t choices) {
        // Takes the lowest digit off index, so the order of the calls below is the numbering
        // itself. With 3 military numbers and 2 birth intervals for the bads, index 5 gives digit
        // 2, leaves 1, gives digit 1 and leaves 0.
        const std::uint64_t digit = index % choices;
        index /= choices;
        return digit;
    };
    TypedRules rules{};
    const auto badMilitary = take(militaryNeeds[1].size());
    const auto badBirth = take(intervals[3].size());
    const auto badSurvival = take(intervals[2].size());
    const auto goodMilitary = take(militaryNeeds[0].size());
    const auto goodBirth = take(intervals[1].size());
    const auto goodSurvival = take(intervals[0].size());
    std::tie(rules[0], rules[1]) = intervals[0][goodSurvival];
    std::tie(rules[2], rules[3]) = intervals[1][goodBirth];
    rules[4] = militaryNeeds[0][goodMilitary];
    std::tie(rules[5], rules[6]) = intervals[2][badSurvival];
    std::tie(rules[7], rules[8]) = intervals[3][badBirth];
    rules[9] = militaryNeeds[1][badMilitary];
    return rules;
}

// With 3 seeds and both insurrection choices, run 10 has seed 1 and leaves 3; 3 picks choice 1 and
// rule set 1.
RunPlan RuleSpace::runAt(std::uint64_t run) const {
    RunPlan plan;
    plan.seedIndex = run % seeds;
    run /= seeds;
    if (!listed.empty()) {
        plan.rules = listed[run].typed;
        plan.insurrectionOff = listed[run].insurrectionOff;
        return plan;
    }
    plan.insurrectionOff = insurrectionOffChoices[run % insurrectionOffChoices.size()];
    plan.rules = ruleSetAt(run / insurrectionOffChoices.size());
    return plan;
}

std::uint64_t Shard::runsIn(std::uint64_t runs) const {
    const std::uint64_t first = part - 1;
    // Rounds up the share of the runs from first on. Part 2 of 4 with 10 runs: (10 - 1 - 1) / 4 +
    // 1 = 3, the runs 1, 5 and 9. The test before it keeps the unsigned subtraction from wrapping.
    return runs > first ? (runs - first - 1) / count + 1 : 0;
}

}  // namespace morv::simulation
