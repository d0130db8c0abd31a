#pragma once
// The rule sets and starting fields of a sweep, numbered so that any machine
// can name the same run by its number alone.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "simulation/picture.hpp"

namespace morv::simulation {

// The ten rule numbers in the order of the set-up questions and of the picture file.
enum class RuleNumber {
    GoodSurvivalMin,
    GoodSurvivalMax,
    GoodBirthMin,
    GoodBirthMax,
    GoodMilitaryNeed,
    BadSurvivalMin,
    BadSurvivalMax,
    BadBirthMin,
    BadBirthMax,
    BadMilitaryNeed,
};
constexpr int RuleNumberCount = 10;

// "good_survival_min" and so on, as the sweep table names its columns.
std::string_view ruleNumberName(RuleNumber number);
// Takes the column name or the same with '-' for '_'.
std::optional<RuleNumber> ruleNumberNamed(std::string_view name);

// The ten values as the user types them: the bads' values are not negated.
using TypedRules = std::array<std::int16_t, RuleNumberCount>;

// The rule set as the step reads it, the bad side negated.
RuleSet storedRuleSet(const TypedRules& typed);
TypedRules typedRules(const RuleSet& stored);

using Interval = std::pair<std::int16_t, std::int16_t>;  // min, max

// The ten numbers as typed and the insurrection switch: everything a run's rules are.
struct Rules {
    TypedRules typed{};
    bool insurrectionOff = false;
    bool operator==(const Rules&) const = default;
};

// One run of a sweep: a rule set, the insurrection switch and which starting field.
struct RunPlan {
    TypedRules rules{};
    bool insurrectionOff = false;
    std::uint64_t seedIndex = 0;  // 0..seeds-1
};

// Either every combination of the choices per rule number, each with every
// insurrection choice, or a given list of rule sets, each with its own switch;
// each of them with every seed. Run numbers count from 0 with the seed changing
// fastest, then the insurrection choice, then the rule set; among combinations
// the bads' military number changes fastest and the goods' survival interval
// slowest.
struct RuleSpace {
    // Good survival, good birth, bad survival, bad birth.
    std::array<std::vector<Interval>, 4> intervals;
    // Good military need, bad military need.
    std::array<std::vector<std::int16_t>, 2> militaryNeeds;
    // When not empty, the rule sets to try instead of the combinations, each
    // with its switch: the insurrection choices are then not used.
    std::vector<Rules> listed;
    // The insurrection choices, each `insurrectionOff` value to try.
    std::vector<bool> insurrectionOffChoices{false, true};
    std::uint64_t seeds = 1;

    // Nothing when the count does not fit 64 bits.
    // The combinations, or the listed rule sets.
    std::optional<std::uint64_t> ruleSetCount() const;
    std::optional<std::uint64_t> runCount() const;
    TypedRules ruleSetAt(std::uint64_t index) const;
    RunPlan runAt(std::uint64_t run) const;
};

// Part K of N of a sweep: the runs whose number leaves the remainder K - 1 when
// divided by N, so that every part gets a share of every region of the space.
struct Shard {
    std::uint64_t part = 1;   // K, 1..count
    std::uint64_t count = 1;  // N

    bool holds(std::uint64_t run) const { return run % count == part - 1; }
    // How many of the runs 0..runs-1 the part holds.
    std::uint64_t runsIn(std::uint64_t runs) const;
    // The i-th run of the part.
    std::uint64_t runAt(std::uint64_t i) const { return i * count + (part - 1); }
    bool operator==(const Shard&) const = default;
};

}  // namespace morv::simulation
