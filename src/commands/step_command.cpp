#include "commands/step_command.hpp"

#include <charconv>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/command_line.hpp"
#include "display/board.hpp"
#include "display/run_counts.hpp"
#include "persistence/picture_file.hpp"
#include "platform/capture/animation.hpp"
#include "platform/capture/stats_file.hpp"
#include "platform/front_ends/start.hpp"
#include "platform/pc/keyboard.hpp"
#include "platform/pc/run_time.hpp"
#include "platform/pc/screen.hpp"
#include "platform/pc/system.hpp"
#include "simulation/world.hpp"

namespace morv::commands {

namespace {

constexpr std::string_view StepUsage =
    "usage: morv step [--no-insurrection] --generations N\n"
    "            [--record FILE.gif|FILE.webp [--every K] [--record-crop field]\n"
    "             [--record-scale N] [--record-fps N]] [--stats FILE.csv|-] IN OUT";

struct StepArguments {
    bool noInsurrection = false;
    std::uint64_t generations = 0;
    std::uint64_t every = 1;  // generations between two frames of the recording
    platform::capture::RecordingOptions recording;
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
    bool everyGiven = false;
    std::vector<std::string> files;
    const std::vector<std::string_view> all(argv, argv + argc);
    std::set<std::string_view> optionsGiven;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        // A repeated option may be a typo for another: none is taken twice.
        if (argument.starts_with("--") && !optionsGiven.insert(argument).second) {
            return wrong(std::string(argument) + " is given more than once");
        }
        std::size_t at = static_cast<std::size_t>(i);
        std::string problem;
        if (dialogue::parseRecordingOption(all, at, arguments.recording, problem)) {
            if (!problem.empty()) {
                return wrong(problem);
            }
            i = static_cast<int>(at);
        } else if (argument == "--every") {
            const auto every = i + 1 < argc ? parseGenerations(argv[++i]) : std::nullopt;
            if (!every || *every == 0) {
                return wrong("--every needs a whole number of generations, 1 or more");
            }
            arguments.every = *every;
            everyGiven = true;
        } else if (argument == "--no-insurrection") {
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
    const auto& recording = arguments.recording;
    if (recording.animationFile.empty() &&
        (everyGiven || recording.crop != platform::capture::Crop::Screen || recording.scale != 1 ||
         recording.framesPerSecond != 0)) {
        return wrong("--every, --record-crop, --record-scale and --record-fps need --record");
    }
    arguments.input = files[0];
    arguments.output = files[1];
    return arguments;
}

// The recorders of a batch run; both are finished on every way out, so that a
// run ended by a signal or a run-time error still leaves whole files.
struct StepRecorders {
    std::unique_ptr<platform::capture::AnimationRecorder> animation;
    std::unique_ptr<platform::capture::StatsRecorder> stats;

    void finish() {
        if (animation && !animation->finish()) {
            platform::writeStandardError("morv: the recording " + animation->options().path +
                                         " could not be written: " + animation->why());
        }
        if (stats && !stats->finish()) {
            const std::string where = stats->path() == "-" ? "on standard output" : stats->path();
            platform::writeStandardError("morv: the statistics " + where +
                                         " could not be written: " + stats->why());
        }
        animation.reset();
        stats.reset();
    }
};

StepRecorders recorders;

// A file that cannot be created ends the command before any generation.
void openRecorders(const StepArguments& arguments) {
    const auto& options = arguments.recording;
    if (!options.animationFile.empty()) {
        platform::capture::AnimationOptions animation{
            options.animationFile, options.crop, options.scale,
            options.framesPerSecond > 0 ? options.framesPerSecond
                                        : platform::capture::DefaultFramesPerSecond};
        recorders.animation = std::make_unique<platform::capture::AnimationRecorder>(animation);
        if (!recorders.animation->open()) {
            platform::writeStandardError("morv: cannot create the recording " +
                                         options.animationFile + ": " + recorders.animation->why());
            platform::Halt(1);
        }
    }
    if (!options.statsFile.empty()) {
        recorders.stats = std::make_unique<platform::capture::StatsRecorder>(options.statsFile);
        if (!recorders.stats->open()) {
            platform::writeStandardError("morv: cannot create the statistics " + options.statsFile +
                                         ": " + recorders.stats->why());
            platform::Halt(1);
        }
    }
    if (recorders.animation || recorders.stats) {
        platform::addExitHook([] { recorders.finish(); });
    }
}

// The run's screen as the game shows it: the legend, the field and the picture.
void drawRunScreen(const simulation::World& world) {
    display::openGraphicsScreen();
    display::createCellSprites();
    display::drawFieldBackground();
    display::redrawWholePicture(world.nextPicture);
    display::drawRunLegend();
}

void recordFrame() {
    recorders.animation->addScreen(platform::screen::framebuffer.data());
}

void runGenerations(simulation::World& world, const StepArguments& arguments) {
    const bool recording = recorders.animation != nullptr;
    if (recorders.stats) {
        recorders.stats->begin(display::describeRules(world));
        recorders.stats->add(platform::capture::statsOf(0, display::countStartingPicture(world)));
    }
    if (recording) {
        drawRunScreen(world);
        recordFrame();
    }
    for (std::uint64_t generation = 1; generation <= arguments.generations; ++generation) {
        platform::GenerationCounts counts;
        simulation::runGeneration(world, [&](const simulation::World& w) {
            if (recording) {
                display::redrawChangedCells(w);
            }
            if (recorders.stats) {
                counts = display::countGeneration(w);
            }
        });
        if (recorders.stats) {
            recorders.stats->add(
                platform::capture::statsOf(static_cast<std::int64_t>(generation), counts));
        }
        // Every Kth generation, and the last, which OUT holds.
        if (recording &&
            (generation % arguments.every == 0 || generation == arguments.generations)) {
            recordFrame();
        }
        platform::keyboard::checkBreak();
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
    // A signal ends the command between generations, or after a save that
    // was already under way, as it ends the game.
    [[maybe_unused]] const platform::CommandSignals signals;  // nothing in the browser
    openRecorders(arguments);
    // Too large for a thread's stack; a field that cannot be had is a full heap.
    std::unique_ptr<simulation::World> world(new (std::nothrow) simulation::World);
    if (!world) {
        platform::runtimeError(platform::RuntimeErrors::HeapOverflow);
    }
    world->insurrectionOff = arguments.noInsurrection;
    persistence::readPictureFile(arguments.input, world->nextPicture, world->ruleSet);
    simulation::commitGeneration(*world);
    runGenerations(*world, arguments);
    recorders.finish();
    persistence::writePictureFile(arguments.output, world->currentPicture, world->ruleSet);
    platform::keyboard::checkBreak();
    return 0;
}

}  // namespace morv::commands
