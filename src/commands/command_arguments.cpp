/*
 * Hands a subcommand's words to the option parser and settles help and mistakes in one place, so a
 * caller gets either usable arguments or an exit code to return as it is.
 */
#include "commands/command_arguments.hpp"

#include <string>
#include <vector>

#include "options/help.hpp"
#include "platform/pc/system.hpp"

namespace morv::commands {

int wrongArguments(const options::Command& command, std::string_view problem) {
    platform::writeStandardError(options::commandName(command) + ": " + std::string(problem));
    platform::writeStandardError(options::usage(command));
    return UsageExitCode;
}

std::variant<options::Arguments, int> readArguments(const options::Command& command, int argc,
                                                    char** argv) {
    // Skips the command's name, so argc must be at least 1: with 0 the range would end before it
    // begins.
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    options::Parsed parsed = options::parseArguments(command, arguments);
    switch (parsed.outcome) {
        case options::Outcome::Help:
            platform::writeStandardOutput(options::help(command));
            return 0;
        case options::Outcome::Wrong:
            return wrongArguments(command, parsed.problem);
        case options::Outcome::Ready:
            break;
    }
    return std::move(parsed.arguments);
}

}  // namespace morv::commands
