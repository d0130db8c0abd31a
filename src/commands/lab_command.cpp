/*
 * Builds the lab's options from the command line and starts the lab with them. Wrong arguments are
 * refused before the lab starts; a size, edges or picture not given leaves the default of
 * LabOptions, and what runLab returns becomes the exit code.
 */
#include "commands/lab_command.hpp"

#include <string>
#include <variant>

#include "commands/command_arguments.hpp"
#include "commands/world_commands.hpp"
#include "dialogue/command_line.hpp"
#include "lab/lab.hpp"
#include "options/command_tables.hpp"

namespace morv::commands {

int runLabCommand(int argc, char** argv) {
    const options::Command& command = options::labCommand();
    auto read = readArguments(command, argc, argv);
    if (const int* exitCode = std::get_if<int>(&read)) {
        return *exitCode;
    }
    const auto& given = std::get<options::Arguments>(read);
    if (given.operands().size() > 1) {
        return wrongArguments(
            command, "one picture at most, not " + std::string(given.operands()[1]) + " as well");
    }
    lab::LabOptions options;
    dialogue::readScreenOptions(given, options.platform);
    // Without --palette the empty optional compares unequal to "contrast", so Pc is taken, as for
    // any other value.
    options.palette =
        given.value("--palette") == "contrast" ? lab::Palette::Contrast : lab::Palette::Pc;
    if (const auto size = given.value("--size")) {
        const auto parsed = parseWorldSize(*size);
        // Only the upper bound is checked here; a size that parseWorldSize gives no value for is
        // refused with the same words.
        if (!parsed || parsed->first > simulation::Field::MaximumSide ||
            parsed->second > simulation::Field::MaximumSide) {
            return wrongArguments(command, options::wrongValue(given.option("--size"), *size));
        }
        options.width = parsed->first;
        options.height = parsed->second;
    }
    if (const auto edges = given.value("--edges")) {
        options.edges = simulation::edgesNamed(*edges);
    }
    if (!given.operands().empty()) {
        options.picture = std::string(given.operands().front());
    }
    return lab::runLab(options);
}

}  // namespace morv::commands
