#pragma once
// The table of a sweep: comma-separated values, a header line and then one
// line per run, each line complete with its end. A row names everything that
// made its run (the run number, the rules, the insurrection switch, the start)
// so that it can be checked against a sweep, merged with others and re-run.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "simulation/fate.hpp"
#include "simulation/rule_space.hpp"

namespace morv::persistence {

// The start of a random field in the start column; any other text names a picture file.
constexpr std::string_view RandomStart = "random";

// What made one run.
struct RunDescription {
    std::uint64_t run = 0;
    bool insurrectionOff = false;
    simulation::TypedRules rules{};
    // A random field from its seed, density and share of goods, or the field of
    // a picture file.
    bool randomField = true;
    std::uint64_t seed = 0;
    double density = 0.0;
    double goodsShare = 0.0;
    std::string startFile;
    std::uint64_t generations = 0;  // the most the run may go

    bool operator==(const RunDescription&) const = default;
};

struct SweepRow {
    RunDescription description;
    simulation::Fate fate;
    bool operator==(const SweepRow&) const = default;
};

// The header line, without its end.
std::string_view sweepHeader();

// One row, with its line end.
std::string formatSweepRow(const SweepRow& row);

// A line without its end; nothing when it is not a well-formed row.
std::optional<SweepRow> parseSweepRow(std::string_view line);

// A start file name that a row can hold: no line end in it.
bool storableStartName(std::string_view name);

}  // namespace morv::persistence
