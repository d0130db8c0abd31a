// The one rule of every command, over every option of its table: -h or --help anywhere shows
// the command's help and exits 0; an unknown, near-miss or repeated option, a missing value,
// a malformed or out-of-bounds number, a word not among the choices and an empty file name
// exit 64 with one line naming the option, then the command's usage.
#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <string>
#include <vector>

#include "options/command_tables.hpp"
#include "options/help.hpp"
#include "options/parser.hpp"
#include "program/program.hpp"
#include "support/file_fixtures.hpp"
#include "support/program_run.hpp"

#ifdef MORV_BINARY

namespace morv::dialogue {
namespace {

using options::Command;
using options::Option;
using options::Value;

// One run of the program and what it must answer. The command is held by pointer, not copied, so
// the command tables must outlive the registered tests.
struct RuleCase {
    std::string name;  // of the test
    const Command* command;
    std::vector<std::string> arguments;  // after the command's name
    std::string problem;                 // empty: the help is asked for
};

// Googletest finds this by argument-dependent lookup and prints the name where it would otherwise
// dump the struct's bytes.
void PrintTo(const RuleCase& c, std::ostream* out) {
    *out << c.name;
}

// A value the parser takes for the option.
std::string goodValue(const Option& option) {
    // The value must pass its own check, or a repeat case would fail for the wrong reason. A
    // number takes its lower bound. A file takes the first of its space-separated extensions, so
    // "gif webp" gives "file.gif"; with a single extension find returns npos and substr keeps it
    // whole.
    switch (option.value) {
        case Value::Number:
            return option.decimal ? "0.5" : std::to_string(option.least);
        case Value::Choice:
            return std::string(option.words.front());
        case Value::File:
            return "file." + std::string(option.extensions.substr(0, option.extensions.find(' ')));
        case Value::List:
        case Value::Text:
        case Value::None:
            break;
    }
    return "3";
}

// The arguments that give the option once, correctly: the name alone for a flag, else name and
// value as two separate arguments.
std::vector<std::string> use(const Option& option) {
    if (option.value == Value::None) {
        return {std::string(option.name)};
    }
    return {std::string(option.name), goodValue(option)};
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Builds the cases from the command's own table. The game has an empty name, so "morv" stands in
// for it to keep the test names readable and distinct.
std::vector<RuleCase> casesOf(const Command& command) {
    const std::string who = command.name.empty() ? "morv" : std::string(command.name);
    std::vector<RuleCase> cases;
    const auto add = [&](std::string what, std::vector<std::string> arguments,
                         std::string problem) {
        cases.push_back({who + " " + what, &command, std::move(arguments), std::move(problem)});
    };
    add("help alone", {"--help"}, "");
    add("short help alone", {"-h"}, "");
    // The bad option comes first on purpose: a parser that stopped at the first problem would exit
    // 64 here and never reach -h.
    add("help after an unknown option", {"--no-such-option", "-h"}, "");
    add("help before an operand", {"--help", "file"}, "");
    add("unknown option", {"--no-such-option"}, "unknown option --no-such-option");
    add("unknown short option", {"-Z"}, "unknown option -Z");
    add("near miss of help", {"--hepl"}, "unknown option --hepl (did you mean --help?)");
    for (const Option& option : command.options) {
        const std::string name(option.name);
        add("help after " + name, joined(use(option), {"-h", "file"}), "");
        // Dropping the last letter makes the typo: "--record" becomes "--recor". The shortened
        // form must not be an option itself. Names under five characters are left out, since "-o"
        // would shrink to a bare "-".
        if (name.size() >= 5) {
            const std::string typo = name.substr(0, name.size() - 1);
            add("near miss of " + name, {typo},
                "unknown option " + typo + " (did you mean " + name + "?)");
        }
        // Both uses carry a good value, so the repetition is the only thing left to refuse.
        if (!option.repeats) {
            add(name + " repeated", joined(use(option), use(option)),
                name + " is given more than once");
        }
        if (option.value == Value::None) {
            continue;
        }
        // The name is the last argument, so nothing after it can be taken for its value.
        add(name + " without its value", {name},
            name + " " +
                std::string(option.missingValue.empty() ? "needs a value" : option.missingValue));
        // The expected text comes from options::wrongValue, so these cases check that the program
        // prints that text and not how it is worded.
        const auto wrong = [&](std::string what, std::string value) {
            add(name + " " + what, {name, value}, options::wrongValue(option, value));
        };
        switch (option.value) {
            case Value::Number:
                // The leading digit matters: a conversion that stops at the first non-digit would
                // accept this as 1.
                wrong("malformed", "1x");
                if (option.decimal) {
                    wrong("above its bounds", std::to_string(option.most) + ".5");
                    wrong("below its bounds", "-0.5");
                } else {
                    // Adding 1 to the largest 64-bit number would wrap to 0, so an option with
                    // that bound gets no case above it.
                    if (option.most != std::numeric_limits<std::uint64_t>::max()) {
                        wrong("above its bounds", std::to_string(option.most + 1));
                    }
                    // A least of 1 gives "0". A least of 0 has no smaller unsigned number, so "-1"
                    // is written out as text.
                    wrong("below its bounds",
                          option.least > 0 ? std::to_string(option.least - 1) : std::string("-1"));
                }
                break;
            case Value::Choice:
                wrong("not a choice", "nonesuch");
                break;
            case Value::File:
                wrong("an empty file name", "");
                break;
            default:
                break;
        }
    }
    return cases;
}

std::vector<RuleCase> allCases() {
    std::vector<RuleCase> cases = casesOf(options::gameCommand());
    for (const Command* command : options::subcommands()) {
        const auto more = casesOf(*command);
        cases.insert(cases.end(), more.begin(), more.end());
    }
    return cases;
}

// Googletest accepts only letters, digits and underscores here, and names must be unique. Each run
// of other characters becomes one underscore: "morv --record repeated" gives
// "morv_record_repeated". Two cases that differ in punctuation alone would therefore collide.
std::string testName(const ::testing::TestParamInfo<RuleCase>& info) {
    std::string name;
    for (const char c : info.param.name) {
        // The cast is needed because isalnum is undefined for a negative char.
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += c;
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    return name;
}

class OptionRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(OptionRule, HelpExitsZeroAndABadOptionSixtyFourWithOneLineAndTheUsage) {
    const RuleCase& c = GetParam();
    const Command& command = *c.command;
    const bool game = command.name.empty();
    std::vector<std::string> arguments = c.arguments;
    if (!game) {
        arguments.insert(arguments.begin(), std::string(command.name));
    }
    testing::ScratchDirectory scratch;
    // Standard input is empty and the working directory is a scratch one, so a run that wrongly
    // gets past its options finds no keys to play on.
    const auto run = testing::runProgram(MORV_BINARY, arguments, "", scratch.path().string());
    if (c.problem.empty()) {
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.output, game ? program::programHelp() : options::help(command));
        EXPECT_EQ(run.errors, "");
    } else {
        EXPECT_EQ(run.exitCode, 64);
        // Whole-string equality also catches a second complaint or a stray line between the
        // problem and the usage.
        EXPECT_EQ(run.errors, options::commandName(command) + ": " + c.problem + "\n" +
                                  (game ? program::programUsage() : options::usage(command)));
        EXPECT_EQ(run.output, "");
    }
}

// The cases are read from the tables, so an option added there is tested with no change here.
INSTANTIATE_TEST_SUITE_P(EveryCommand, OptionRule, ::testing::ValuesIn(allCases()), testName);

}  // namespace
}  // namespace morv::dialogue

#endif  // MORV_BINARY
