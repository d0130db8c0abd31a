/*
 * Feeds argument lists to parseCommandLine and checks the CommandLine that comes back, without
 * starting the program. Accepted lines are compared setting by setting, after a check of the kind
 * that prints the parser's problem text on failure. Refused lines stand in tables that go through
 * expectRefused, which wants the kind Wrong and some reason. Subcommands are only recognised here,
 * their own arguments being left to them. The last two tests hold the usage and help texts against
 * the options.
 */
#include "dialogue/command_line.hpp"

#include "options/command_tables.hpp"
#include "program/program.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morv::dialogue {
namespace {

using platform::FrontEndChoice;

// Taking a vector lets a test write the arguments as a braced list. The views do not own their
// characters, so a string built by a test has to live at least through the call.
CommandLine parse(std::vector<std::string_view> arguments) {
    return parseCommandLine(arguments);
}

TEST(CommandLine, NoArgumentsPlaysWithTheDefaults) {
    const CommandLine c = parse({});
    EXPECT_EQ(c.kind, CommandKind::Play);
    EXPECT_EQ(c.platform.frontEnd, FrontEndChoice::Automatic);
    // Zero stands for no pause asked for; a typed 0 is refused, so the two cannot be confused.
    EXPECT_EQ(c.pauseAfter, 0);
    EXPECT_TRUE(c.platform.screenshotFile.empty());
    EXPECT_TRUE(c.platform.audioFile.empty());
    EXPECT_FALSE(c.platform.mute);
    EXPECT_EQ(c.platform.speed, 10);
    EXPECT_FALSE(c.randomStart.has_value());
}

TEST(CommandLine, EveryOptionReachesItsSetting) {
    const CommandLine c = parse({"--headless", "--screenshot", "shot.png", "--audio", "tune.wav",
                                 "--mute", "--speed", "25", "--pause-after", "7"});
    // The kind is asserted first, since the settings of a refused line mean nothing, and the
    // problem text tells which option failed.
    ASSERT_EQ(c.kind, CommandKind::Play) << c.problem;
    EXPECT_EQ(c.platform.frontEnd, FrontEndChoice::Headless);
    EXPECT_EQ(c.platform.screenshotFile, "shot.png");
    EXPECT_EQ(c.platform.audioFile, "tune.wav");
    EXPECT_TRUE(c.platform.mute);
    EXPECT_EQ(c.platform.speed, 25);
    EXPECT_EQ(c.pauseAfter, 7);
}

TEST(CommandLine, WindowAndMaximumSpeed) {
    const CommandLine c = parse({"--window", "--speed", "max"});
    ASSERT_EQ(c.kind, CommandKind::Play) << c.problem;
    EXPECT_EQ(c.platform.frontEnd, FrontEndChoice::Window);
    // The word max is the one accepted speed here that is not a number; another word, such as
    // fast, is refused.
    EXPECT_EQ(c.platform.speed, platform::MaxSpeed);
}

TEST(CommandLine, RandomStartTakesADensityAndMaybeASeed) {
    struct Case {
        std::string_view text;
        double density;
        bool seedGiven;
        std::uint64_t seed;
    };
    // Densities 0 and 1 are both inside the range, and a leading zero may be left out. The last
    // seed is 2^64 - 1, the largest a 64-bit number holds; one more is among the refused lines
    // below.
    const Case cases[] = {
        {"0.3", 0.3, false, 0},   {"0.3:42", 0.3, true, 42},
        {"1", 1.0, false, 0},     {"0:7", 0.0, true, 7},
        {".25:0", 0.25, true, 0}, {"0.5:18446744073709551615", 0.5, true, 18446744073709551615u},
    };
    for (const Case& c : cases) {
        const std::string argument(c.text);
        const CommandLine line = parse({"--random", argument});
        ASSERT_EQ(line.kind, CommandKind::Play) << argument << ": " << line.problem;
        ASSERT_TRUE(line.randomStart.has_value()) << argument;
        EXPECT_DOUBLE_EQ(line.randomStart->density, c.density) << argument;
        EXPECT_EQ(line.randomStart->seedGiven, c.seedGiven) << argument;
        // The density is also kept as it was typed: "0.3:42" gives "0.3". For "1" the find returns
        // npos, and substr then takes the whole argument.
        EXPECT_EQ(line.randomStart->densityText, argument.substr(0, argument.find(':')));
        // Without a seed in the argument the test lays down nothing about the value of the field.
        if (c.seedGiven) {
            EXPECT_EQ(line.randomStart->seed, c.seed) << argument;
        }
    }
}

TEST(CommandLine, TerminalAndItsGraphics) {
    CommandLine c = parse({"--terminal"});
    ASSERT_EQ(c.kind, CommandKind::Play) << c.problem;
    EXPECT_EQ(c.platform.frontEnd, FrontEndChoice::Terminal);
    // An empty optional means that no graphics were chosen, which differs from each of the four
    // protocols.
    EXPECT_EQ(c.platform.terminalGraphics, std::nullopt);
    const std::vector<std::pair<std::string_view, platform::terminal_graphics::Protocol>> kinds{
        {"sixel", platform::terminal_graphics::Protocol::Sixel},
        {"kitty", platform::terminal_graphics::Protocol::Kitty},
        {"iterm", platform::terminal_graphics::Protocol::Iterm},
        {"symbols", platform::terminal_graphics::Protocol::Symbols},
    };
    for (const auto& [name, protocol] : kinds) {
        // The graphics option comes before --terminal here, so the parser may not depend on their
        // order.
        c = parse({"--terminal-graphics", name, "--terminal"});
        ASSERT_EQ(c.kind, CommandKind::Play) << c.problem;
        EXPECT_EQ(c.platform.terminalGraphics, protocol) << name;
    }
    // Without --terminal it still holds for the terminal that the automatic choice may take.
    c = parse({"--terminal-graphics", "symbols"});
    EXPECT_EQ(c.platform.frontEnd, FrontEndChoice::Automatic);
    EXPECT_EQ(c.platform.terminalGraphics, platform::terminal_graphics::Protocol::Symbols);
}

TEST(CommandLine, StepHandsTheRestToTheStepCommand) {
    const CommandLine step = parse({"step", "--generations", "3", "a", "b"});
    EXPECT_EQ(step.kind, CommandKind::Subcommand);
    // The command is compared by address, so stepCommand has to return a reference to the same
    // object at each call.
    EXPECT_EQ(step.subcommand, &options::stepCommand());
    // A bare step is still handed on; complaining about its missing files is the subcommand's
    // task, not this parser's.
    EXPECT_EQ(parse({"step"}).subcommand, &options::stepCommand());
    // A subcommand counts only as the first argument. After an option the word is an unexpected
    // extra.
    EXPECT_EQ(parse({"--headless", "step"}).kind, CommandKind::Wrong);
}

TEST(CommandLine, ChartHandsTheRestToTheChartCommand) {
    EXPECT_EQ(parse({"chart", "a.csv", "b.png"}).subcommand, &options::chartCommand());
    EXPECT_EQ(parse({"--headless", "chart"}).kind, CommandKind::Wrong);
}

TEST(CommandLine, HelpAndVersion) {
    EXPECT_EQ(parse({"--help"}).kind, CommandKind::Help);
    EXPECT_EQ(parse({"--version"}).kind, CommandKind::Version);
    // Help is found after another option too, and wins over playing.
    EXPECT_EQ(parse({"--headless", "--help"}).kind, CommandKind::Help);
    EXPECT_EQ(parse({"-h"}).kind, CommandKind::Help);
    // A subcommand's help is its own.
    EXPECT_EQ(parse({"step", "--generations", "3", "-h"}).kind, CommandKind::Subcommand);
    EXPECT_EQ(parse({"chart", "a.csv", "-h"}).kind, CommandKind::Subcommand);
}

// Each command line is wrong, and says why.
void expectRefused(const std::vector<std::vector<std::string_view>>& wrongOnes) {
    // The loop goes on after a failure, so one run lists all the lines that were wrongly accepted;
    // the joined arguments tell which they were.
    for (const auto& arguments : wrongOnes) {
        const CommandLine c = parse(arguments);
        std::string shown;
        for (auto a : arguments) {
            shown += std::string(a) + " ";
        }
        EXPECT_EQ(c.kind, CommandKind::Wrong) << shown;
        EXPECT_FALSE(c.problem.empty()) << shown;
    }
}

TEST(CommandLine, WrongArgumentsAreRefused) {
    // The groups are unknown words, two front ends at once, options without a value or with an
    // empty one, and values out of range or with something left over. The long pause number does
    // not fit 64 bits, and the last seed is 2^64, one past the largest accepted. Names of graphics
    // are taken in lower case, so Sixel is wrong.
    const std::vector<std::vector<std::string_view>> wrongOnes{
        {"--bogus"},
        {"game"},
        {"-help"},
        {"--headless", "--window"},
        {"--screenshot"},
        {"--screenshot", ""},
        {"--audio"},
        {"--speed"},
        {"--speed", "0"},
        {"--speed", "-3"},
        {"--speed", "fast"},
        {"--speed", "12x"},
        {"--pause-after"},
        {"--pause-after", "0"},
        {"--pause-after", "-1"},
        {"--pause-after", "five"},
        {"--pause-after", "99999999999999999999999"},
        {"--headless", "extra"},
        {"--terminal", "--headless"},
        {"--window", "--terminal"},
        {"--terminal-graphics"},
        {"--terminal-graphics", "braille"},
        {"--terminal-graphics", "Sixel"},
        {"--random"},
        {"--random", ""},
        {"--random", "1.5"},
        {"--random", "-0.1"},
        {"--random", "nan"},
        {"--random", "half"},
        {"--random", "30%"},
        {"--random", " 0.3"},  // forms a C library's number reader would take
        {"--random", "+0.3"},
        {"--random", "0x0.8"},
        {"--random", ":42"},
        {"--random", "0.3:"},
        {"--random", "0.3:abc"},
        {"--random", "0.3:-1"},
        {"--random", "0.3:4:2"},
        {"--random", "0.3:18446744073709551616"},
    };
    expectRefused(wrongOnes);
}

TEST(CommandLine, RecordingOptionsReachTheRecorders) {
    // The ending in capitals is deliberate: the kind of animation follows from the file's ending,
    // whatever its case.
    const CommandLine c = parse({"--record", "run.GIF", "--record-crop", "field", "--record-scale",
                                 "3", "--record-fps", "12", "--stats", "run.csv"});
    ASSERT_EQ(c.kind, CommandKind::Play) << c.problem;
    const auto& r = c.platform.recording;
    EXPECT_EQ(r.animationFile, "run.GIF");
    EXPECT_EQ(r.crop, platform::capture::Crop::Field);
    EXPECT_EQ(r.scale, 3);
    EXPECT_EQ(r.framesPerSecond, 12);
    EXPECT_EQ(r.statsFile, "run.csv");

    const CommandLine plain = parse({"--record", "run.webp"});
    ASSERT_EQ(plain.kind, CommandKind::Play) << plain.problem;
    EXPECT_EQ(plain.platform.recording.crop, platform::capture::Crop::Screen);
    EXPECT_EQ(plain.platform.recording.scale, 1);
    // Zero stands for a rate that was not given, since a typed 0 is refused.
    EXPECT_EQ(plain.platform.recording.framesPerSecond, 0);
    EXPECT_TRUE(plain.platform.recording.statsFile.empty());
}

TEST(CommandLine, WrongRecordingOptionsAreRefused) {
    // An animation needs a name ending in a known format, so "gif" without a dot fails. Scale 9
    // and 51 frames a second are too much. Crop, scale and rate are refused when there is no
    // --record for them to apply to.
    const std::vector<std::vector<std::string_view>> wrongOnes{
        {"--record"},
        {"--record", ""},
        {"--record", "run.png"},
        {"--record", "run.apng"},
        {"--record", "gif"},
        {"--record", "a.gif", "--record-crop", "board"},
        {"--record", "a.gif", "--record-crop"},
        {"--record", "a.gif", "--record-scale", "0"},
        {"--record", "a.gif", "--record-scale", "9"},
        {"--record", "a.gif", "--record-scale", "2.5"},
        {"--record", "a.gif", "--record-fps", "0"},
        {"--record", "a.gif", "--record-fps", "51"},
        {"--record-crop", "field"},
        {"--record-scale", "2"},
        {"--record-fps", "10"},
        {"--stats"},
        {"--stats", "-"},
    };
    expectRefused(wrongOnes);
}

TEST(CommandLine, UsageNamesEveryOption) {
    for (std::string_view option :
         {"--headless",    "--window", "--terminal",    "--terminal-graphics",
          "--screenshot",  "--audio",  "--mute",        "--speed",
          "--pause-after", "--random", "step",          "--help",
          "--version",     "--record", "--record-crop", "--record-scale",
          "--record-fps",  "--stats",  "--every",       "chart"}) {
        EXPECT_NE(program::programUsage().find(option), std::string_view::npos) << option;
    }
}

TEST(CommandLine, HelpExplainsEveryOptionOfTheUsageAndTheDefaultSpeed) {
    // The text is kept in a local string because the views rest and option point into it during
    // the loop.
    const std::string usage = program::programUsage();
    const std::string help = program::programHelp();
    std::string_view rest = usage;
    int options = 0;
    // Each round jumps to the next "--", cuts the option at a space, bracket, bar or line end, and
    // drops it from the rest: "[--speed N]" gives "--speed". An option found is at least two
    // characters long, so the rest shrinks and the loop ends.
    for (auto at = rest.find("--"); at != std::string_view::npos; at = rest.find("--")) {
        rest.remove_prefix(at);
        const std::string_view option = rest.substr(0, rest.find_first_of(" ]|\n"));
        rest.remove_prefix(option.size());
        if (option != "--help" && option != "--version") {
            EXPECT_NE(help.find(option), std::string_view::npos) << option;
            ++options;
        }
    }
    // Guards against a loop that found little or nothing, which would pass without checking the
    // help at all.
    EXPECT_GE(options, 16);
    for (std::string_view command :
         {"step", "chart", "sweep", "sweep-merge", "sweep-start", "sweep-map"}) {
        // The spaces on both sides keep "sweep" from being found inside "sweep-merge".
        EXPECT_NE(help.find("  " + std::string(command) + " "), std::string_view::npos) << command;
    }
    // The number comes from the constant, so changing the default speed without the help text
    // fails here.
    EXPECT_NE(help.find("(default " + std::to_string(platform::DefaultSpeed) + ")"),
              std::string_view::npos);
}

}  // namespace
}  // namespace morv::dialogue
