#include "program/program.hpp"

#include <string>

#include "commands/chart_command.hpp"
#include "commands/step_command.hpp"
#include "commands/sweep_command.hpp"
#include "commands/sweep_table_commands.hpp"
#include "dialogue/game.hpp"
#include "dialogue/title.hpp"
#include "display/board.hpp"
#include "platform/front_ends/start.hpp"
#include "platform/pc/crt.hpp"
#include "platform/pc/run_time.hpp"
#include "platform/pc/system.hpp"
#include "program/help_text.hpp"

namespace morv::program {

namespace {

// --help and --version answer on the console, which needs the platform.
[[noreturn]] void answerOnConsole(std::string_view text) {
    platform::PlatformOptions options;
    options.frontEnd = platform::FrontEndChoice::Headless;
    platform::startPlatform(options);
    platform::Write(text);
    platform::Halt(0);
}

void setInitialValues() {
    display::emptyColour = 1;
    display::militaryGoodColour = 15;
    display::goodColour = 2;
    display::badColour = 4;
    display::militaryBadColour = 0;
    dialogue::gameWorld().insurrectionOff = false;
    dialogue::noteIndex = 1;
}

}  // namespace

void playMorv(const dialogue::CommandLine& commandLine) {
    platform::startPlatform(commandLine.platform);
    dialogue::pauseAfter = commandLine.pauseAfter;
    dialogue::randomStart = commandLine.randomStart;
    platform::ClrScr();
    setInitialValues();
    dialogue::showTitleScreen();
    dialogue::playGame();
    platform::WriteLn(dialogue::ClosingLine);
    platform::Halt(0);
}

int runProgram(int argc, char** argv) {
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    const dialogue::CommandLine commandLine = dialogue::parseCommandLine(arguments);
    switch (commandLine.kind) {
        case dialogue::CommandKind::Step:
            return commands::runStepCommand(argc - 1, argv + 1);
        case dialogue::CommandKind::Chart:
            return commands::runChartCommand(argc - 1, argv + 1);
        case dialogue::CommandKind::Sweep:
            return commands::runSweepCommand(argc - 1, argv + 1);
        case dialogue::CommandKind::SweepMerge:
            return commands::runSweepMergeCommand(argc - 1, argv + 1);
        case dialogue::CommandKind::SweepStart:
            return commands::runSweepStartCommand(argc - 1, argv + 1);
        case dialogue::CommandKind::SweepMap:
            return commands::runSweepMapCommand(argc - 1, argv + 1);
        case dialogue::CommandKind::Help:
            answerOnConsole(std::string(dialogue::Usage) + std::string(HelpText));
        case dialogue::CommandKind::Version:
            answerOnConsole(std::string("morv ") + MORV_VERSION + "\n");
        case dialogue::CommandKind::Wrong:
            platform::writeStandardError("morv: " + commandLine.problem);
            platform::writeStandardError(dialogue::Usage);
            return commands::UsageExitCode;
        case dialogue::CommandKind::Play:
            break;
    }
    playMorv(commandLine);
}

}  // namespace morv::program
