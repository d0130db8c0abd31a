// Sweeps of worlds of any size: the table records the size and edges, each row
// is the fate of the field of its seed, and the classic field's table is as before.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "persistence/sweep_table.hpp"
#include "persistence/world_file.hpp"
#include "simulation/fate.hpp"
#include "simulation/random_world.hpp"
#include "simulation/rule_space.hpp"
#include "support/file_fixtures.hpp"
#include "support/program_run.hpp"

#ifdef MORV_BINARY

namespace morv::commands {
namespace {

using morv::testing::readBytes;
using morv::testing::runProgram;
using morv::testing::ScratchDirectory;

// The options shared by the sweeps here; each test adds its own options and the output file at the
// end. The result is 8 runs: good military 3 or 4, two seeds, insurrection on or off.
const std::vector<std::string> Sweep{
    "sweep", "--good-survival", "2:3", "--good-birth",  "3", "--good-military",
    "3-4",   "--bad-survival",  "2:3", "--bad-birth",   "3", "--bad-military",
    "4",     "--seeds",         "2",   "--generations", "60"};

// Lines that do not parse as a row, such as the header, are passed over in silence, so a caller
// has to check the number of rows to notice one that was lost.
std::vector<persistence::SweepRow> rowsOf(const std::string& text) {
    std::vector<persistence::SweepRow> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (auto row = persistence::parseSweepRow(line)) {
            rows.push_back(*row);
        }
    }
    return rows;
}

class WorldSweep : public ::testing::Test {
  protected:
    // The arguments are taken by value, so adding to them leaves the shared Sweep list alone. The
    // program runs inside the scratch directory, which is why the tests can give bare file names.
    testing::ProgramRun morv(std::vector<std::string> arguments,
                             const std::vector<std::string>& more) {
        arguments.insert(arguments.end(), more.begin(), more.end());
        return runProgram(MORV_BINARY, arguments, "", scratch.path().string());
    }
    ScratchDirectory scratch;
};

TEST_F(WorldSweep, EachRowIsTheFateOfItsSeedsFieldOfThatSize) {
    const auto run = morv(Sweep, {"--size", "64x40", "--jobs", "2", "world.csv"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const auto rows = rowsOf(readBytes(scratch.file("world.csv")));
    ASSERT_EQ(rows.size(), 2u * 2u * 2u);  // two military numbers, insurrection on and off
    for (const persistence::SweepRow& row : rows) {
        const persistence::RunDescription& d = row.description;
        EXPECT_EQ(d.width, 64);
        EXPECT_EQ(d.height, 40);
        EXPECT_EQ(d.edges, simulation::Edges::Torus);
        // The run is rebuilt from nothing but the row's own description. The rules and the
        // insurrection setting have to be in place before followFate, which plays the field on
        // from its start.
        simulation::Field field(64, 40, simulation::Edges::Torus);
        simulation::fillRandomWorld(field, d.density, d.seed, d.goodsShare);
        field.ruleSet = simulation::storedRuleSet(d.rules);
        field.insurrectionOff = d.insurrectionOff;
        EXPECT_EQ(simulation::followFate(field, d.generations), row.fate) << "run " << d.run;
    }
    // The same table on more threads a run, and the fold recorded when asked.
    ASSERT_EQ(morv(Sweep, {"--size", "64x40", "--threads", "3", "threads.csv"}).exitCode, 0);
    // The files are equal byte for byte although one run had --jobs and the other --threads, so
    // neither option nor the output's name may appear in the table.
    EXPECT_EQ(readBytes(scratch.file("threads.csv")), readBytes(scratch.file("world.csv")));
    ASSERT_EQ(morv(Sweep, {"--size", "64x40", "--edges", "fold", "fold.csv"}).exitCode, 0);
    EXPECT_EQ(rowsOf(readBytes(scratch.file("fold.csv"))).front().description.edges,
              simulation::Edges::Fold);
    // Size and edges also stand in the table as the options that asked for them.
    EXPECT_NE(readBytes(scratch.file("fold.csv")).find("--size 64x40 --edges fold"),
              std::string::npos);
}

// sweep-start writes a large row's start as a world image, which step runs to the row's end.
TEST_F(WorldSweep, ARowsStartIsAWorldImageThatStepRunsToTheRowsEnd) {
    ASSERT_EQ(morv(Sweep, {"--size", "50x30", "w.csv"}).exitCode, 0);
    const auto rows = rowsOf(readBytes(scratch.file("w.csv")));
    ASSERT_FALSE(rows.empty());
    const persistence::SweepRow& row = rows.back();
    const std::string run = std::to_string(row.description.run);
    // A 50 by 30 world does not fit a picture file, so a name ending in .mor is refused as a usage
    // error.
    EXPECT_EQ(morv({"sweep-start", "w.csv", run, "start.mor"}, {}).exitCode, 64);
    const auto start = morv({"sweep-start", "w.csv", run, "start.png"}, {});
    ASSERT_EQ(start.exitCode, 0) << start.errors;
    // The output is a command ready to be run, with END.png standing for a name the user chooses;
    // the step below is that command with end.png in its place.
    EXPECT_EQ(start.output, "morv step --generations " + std::to_string(row.fate.lastGeneration) +
                                " start.png END.png\n");
    ASSERT_EQ(morv({"step", "--generations", std::to_string(row.fate.lastGeneration), "start.png",
                    "end.png"},
                   {})
                  .exitCode,
              0);
    persistence::WorldFileProblem problem;
    const auto end = persistence::readWorldFile(scratch.file("end.png"),
                                                persistence::ColourMatch::Exact, problem);
    ASSERT_TRUE(end) << problem.line;
    // Two counts of the final population stand for the whole fate here.
    EXPECT_EQ(end->field.population().goods, row.fate.final.goods);
    EXPECT_EQ(end->field.population().militaryBads, row.fate.final.militaryBads);
}

TEST_F(WorldSweep, TheClassicFieldsTableIsTheSameAsked) {
    // Leaving out size and edges has to mean 101x101 with the fold, down to the last byte of the
    // table.
    ASSERT_EQ(morv(Sweep, {"plain.csv"}).exitCode, 0);
    ASSERT_EQ(morv(Sweep, {"--size", "101x101", "--edges", "fold", "asked.csv"}).exitCode, 0);
    const std::string plain = readBytes(scratch.file("plain.csv"));
    EXPECT_EQ(readBytes(scratch.file("asked.csv")), plain);
    // The line end in the search shows that size and edges are the last two columns of a row.
    EXPECT_NE(plain.find(",101x101,fold\n"), std::string::npos);
    // The classic field under a torus is another sweep.
    ASSERT_EQ(morv(Sweep, {"--edges", "torus", "torus.csv"}).exitCode, 0);
    EXPECT_NE(readBytes(scratch.file("torus.csv")).find(",101x101,torus\n"), std::string::npos);
}

TEST_F(WorldSweep, WrongSizesAndStartsAreRefused) {
    // A side below 8, a size without its height, --exact together with a size of 64x40, and edges
    // that do not exist.
    for (const auto& more :
         std::vector<std::vector<std::string>>{{"--size", "7x7", "t.csv"},
                                               {"--size", "64", "t.csv"},
                                               {"--size", "64x40", "--exact", "t.csv"},
                                               {"--edges", "klein", "t.csv"}}) {
        const auto run = morv(Sweep, more);
        // The second argument, the value of the first option, names the failing case.
        EXPECT_EQ(run.exitCode, 64) << more[1];
        EXPECT_FALSE(run.errors.empty());
    }
}

}  // namespace
}  // namespace morv::commands

#endif
