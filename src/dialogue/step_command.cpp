/*
 * Runs a number of generations on a picture file without the game's screen. The arguments are
 * checked in full before any file is touched; then the input is read, committed as the current
 * picture, stepped and written out with its rule set.
 */
#include "dialogue/step_command.hpp"

#include <charconv>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/picture_file.hpp"
#include "platform/pc/run_time.hpp"
#include "platform/pc/system.hpp"
#include "simulation/world.hpp"

namespace morv::dialogue {

namespace {

constexpr std::string_view StepUsage =
    "usage: morv step [--no-insurrection] --generations N IN OUT";

struct StepArguments {
    bool noInsurrection = false;
    std::uint64_t generations = 0;
    std::string input;
    std::string output;
};

// Accepts digits only and the whole text: "12" gives 12, while "12a" stops at the a and is
// refused, as are "+5" and a number beyond 64 bits.
std::optional<std::uint64_t> parseGenerations(std::string_view text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end) {
        return std::nullopt;  // negative, not a number, or too large
    }
    return value;
}

std::optional<StepArguments> parseStepArguments(int argc, char** argv) {
    StepArguments arguments;
    // Tells a missing option from a given 0, which is valid and runs no generation.
    bool generationsGiven = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--no-insurrection") {
            arguments.noInsurrection = true;
        } else if (argument == "--generations") {
            if (i + 1 >= argc) {
                return std::nullopt;
            }
            // Takes the next argument whatever it looks like, so "--generations --no-insurrection"
            // fails as a bad number. When the option is repeated, the last value counts.
            auto generations = parseGenerations(argv[++i]);
            if (!generations) {
                return std::nullopt;
            }
            arguments.generations = *generations;
            // Options and file names may be mixed freely; among the names the first is the input
            // and the second the output.
            generationsGiven = true;
        } else if (argument.starts_with("--")) {
            return std::nullopt;
        } else {
            files.emplace_back(argument);
        }
    }
    // An empty name would stand for the console, which this command does not use.
    if (!generationsGiven || files.size() != 2 || files[0].empty() || files[1].empty()) {
        return std::nullopt;
    }
    arguments.input = files[0];
    arguments.output = files[1];
    return arguments;
}

void runGenerations(simulation::World& world, std::uint64_t generations) {
    for (std::uint64_t i = 0; i < generations; ++i) {
        simulation::runGeneration(world);
    }
}

}  // namespace

int runStepCommand(int argc, char** argv) {
    auto arguments = parseStepArguments(argc, argv);
    if (!arguments) {
        platform::writeStandardError(StepUsage);
        return UsageExitCode;
    }
    // Too large for a thread's stack; a field that cannot be had is a full heap.
    std::unique_ptr<simulation::World> world(new (std::nothrow) simulation::World);
    // The nothrow form gives null instead of an exception, so the failure can be reported as a
    // run-time error.
    if (!world) {
        platform::runtimeError(platform::RuntimeErrors::HeapOverflow);
    }
    world->insurrectionOff = arguments->noInsurrection;
    // The file goes into nextPicture, and the commit makes it the current picture that the first
    // generation starts from. With 0 generations that same picture is written out.
    persistence::readPictureFile(arguments->input, world->nextPicture, world->ruleSet);
    simulation::commitGeneration(*world);
    runGenerations(*world, arguments->generations);
    persistence::writePictureFile(arguments->output, world->currentPicture, world->ruleSet);
    return 0;
}

}  // namespace morv::dialogue
