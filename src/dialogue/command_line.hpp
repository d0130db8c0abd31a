#pragma once
// The command line of the program.
#include <string>
#include <string_view>
#include <vector>

#include "platform/front_ends/start.hpp"

namespace morv::dialogue {

enum class CommandKind { Play, Step, Chart, Help, Version, Wrong };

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
    "       morv --help | --version\n";

// The arguments after the program name.
CommandLine parseCommandLine(const std::vector<std::string_view>& arguments);

}  // namespace morv::dialogue
