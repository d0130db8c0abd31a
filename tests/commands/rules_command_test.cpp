// `morv rules` as a user runs it: the list, one set explained, and the refusals.
#include "commands/rules_command.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/file_fixtures.hpp"
#include "support/program_run.hpp"

namespace morv::commands {
namespace {

// Checks the texts of the rules command in two ways: by calling the functions that build the list
// and the explanation, and by running the program and comparing its output, errors and exit code.
// The direct calls need no program; the runs are compiled just where MORV_BINARY is defined. The
// listing run takes its expected text from ruleSetList itself, so the layout rests on the exact
// lines written out here, where the name column is as wide as the longest name.
TEST(RulesCommand, TheListHasOneLineANameItsNotationAndItsLineInColumns) {
    const std::vector<simulation::NamedRules> sets{
        {"a", {{2, 3, 3, 3, 4, 2, 3, 3, 3, 4}, false}, "first", {}, "m"},
        {"longer", {{1, 3, 3, 5, 4, 1, 3, 3, 5, 4}, true}, "second", {}, "m"},
    };
    EXPECT_EQ(ruleSetList(sets),
              "a       goods 2-3/3-3/4 bads 2-3/3-3/4 insurrection     first\n"
              "longer  goods 1-3/3-5/4 bads 1-3/3-5/4 no-insurrection  second\n");
}

TEST(RulesCommand, AnExplanationKeepsToTheTerminalsWidth) {
    const simulation::NamedRules& set = simulation::namedRuleSets().front();
    const std::string text = ruleSetExplanation(set.rules, &set);
    EXPECT_TRUE(text.starts_with(set.name + ": " + simulation::ruleNotation(set.rules) + "\n"));
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 78u) << line;
    }
}

#ifdef MORV_BINARY

using testing::runProgram;
using testing::ScratchDirectory;

TEST(RulesCommand, ListsExplainsAndRefusesAsAUserSeesIt) {
    ScratchDirectory directory;
    const std::string dir = directory.path().string();
    const auto list = runProgram(MORV_BINARY, {"rules"}, "", dir);
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_EQ(list.output, ruleSetList(simulation::namedRuleSets()));
    // One line end per set, so at least six named sets; the comparison above would hold for an
    // empty list as well.
    EXPECT_GE(std::count(list.output.begin(), list.output.end(), '\n'), 6);

    const auto war = runProgram(MORV_BINARY, {"rules", "war"}, "", dir);
    EXPECT_EQ(war.exitCode, 0);
    EXPECT_TRUE(war.output.starts_with("war: goods 1-3/3-5/4 bads 1-3/3-5/4 insurrection\n"))
        << war.output;
    EXPECT_EQ(war.errors, "");

    const auto noted = runProgram(
        MORV_BINARY, {"rules", "goods 2-3/3-3/4 bads 2-3/3-3/4 no-insurrection"}, "", dir);
    EXPECT_EQ(noted.exitCode, 0);
    EXPECT_NE(noted.output.find("Over-crowded, it dies (no insurrection)."), std::string::npos)
        << noted.output;

    const std::string usage = "usage: morv rules [NAME|RULES]\n";
    // The bads' part has one group where three are needed. The refusal goes to standard error with
    // the usage line, and standard output stays empty.
    const auto wrong = runProgram(MORV_BINARY, {"rules", "goods 2-3/3-3/4 bads 2-3"}, "", dir);
    EXPECT_EQ(wrong.exitCode, 64);
    EXPECT_EQ(wrong.errors,
              "morv rules: the bads' rules '2-3' are not existence/birth/military like "
              "2-3/3-3/4\n" +
                  usage);
    EXPECT_EQ(wrong.output, "");
    // A notation typed without quotes also arrives as several arguments, so the message points to
    // quoting.
    const auto two = runProgram(MORV_BINARY, {"rules", "war", "front"}, "", dir);
    EXPECT_EQ(two.exitCode, 64);
    EXPECT_EQ(two.errors,
              "morv rules: one rule set to explain, not 2 (quote a rule set's notation)\n" + usage);
}

#endif

}  // namespace
}  // namespace morv::commands
