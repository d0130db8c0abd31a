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
    "usage: morv [--headless | --window | --terminal] [--terminal-graphics KIND]\n"
    "            [--screenshot FILE] [--audio FILE] [--mute] [--speed N|max]\n"
    "            [--pause-after N] [--random DENSITY[:SEED]]\n"
    "            [--record FILE.gif|FILE.webp [--record-crop field]\n"
    "             [--record-scale N] [--record-fps N]] [--stats FILE.csv]\n"
    "       morv step [--no-insurrection] --generations N [--record FILE [--every K]]\n"
    "            [--record-crop field] [--record-scale N] [--record-fps N]\n"
    "            [--stats FILE.csv|-] IN OUT\n"
    "       morv chart STATS.csv OUT.png|OUT.svg\n"
    "       morv sweep [OPTIONS] OUT.csv  (morv sweep --help lists them)\n"
    "       morv sweep-merge OUT.csv IN.csv...\n"
    "       morv sweep-start TABLE.csv RUN PICTURE\n"
    "       morv sweep-map TABLE.csv MAP.png|MAP.svg --x RULE --y RULE\n"
    "            [--fix RULE=VALUE]...\n"
    "       morv rules [NAME|RULES]\n"
    "       morv -h | --help | --version\n";

// One of the recording options at arguments[i] (taking its value, which moves
// i on). Returns false when arguments[i] is none of them; problem is filled
// when it is one but its value is wrong.
bool parseRecordingOption(const std::vector<std::string_view>& arguments, std::size_t& i,
                          platform::capture::RecordingOptions& options, std::string& problem);

// The arguments after the program name.
CommandLine parseCommandLine(const std::vector<std::string_view>& arguments);

}  // namespace morv::dialogue
