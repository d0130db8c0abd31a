#pragma once
// What can be done with sweep tables afterwards: join the tables of the parts
// of one sweep, and draw a map of the outcomes over two rule numbers.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "persistence/sweep_table.hpp"
#include "simulation/fate.hpp"
#include "simulation/rule_space.hpp"

namespace morv::commands {

// `morv sweep-merge OUT.csv IN.csv...`: the rows of all inputs in run order,
// a run held by several inputs once (they must agree on it). Each input must
// be a sweep table in run order, as `morv sweep` writes it. OUT is written whole
// and then put in place, so it may be one of the inputs.
int runSweepMergeCommand(int argc, char** argv);

// `morv sweep-start TABLE.csv RUN PICTURE`: the starting field of that run with
// its rules as a picture file, and on standard output the `morv step` command
// that brings it to the row's last generation.
int runSweepStartCommand(int argc, char** argv);

// `morv sweep-map TABLE.csv MAP.png|MAP.svg --x RULE --y RULE [--fix RULE=VALUE]...`
int runSweepMapCommand(int argc, char** argv);

// The outcomes counted per pair of values of two rule numbers, over the rows
// that pass the fixed values.
struct OutcomeTally {
    simulation::RuleNumber x{};
    simulation::RuleNumber y{};
    std::map<std::pair<int, int>, std::array<std::uint64_t, simulation::OutcomeCount>> cells;
    std::uint64_t rows = 0;  // counted
};

// A rule number held at one value; the insurrection switch as "insurrection".
struct FixedValue {
    std::optional<simulation::RuleNumber> rule;  // none: the insurrection switch
    int value = 0;                               // for the switch: 1 on, 0 off
};

bool rowPasses(const persistence::SweepRow& row, const std::vector<FixedValue>& fixed);
void countRow(OutcomeTally& tally, const persistence::SweepRow& row);

}  // namespace morv::commands
