/*
 * Decides what one start of the program does: run a subcommand, print help or the version, refuse
 * wrong arguments, or play the game. runProgram makes the choice, and the usage and help texts are
 * built from the option tables. Subcommands and wrong arguments hand an exit code back to the
 * caller, while help, version and the game end inside platform::Halt. The game gets its settings
 * through shared variables of the dialogue and display code, filled before the title screen
 * appears.
 */
#include "program/program.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "commands/chart_command.hpp"
#include "commands/command_arguments.hpp"
#include "commands/lab_command.hpp"
#include "commands/rules_command.hpp"
#include "commands/step_command.hpp"
#include "commands/sweep_command.hpp"
#include "commands/sweep_table_commands.hpp"
#ifndef __EMSCRIPTEN__
#include "commands/world_commands.hpp"
#endif
#include "dialogue/game.hpp"
#include "dialogue/title.hpp"
#include "display/board.hpp"
#include "options/command_tables.hpp"
#include "options/help.hpp"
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

// The run function of each subcommand of the option tables, by its name.
constexpr std::pair<std::string_view, int (*)(int, char**)> Subcommands[] = {
    {"lab", commands::runLabCommand},
    {"step", commands::runStepCommand},
    {"chart", commands::runChartCommand},
    {"sweep", commands::runSweepCommand},
    {"sweep-merge", commands::runSweepMergeCommand},
    {"sweep-start", commands::runSweepStartCommand},
    {"sweep-map", commands::runSweepMapCommand},
    {"rules", commands::runRulesCommand},
#ifndef __EMSCRIPTEN__  // no world images in the browser
    {"new", commands::runNewCommand},
    {"convert", commands::runConvertCommand},
#endif
};

// The entry found gets argc and argv untouched, and what it returns becomes the exit code. A name
// without an entry, such as "new" when __EMSCRIPTEN__ is defined, leaves the loop and ends with
// the message and code 1.
int runSubcommand(std::string_view name, int argc, char** argv) {
    for (const auto& [known, run] : Subcommands) {
        if (known == name) {
            return run(argc, argv);
        }
    }
    platform::writeStandardError("morv: " + std::string(name) + " is not in this build");
    return 1;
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

std::string programUsage() {
    std::string text = options::usage(options::gameCommand());
    for (const options::Command* command : options::subcommands()) {
        // "usage: " is seven characters; they are cut off and seven spaces take their place, so
        // the synopses line up under the first. Each usage text must begin with that prefix and
        // bring its own line end, as none is added here.
        text += "       " + options::usage(*command).substr(std::string_view("usage: ").size());
    }
    return text + "       morv -h | --help | --version\n";
}

std::string programHelp() {
    const options::Command& game = options::gameCommand();
    std::string text = programUsage() + "\n" +
                       options::wrapped(game.summary, "", "", options::HelpWidth - 1) +
                       "\nOptions:\n" + options::optionList(game, "  ", true) +
                       std::string(HelpAfterOptions) + "\nSubcommands:\n";
    const std::string column(21, ' ');
    for (const options::Command* command : options::subcommands()) {
        std::string first = "  " + std::string(command->name);
        // The name's column is 21 wide: "  lab" grows from 5 to 21 characters. A name of 20
        // letters makes 22, and the larger value, 24, still leaves two spaces before its summary.
        first.resize(std::max(first.size() + 2, column.size()), ' ');
        text += options::wrapped(command->summary, first, column, options::HelpWidth - 1);
        text += options::optionList(*command, "    ", false);
    }
    return text + std::string(HelpAfterSubcommands);
}

// playGame takes no arguments, so pauseAfter and randomStart must be in their shared variables
// before it runs. Ending in Halt keeps the promise not to return.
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
        case dialogue::CommandKind::Subcommand:
            // Dropping the first argument makes the subcommand's own name its argv[0]: "morv step
            // x" arrives with argc 2, holding "step" and "x".
            return runSubcommand(commandLine.subcommand->name, argc - 1, argv + 1);
        case dialogue::CommandKind::Help:
            answerOnConsole(programHelp());
        case dialogue::CommandKind::Version:
            answerOnConsole(std::string("morv ") + MORV_VERSION + "\n");
        case dialogue::CommandKind::Wrong:
            platform::writeStandardError("morv: " + commandLine.problem);
            platform::writeStandardError(programUsage());
            return commands::UsageExitCode;
        case dialogue::CommandKind::Play:
            break;
    }
    playMorv(commandLine);
}

}  // namespace morv::program
