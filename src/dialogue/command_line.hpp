#pragma once
// The command line of the program: which command runs, and the game's options.
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/game.hpp"
#include "options/parser.hpp"
#include "platform/front_ends/start.hpp"

namespace morv::dialogue {

enum class CommandKind {
    Play,
    Subcommand,  // one of the option tables' subcommands: it reads the rest itself
    Help,
    Version,
    Wrong
};

struct CommandLine {
    CommandKind kind = CommandKind::Play;
    const options::Command* subcommand = nullptr;  // for CommandKind::Subcommand
    platform::PlatformOptions platform;
    long pauseAfter = 0;
    std::optional<RandomStart> randomStart;
    std::string problem;  // what was wrong, for CommandKind::Wrong
};

// The recording options of a command that has them (the game and step): --record,
// --record-crop, --record-scale, --record-fps and --stats. Returns the problem in words,
// empty when they can be used.
std::string readRecordingOptions(const options::Arguments& arguments,
                                 platform::capture::RecordingOptions& recording);

// The screen's options, as the game and the lab take them: the front end, the terminal's
// graphics, the sound and the speed.
void readScreenOptions(const options::Arguments& given, platform::PlatformOptions& platform);

// The arguments after the program name. A subcommand's name first gives that subcommand,
// which reads the rest itself.
CommandLine parseCommandLine(const std::vector<std::string_view>& arguments);

}  // namespace morv::dialogue
