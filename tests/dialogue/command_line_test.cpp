#include "dialogue/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morv::dialogue {
namespace {

using platform::FrontEndChoice;

CommandLine parse(std::vector<std::string_view> arguments) {
    return parseCommandLine(arguments);
}

TEST(CommandLine, NoArgumentsPlaysWithTheDefaults) {
    const CommandLine c = parse({});
    EXPECT_EQ(c.kind, CommandKind::Play);
    EXPECT_EQ(c.platform.frontEnd, FrontEndChoice::Automatic);
    EXPECT_EQ(c.pauseAfter, 0);
    EXPECT_TRUE(c.platform.screenshotFile.empty());
    EXPECT_TRUE(c.platform.audioFile.empty());
    EXPECT_FALSE(c.platform.mute);
    EXPECT_EQ(c.platform.speed, 0);
}

TEST(CommandLine, EveryOptionReachesItsSetting) {
    const CommandLine c = parse({"--headless", "--screenshot", "shot.png", "--audio", "tune.wav",
                                 "--mute", "--speed", "25", "--pause-after", "7"});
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
    EXPECT_EQ(c.platform.speed, -1);
}

TEST(CommandLine, TerminalAndItsGraphics) {
    CommandLine c = parse({"--terminal"});
    ASSERT_EQ(c.kind, CommandKind::Play) << c.problem;
    EXPECT_EQ(c.platform.frontEnd, FrontEndChoice::Terminal);
    EXPECT_EQ(c.platform.terminalGraphics, std::nullopt);
    const std::vector<std::pair<std::string_view, platform::terminal_graphics::Protocol>> kinds{
        {"sixel", platform::terminal_graphics::Protocol::Sixel},
        {"kitty", platform::terminal_graphics::Protocol::Kitty},
        {"iterm", platform::terminal_graphics::Protocol::Iterm},
        {"symbols", platform::terminal_graphics::Protocol::Symbols},
    };
    for (const auto& [name, protocol] : kinds) {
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
    EXPECT_EQ(parse({"step", "--generations", "3", "a", "b"}).kind, CommandKind::Step);
    EXPECT_EQ(parse({"step"}).kind, CommandKind::Step);
    EXPECT_EQ(parse({"--headless", "step"}).kind, CommandKind::Wrong);
}

TEST(CommandLine, HelpAndVersion) {
    EXPECT_EQ(parse({"--help"}).kind, CommandKind::Help);
    EXPECT_EQ(parse({"--version"}).kind, CommandKind::Version);
    EXPECT_EQ(parse({"--headless", "--help"}).kind, CommandKind::Help);
}

TEST(CommandLine, WrongArgumentsAreRefused) {
    const std::vector<std::vector<std::string_view>> wrongOnes{
        {"--bogus"},
        {"game"},
        {"-h"},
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
    };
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

TEST(CommandLine, UsageNamesEveryOption) {
    for (std::string_view option :
         {"--headless", "--window", "--terminal", "--terminal-graphics", "--screenshot", "--audio",
          "--mute", "--speed", "--pause-after", "step", "--help", "--version"}) {
        EXPECT_NE(Usage.find(option), std::string_view::npos) << option;
    }
}

}  // namespace
}  // namespace morv::dialogue
