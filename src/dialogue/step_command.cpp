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
    std::string problem;  // what was wrong, empty when the arguments can be used
};

std::optional<std::uint64_t> parseGenerations(std::string_view text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end) {
        return std::nullopt;  // negative, not a number, or too large
    }
    return value;
}

StepArguments wrong(std::string problem) {
    StepArguments arguments;
    arguments.problem = std::move(problem);
    return arguments;
}

StepArguments parseStepArguments(int argc, char** argv) {
    StepArguments arguments;
    bool generationsGiven = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--no-insurrection") {
            arguments.noInsurrection = true;
        } else if (argument == "--generations") {
            if (i + 1 >= argc) {
                return wrong("--generations needs a number of generations");
            }
            const std::string_view text = argv[++i];
            const auto generations = parseGenerations(text);
            if (!generations) {
                return wrong("--generations needs a whole number of 0 or more, not \"" +
                             std::string(text) + "\"");
            }
            arguments.generations = *generations;
            generationsGiven = true;
        } else if (argument.starts_with("--")) {
            return wrong("unknown option " + std::string(argument));
        } else {
            files.emplace_back(argument);
        }
    }
    if (!generationsGiven) {
        return wrong("--generations N is missing");
    }
    if (files.size() < 2) {
        return wrong(files.empty() ? "the files IN and OUT are missing"
                                   : "the file OUT is missing");
    }
    if (files.size() > 2) {
        return wrong("one file too many: " + files[2]);
    }
    // An empty name would stand for the console, which this command does not use.
    if (files[0].empty() || files[1].empty()) {
        return wrong(std::string(files[0].empty() ? "IN" : "OUT") + " is an empty file name");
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
    if (!arguments.problem.empty()) {
        platform::writeStandardError("morv step: " + arguments.problem);
        platform::writeStandardError(StepUsage);
        return UsageExitCode;
    }
    // Too large for a thread's stack; a field that cannot be had is a full heap.
    std::unique_ptr<simulation::World> world(new (std::nothrow) simulation::World);
    if (!world) {
        platform::runtimeError(platform::RuntimeErrors::HeapOverflow);
    }
    world->insurrectionOff = arguments.noInsurrection;
    persistence::readPictureFile(arguments.input, world->nextPicture, world->ruleSet);
    simulation::commitGeneration(*world);
    runGenerations(*world, arguments.generations);
    persistence::writePictureFile(arguments.output, world->currentPicture, world->ruleSet);
    return 0;
}

}  // namespace morv::dialogue
