#pragma once
// The table of a sweep: comma-separated values, a header line and then one
// line per run, each line complete with its end. A row names everything that
// made its run (the run number, the rules, the insurrection switch, the start)
// so that it can be checked against a sweep, merged with others and re-run.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "simulation/fate.hpp"
#include "simulation/rule_space.hpp"

namespace morv::persistence {

// The start of a random field in the start column, each cell by chance or with
// exactly the numbers of goods and bads asked for; any other text names a picture file.
constexpr std::string_view RandomStart = "random";
constexpr std::string_view ExactStart = "exact";

// What made one run.
struct RunDescription {
    std::uint64_t run = 0;
    bool insurrectionOff = false;
    simulation::TypedRules rules{};
    // A random field from its seed, density and share of goods, or the field of
    // a picture file.
    bool randomField = true;
    bool exactCounts = false;  // a random field with exactly its share of each side
    std::uint64_t seed = 0;
    double density = 0.0;
    double goodsShare = 0.0;
    std::string startFile;
    std::uint64_t generations = 0;  // the most the run may go
    // The field's size and edges: the classic field unless the sweep asked for another.
    int width = simulation::FieldMax + 1;
    int height = simulation::FieldMax + 1;
    simulation::Edges edges = simulation::Edges::Fold;

    bool classicField() const {
        return width == simulation::FieldMax + 1 && height == simulation::FieldMax + 1 &&
               edges == simulation::Edges::Fold;
    }
    bool operator==(const RunDescription&) const = default;
};

struct SweepRow {
    RunDescription description;
    simulation::Fate fate;
    bool operator==(const SweepRow&) const = default;
};

// The sweep a table comes from, in comment lines ('#') before the header: the
// program's version, the sweep's command line in a normal form (without the
// options that do not change a row: the table, --jobs, --shard, --resume), the
// number of runs in the whole sweep and the part the table holds. A merge that
// left runs out says how many.
struct SweepRecord {
    std::string version;
    std::string command;
    std::uint64_t runs = 0;
    simulation::Shard shard;
    std::uint64_t missing = 0;

    // The same sweep, whichever part.
    bool sameSweep(const SweepRecord& other) const {
        return version == other.version && command == other.command && runs == other.runs;
    }
    bool operator==(const SweepRecord&) const = default;
};

// The comment lines, each with its line end.
std::string formatSweepRecord(const SweepRecord& record);

// Takes one comment line (without its end) into the record; false when it is
// none of the record's lines (another comment, which readers skip).
bool readSweepRecordLine(std::string_view line, SweepRecord& record);

// Whether a line (without its end) is a comment, which readers of a table skip.
inline bool commentLine(std::string_view line) {
    return line.starts_with('#');
}

// The header line, without its end.
std::string_view sweepHeader();

// The columns' names, in the header's order.
std::vector<std::string_view> sweepColumns();

// The fields of a line of the table, quotes taken off; nothing when a quote is
// not closed or is followed by anything but a comma.
std::optional<std::vector<std::string>> sweepFields(std::string_view line);

// One row, with its line end.
std::string formatSweepRow(const SweepRow& row);

// A line without its end; nothing when it is not a well-formed row.
std::optional<SweepRow> parseSweepRow(std::string_view line);

// A start file name that a row can hold: no line end in it.
bool storableStartName(std::string_view name);

}  // namespace morv::persistence
