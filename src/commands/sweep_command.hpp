#pragma once
// `morv sweep [options] OUT.csv`: many rule sets, each from one or more
// starting fields, run on every core; the fate of each run is one row of the table.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "commands/sweep_options.hpp"
#include "persistence/sweep_table.hpp"
#include "simulation/world.hpp"

namespace morv::commands {

// What made run number `run` of the sweep.
persistence::RunDescription describeRun(const SweepOptions& options, std::uint64_t run);

// Runs it in the given world (whose state it replaces) and classifies its fate.
persistence::SweepRow runSweepRun(const SweepOptions& options, std::uint64_t run,
                                  simulation::World& world);
// The same on a field of the sweep's size and edges, made at the first run.
persistence::SweepRow runFieldSweepRun(const SweepOptions& options, std::uint64_t run,
                                       std::optional<simulation::Field>& field);

// argv[0] is "sweep". Returns the exit code: 0 when every run of the part is in
// the table, 64 or 65 for a command line or a file that cannot be used (before
// any work), 1 when the table cannot be written, 128 + the signal after a stop.
int runSweepCommand(int argc, char** argv);

}  // namespace morv::commands

namespace morv::commands {

// The status line of a sweep on a terminal, at most `columns` wide: a bar, the
// share done, the count, the rate and the time left.
std::string progressLine(std::uint64_t finished, std::uint64_t pending, double seconds,
                         int columns);

}  // namespace morv::commands
