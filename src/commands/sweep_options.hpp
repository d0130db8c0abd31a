#pragma once
// The command line of `morv sweep`: which rule sets, which starting fields, how
// many generations, how many workers, which part of the sweep, and the table.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "options/parser.hpp"
#include "persistence/sweep_table.hpp"
#include "simulation/field.hpp"
#include "simulation/picture.hpp"
#include "simulation/rule_space.hpp"

namespace morv::commands {

constexpr int DataExitCode = 65;
// Another process writes the table (EX_TEMPFAIL: try again later).
constexpr int TableBusyExitCode = 75;
// A rules file is read whole: some two million rule sets at most.
constexpr std::size_t MaxRulesFileBytes = 64u << 20;

struct SweepOptions {
    simulation::RuleSpace space;
    // A random field per seed (each cell by chance, or with exactly the numbers
    // of goods and bads that the density and the share ask for), or the fields of
    // picture files, every rule set crossed with each of them in the order given.
    bool randomFields = true;
    bool exactCounts = false;
    std::uint64_t firstSeed = 1;
    double density = 0.3;
    double goodsShare = 0.5;
    std::vector<std::string> startFiles;
    std::vector<simulation::Picture> startPictures;
    // The rule ranges in a normal form (see normalRuleValues), in the order of
    // the range options, or the rules file's name.
    std::array<std::string, 6> rangeTexts;
    std::string rulesFile;
    std::uint64_t generations = 1000;
    // The random fields' size and edges (the classic field unless asked), and
    // the threads that step each run's field.
    int width = simulation::FieldMax + 1;
    int height = simulation::FieldMax + 1;
    simulation::Edges edges = simulation::Edges::Fold;
    int threads = 1;
    unsigned jobs = 0;  // 0: one per core
    simulation::Shard shard;
    bool resume = false;
    std::string output;
};

// Why the command line cannot be used: the exit code (64 for the options, 65
// for the data in a file they name) and one line in words.
struct SweepProblem {
    int exitCode;
    std::string message;
};

// The options of a sweep as its table read them. Reads the rules file and the start
// picture, so that every problem shows before any work starts.
std::variant<SweepOptions, SweepProblem> sweepOptionsOf(const options::Arguments& given);

// The arguments after "sweep", read by its table and then as above; -h or --help is a
// "problem" with the exit code 0 and no message (runSweepCommand shows the help).
std::variant<SweepOptions, SweepProblem> parseSweepOptions(
    const std::vector<std::string_view>& arguments);

// "N", "N-M" and lists of them joined by ',' (values 0..207, each range
// ascending): the values in the order given, without repeats. The problem in
// words when the text is no such list.
std::variant<std::vector<std::int16_t>, std::string> parseRuleValues(std::string_view text);

// A list of values as one text, each ascending run of two or more written as a
// range: {1, 2, 3, 5} is "1-3,5", {3, 1} stays "3,1" (the order numbers the runs).
std::string normalRuleValues(const std::vector<std::int16_t>& values);

// A range that parseRuleIntervals takes, as "MINS:MAXES" in the same form with
// both halves written ("2-4" is "2-4:2-4").
std::string normalRuleIntervals(std::string_view text);

// The sweep's command line in a normal form: every option that changes a row,
// defaults included, in one order, without --jobs, --shard, --resume and the
// table, so that the parts of one sweep, and a table and its resumption, have
// the same one.
std::string normalCommandLine(const SweepOptions& options);

// The record a table of this sweep and part opens with.
persistence::SweepRecord sweepRecord(const SweepOptions& options);

// "MINS:MAXES" (each a list as above), or one list that the minimum and the
// maximum both take their values from: every pair whose minimum is not above its
// maximum, the minimum changing slower.
std::variant<std::vector<simulation::Interval>, std::string> parseRuleIntervals(
    std::string_view text);

// A line of a rules file: the ten values, and the insurrection switch when the line
// names one.
struct RulesLine {
    simulation::TypedRules typed{};
    std::optional<bool> insurrectionOff;
    bool operator==(const RulesLine&) const = default;
};

// One rule set per line: ten whole numbers (-48..207) as typed at the set-up
// questions, separated by blanks or commas, or a rule set in the notation or the
// name of one, which hold the insurrection switch too; '#' starts a comment.
std::variant<std::vector<RulesLine>, std::string> parseRulesFile(std::string_view contents);

}  // namespace morv::commands
