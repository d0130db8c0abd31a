/*
 * Turns the command line into one action. The subcommands run and return their exit code, help and
 * version are answered on a console started just for them, and a wrong command line gets its
 * problem and the usage on standard error. Otherwise the game is played from title to closing
 * line, and the program ends through Halt instead of returning here.
 */
#include "dialogue/program.hpp"

#include <string>

#include "dialogue/chart_command.hpp"
#include "dialogue/command_arguments.hpp"
#include "dialogue/game.hpp"
#include "dialogue/step_command.hpp"
#include "dialogue/sweep_command.hpp"
#include "dialogue/sweep_table_commands.hpp"
#include "dialogue/title.hpp"
#include "display/board.hpp"
#include "platform/front_ends/start.hpp"
#include "platform/pc/crt.hpp"
#include "platform/pc/run_time.hpp"
#include "platform/pc/system.hpp"

namespace morv::dialogue {

namespace {

// --help and --version answer on the console, which needs the platform.
[[noreturn]] void answerOnConsole(std::string_view text) {
    platform::PlatformOptions options;
    options.frontEnd = platform::FrontEndChoice::Headless;
    platform::startPlatform(options);
    platform::Write(text);
    platform::Halt(0);
}

// Runs before the title screen, because playNextNote reads noteIndex, and before any drawing,
// because the sprites depend on these colours.
void setInitialValues() {
    display::emptyColour = 1;
    display::militaryGoodColour = 15;
    display::goodColour = 2;
    display::badColour = 4;
    display::militaryBadColour = 0;
    gameWorld().insurrectionOff = false;
    noteIndex = 1;
}

}  // namespace

void playMorv(const CommandLine& commandLine) {
    // Comes first, since the screen calls below need a running platform.
    platform::startPlatform(commandLine.platform);
    pauseAfter = commandLine.pauseAfter;
    randomStart = commandLine.randomStart;
    platform::ClrScr();
    setInitialValues();
    showTitleScreen();
    playGame();
    platform::WriteLn(ClosingLine);
    platform::Halt(0);
}

int runProgram(int argc, char** argv) {
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    const CommandLine commandLine = parseCommandLine(arguments);
    switch (commandLine.kind) {
        case CommandKind::Step:
            // Dropping the program name puts the subcommand in argv[0]: "morv step --generations 5
            // a b" has argc 6 and reaches runStepCommand with 5, whose options start at index 1.
            return runStepCommand(argc - 1, argv + 1);
        case CommandKind::Chart:
            return runChartCommand(argc - 1, argv + 1);
        case CommandKind::Sweep:
            return runSweepCommand(argc - 1, argv + 1);
        case CommandKind::SweepMerge:
            return runSweepMergeCommand(argc - 1, argv + 1);
        case CommandKind::SweepStart:
            return runSweepStartCommand(argc - 1, argv + 1);
        case CommandKind::SweepMap:
            return runSweepMapCommand(argc - 1, argv + 1);
        case CommandKind::Help:
            // Needs no break, as answerOnConsole does not return.
            answerOnConsole(programHelp());
        case CommandKind::Version:
            answerOnConsole(std::string("morv ") + MORV_VERSION + "\n");
        case CommandKind::Wrong:
            platform::writeStandardError("morv: " + commandLine.problem);
            platform::writeStandardError(programUsage());
            return UsageExitCode;
        case CommandKind::Play:
            break;
    }
    playMorv(commandLine);
}

}  // namespace morv::dialogue
