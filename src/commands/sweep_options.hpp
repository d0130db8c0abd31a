#pragma once
// The command line of `morv sweep`: which rule sets, which starting fields, how
// many generations, how many workers, which part of the sweep, and the table.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "options/parser.hpp"
#include "simulation/picture.hpp"
#include "simulation/rule_space.hpp"

namespace morv::commands {

constexpr int DataExitCode = 65;

struct SweepOptions {
    simulation::RuleSpace space;
    // A random field per seed, or the field of one picture file.
    bool randomFields = true;
    std::uint64_t firstSeed = 1;
    double density = 0.3;
    double goodsShare = 0.5;
    std::string startFile;
    simulation::Picture startPicture{};
    std::uint64_t generations = 1000;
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

// "MINS:MAXES" (each a list as above), or one list that the minimum and the
// maximum both take their values from: every pair whose minimum is not above its
// maximum, the minimum changing slower.
std::variant<std::vector<simulation::Interval>, std::string> parseRuleIntervals(
    std::string_view text);

// One rule set per line: ten whole numbers (-48..207) as typed at the set-up
// questions, separated by blanks or commas; '#' starts a comment.
std::variant<std::vector<simulation::TypedRules>, std::string> parseRulesFile(
    std::string_view contents);

}  // namespace morv::commands
