#pragma once
// The command line of the program.
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/game.hpp"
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
    std::optional<RandomStart> randomStart;
    std::string problem;  // what was wrong, for CommandKind::Wrong
};

constexpr std::string_view Usage =
    "usage: morv [--headless | --window] [--screenshot FILE] [--audio FILE] [--mute]\n"
    "            [--speed N|max] [--pause-after N] [--random DENSITY[:SEED]]\n"
    "       morv step [--no-insurrection] --generations N IN OUT\n"
    "       morv sweep [OPTIONS] OUT.csv      (morv sweep --help lists them)\n"
    "       morv sweep-merge OUT.csv IN.csv...\n"
    "       morv sweep-start TABLE.csv RUN PICTURE\n"
    "       morv sweep-map TABLE.csv MAP.png|MAP.svg --x RULE --y RULE [--fix RULE=VALUE]...\n"
    "       morv --help | --version\n";

// What --help answers: the usage, then what each option does.
constexpr std::string_view HelpText =
    "\n"
    "  --headless               no window: text on standard output, keys from standard input\n"
    "  --window                 the PC screen in a window (exit code 1 without a display)\n"
    "  --screenshot FILE        the graphics screen as PNG each time graphics mode is left\n"
    "  --audio FILE             the speaker recorded as a WAV file\n"
    "  --mute                   no sound in the window\n"
    "  --speed N|max            generations a second on a screen (default 10); the mouse\n"
    "                           wheel doubles or halves it during the run\n"
    "  --pause-after N          each run of generations pauses by itself after N of them\n"
    "  --random DENSITY[:SEED]  the editor opens on a random field of goods and bads, each\n"
    "                           cell taken with the chance DENSITY (0 to 1), half of them\n"
    "                           goods; the same SEED gives the same field\n"
    "  step                     runs N generations of the picture file IN and writes OUT\n";

// The arguments after the program name.
CommandLine parseCommandLine(const std::vector<std::string_view>& arguments);

}  // namespace morv::dialogue
