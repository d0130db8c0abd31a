#pragma once
// The command line of the program.
#include <string>
#include <string_view>
#include <vector>

#include "platform/front_ends/start.hpp"

namespace morv::dialogue {

enum class CommandKind {
    Play,
    Step,
    Chart,
    Sweep,
    SweepMerge,
    SweepStart,
    SweepMap,
    Help,
    Version,
    Wrong
};

struct CommandLine {
    CommandKind kind = CommandKind::Play;
    platform::PlatformOptions platform;
    long pauseAfter = 0;
    std::string problem;  // what was wrong, for CommandKind::Wrong
};

constexpr std::string_view Usage =
    "usage: morv [--headless | --window] [--screenshot FILE] [--audio FILE] [--mute]\n"
    "            [--speed N|max] [--pause-after N]\n"
    "       morv step [--no-insurrection] --generations N IN OUT\n"
    "       morv sweep [OPTIONS] OUT.csv      (morv sweep --help lists them)\n"
    "       morv sweep-merge OUT.csv IN.csv...\n"
    "       morv sweep-start TABLE.csv RUN PICTURE\n"
    "       morv sweep-map TABLE.csv MAP.png|MAP.svg --x RULE --y RULE [--fix RULE=VALUE]...\n"
    "       morv --help | --version\n";

// The arguments after the program name.
CommandLine parseCommandLine(const std::vector<std::string_view>& arguments);

}  // namespace morv::dialogue
