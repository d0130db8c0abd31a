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
    "            [--screenshot FILE] [--audio FILE] [--mute] [--speed N|max] [--pause-after N]\n"
    "            [--random DENSITY[:SEED]]\n"
    "            [--record FILE.gif|FILE.webp [--record-crop field] [--record-scale N]\n"
    "             [--record-fps N]] [--stats FILE.csv]\n"
    "       morv step [--no-insurrection] --generations N [--record FILE [--every K]]\n"
    "            [--record-crop field] [--record-scale N] [--record-fps N]\n"
    "            [--stats FILE.csv|-] IN OUT\n"
    "       morv chart STATS.csv OUT.png|OUT.svg\n"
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
    "  --terminal               the PC screen in the terminal, graphics included (exit code 1\n"
    "                           when standard input or output is not a terminal)\n"
    "  --terminal-graphics KIND sixel, kitty, iterm (images) or symbols (half blocks) in the\n"
    "                           terminal (default: asked of the environment and the terminal)\n"
    "  --screenshot FILE        the graphics screen as PNG each time graphics mode is left\n"
    "  --audio FILE             the speaker recorded as a WAV file\n"
    "  --mute                   no sound in the window\n"
    "  --speed N|max            generations a second on a screen (default 10); the mouse\n"
    "                           wheel doubles or halves it during the run\n"
    "  --pause-after N          each run of generations pauses by itself after N of them\n"
    "  --random DENSITY[:SEED]  the editor opens on a random field of goods and bads, each\n"
    "                           cell taken with the chance DENSITY (0 to 1), half of them\n"
    "                           goods; the same SEED gives the same field\n"
    "  --record FILE            the graphics screen as an animation, .gif or lossless .webp:\n"
    "                           the starting picture, then one frame a generation\n"
    "  --record-crop field      only the field square, 202 x 202 pixels (default: screen)\n"
    "  --record-scale N         each pixel enlarged N times, 1 to 8\n"
    "  --record-fps N           frames a second, 1 to 50 (default: the window's --speed at\n"
    "                           the start, else 30)\n"
    "  --stats FILE             one CSV line a generation: units, battle sites, strength\n"
    "                           bonus, cells changed (- is standard output, for step)\n"
    "  step                     runs --generations N of the picture file IN, writes OUT;\n"
    "                           --no-insurrection turns that rule off; --every K records\n"
    "                           every Kth generation and the last\n"
    "  chart                    the populations of a --stats file as a PNG or SVG chart\n"
    "  sweep                    many rule sets on every core, one CSV row per run with its\n"
    "                           outcome, period and populations (sweep --help: its options)\n"
    "  sweep-merge              joins the tables of the parts of one sweep in run order\n"
    "  sweep-start              a row's starting field as a picture file, and the step\n"
    "                           command that reproduces the row\n"
    "  sweep-map                a PNG or SVG map of the outcomes over two rule numbers,\n"
    "                           --x and --y; --fix RULE=VALUE keeps only those rows\n";

// One of the recording options at arguments[i] (taking its value, which moves
// i on). Returns false when arguments[i] is none of them; problem is filled
// when it is one but its value is wrong.
bool parseRecordingOption(const std::vector<std::string_view>& arguments, std::size_t& i,
                          platform::capture::RecordingOptions& options, std::string& problem);

// The arguments after the program name.
CommandLine parseCommandLine(const std::vector<std::string_view>& arguments);

}  // namespace morv::dialogue
