#pragma once
// What can be done with sweep tables afterwards: join the tables of the parts
// of one sweep, and draw a map of the outcomes over two rule numbers.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/capture/outcome_map.hpp"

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

// A rule number held at one value; the insurrection switch as "insurrection".
struct FixedValue {
    std::optional<simulation::RuleNumber> rule;  // none: the insurrection switch
    int value = 0;                               // for the switch: 1 on, 0 off
};

bool rowPasses(const persistence::SweepRow& row, const std::vector<FixedValue>& fixed);

// What each cell of a map shows: the outcome most of its runs reached, the share
// of its runs that reached one outcome, or the mean of a numeric column over its
// runs (those with a value there: an empty field is none).
struct MapValue {
    enum class Kind { Majority, Share, Mean };
    Kind kind = Kind::Majority;
    simulation::Outcome outcome{};  // Share
    std::string column;             // Mean
    std::size_t columnIndex = 0;    // Mean: its place in the row
};

// "outcome", "share:OUTCOME" or "mean:COLUMN" (a numeric column of the table);
// the problem in words otherwise.
std::variant<MapValue, std::string> parseMapValue(std::string_view text);

// The place of a column in the row, by its name (with '-' or '_').
std::optional<std::size_t> sweepColumnNamed(std::string_view name);

struct MapRequest {
    simulation::RuleNumber x{};
    simulation::RuleNumber y{};
    std::vector<FixedValue> fixed;
    std::vector<std::string> fixedTexts;  // as typed, for the note
    MapValue value;
    std::optional<std::size_t> facet;  // a column: one panel for each of its values
};

// The most panels a facet gives.
constexpr std::size_t MostPanels = 4;

// Takes the rows of a table one by one and makes the map of them.
class MapBuilder {
  public:
    explicit MapBuilder(MapRequest request) : request_(std::move(request)) {}
    // A row with its line (without its end); false, with problem set, when the
    // row cannot be mapped (a facet of too many values, a mean of no number).
    bool add(const persistence::SweepRow& row, std::string_view line, std::string& problem);
    // The map; nothing, with problem set, when no row was mapped.
    std::optional<platform::capture::OutcomeMap> map(std::string& problem) const;

  private:
    struct Cell {
        std::array<std::uint64_t, simulation::OutcomeCount> counts{};
        double sum = 0;
        std::uint64_t valued = 0;
    };
    MapRequest request_;
    std::vector<std::string> facetValues_;
    std::vector<std::map<std::pair<int, int>, Cell>> panels_;
    std::uint64_t rows_ = 0;
};

}  // namespace morv::commands
