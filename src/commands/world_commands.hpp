#pragma once
// The commands on worlds of any size: `morv step` on a world file, `morv new`
// and `morv convert`. Their options are read by the option table; these take
// what it read.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "simulation/field.hpp"

namespace morv::commands {

struct WorldStepPlan {
    std::string input = {};
    std::string output = {};
    std::uint64_t generations = 0;
    int threads = 0;  // 0: as many as pay for the world's size
    std::optional<simulation::Edges> edges = {};
    bool noInsurrection = false;
    std::string statsFile = {};  // empty: none; "-": standard output
    std::string recordFile = {};
    std::uint64_t every = 1;
    int recordScale = 0;  // 0: shrunk to fit a frame of 1,024 pixels
    int framesPerSecond = 0;
};

// Steps the world of IN into OUT; 0, or the exit code after one line on
// standard error (65 a file without a world, 66 one that cannot be read,
// 73 one that cannot be written, 1 a recording that cannot be made).
int stepWorld(const WorldStepPlan& plan);

// The threads a step of this world takes when none are asked for: one for a
// field up to 256 x 256, else as many as the process may use.
int defaultThreads(const simulation::Field& field);

struct NewWorldPlan {
    int width = 0;
    int height = 0;
    std::optional<simulation::Edges> edges = {};
    double density = 0;  // the share of cells with units, half of them goods
    std::uint64_t seed = 1;
    std::optional<simulation::RuleSet> rules;
    bool noInsurrection = false;
    std::string output = {};
};
int newWorld(const NewWorldPlan& plan);

struct ConvertPlan {
    std::string input = {};
    std::string output = {};
    std::optional<simulation::RuleSet> rules;  // in place of the input's, or for an import
    std::optional<simulation::Edges> edges = {};
    std::optional<bool> insurrectionOff = {};  // the switch, when the rules name one
};
int convertWorld(const ConvertPlan& plan);

// "WxH" with both sides from 8 up; nothing for another text.
std::optional<std::pair<int, int>> parseWorldSize(std::string_view text);
// "DENSITY[:SEED]": a share from 0 to 1 and a whole number; nothing for another text.
std::optional<std::pair<double, std::uint64_t>> parseDensity(std::string_view text);

}  // namespace morv::commands

namespace morv::commands {

// `morv new` and `morv convert` from their command lines: the exit code.
int runNewCommand(int argc, char** argv);
int runConvertCommand(int argc, char** argv);

}  // namespace morv::commands
