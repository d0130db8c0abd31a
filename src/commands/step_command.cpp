#include "commands/step_command.hpp"

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "commands/command_arguments.hpp"
#ifndef __EMSCRIPTEN__
#include "commands/world_commands.hpp"
#include "persistence/world_image.hpp"
#endif
#include "dialogue/command_line.hpp"
#include "display/board.hpp"
#include "display/run_counts.hpp"
#include "options/command_tables.hpp"
#include "persistence/picture_file.hpp"
#include "platform/capture/animation.hpp"
#include "platform/capture/stats_file.hpp"
#include "platform/front_ends/start.hpp"
#include "platform/pc/keyboard.hpp"
#include "platform/pc/run_time.hpp"
#include "platform/pc/screen.hpp"
#include "platform/pc/system.hpp"
#include "simulation/named_rules.hpp"
#include "simulation/world.hpp"

namespace morv::commands {

namespace {

// IN or OUT as standard input or output.
constexpr std::string_view StandardStream = "-";

struct StepArguments {
    bool noInsurrection = false;
    // --rules: the rule set and switch that replace the picture file's.
    std::optional<simulation::Rules> rules;
    std::uint64_t generations = 0;
    std::uint64_t every = 1;  // generations between two frames of the recording
    platform::capture::RecordingOptions recording;
    std::string input;
    std::string output;
    std::string problem;  // what was wrong, empty when the arguments can be used
};

StepArguments wrong(std::string problem) {
    StepArguments arguments;
    arguments.problem = std::move(problem);
    return arguments;
}

StepArguments stepArguments(const options::Arguments& given) {
    StepArguments arguments;
    arguments.noInsurrection = given.given("--no-insurrection");
    if (const auto text = given.value("--rules")) {
        auto rules = simulation::rulesNamedOrNoted(*text);
        if (const auto* problem = std::get_if<std::string>(&rules)) {
            return wrong("--rules: " + *problem);
        }
        arguments.rules = std::get<simulation::Rules>(rules);
    }
    arguments.generations = *given.number("--generations");
    arguments.every = given.number("--every").value_or(1);
    if (std::string problem = dialogue::readRecordingOptions(given, arguments.recording);
        !problem.empty()) {
        return wrong(problem);
    }
    const auto& files = given.operands();
    if (files.size() < 2) {
        return wrong(files.empty() ? "the files IN and OUT are missing"
                                   : "the file OUT is missing");
    }
    if (files.size() > 2) {
        return wrong("one file too many: " + std::string(files[2]));
    }
    // An empty name would stand for the console, which this command does not use.
    if (files[0].empty() || files[1].empty()) {
        return wrong(std::string(files[0].empty() ? "IN" : "OUT") + " is an empty file name");
    }
    if (files[1] == StandardStream && arguments.recording.statsFile == StandardStream) {
        return wrong("OUT - and --stats - would both write to standard output");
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
                                         " could not be written: " + animation->why() +
                                         animation->keptNote());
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

void recordFrame(std::uint64_t generation) {
    recorders.animation->addScreen(platform::screen::framebuffer.data(),
                                   static_cast<std::int64_t>(generation));
}

void runGenerations(simulation::World& world, const StepArguments& arguments) {
    const bool recording = recorders.animation != nullptr;
    if (recorders.stats) {
        recorders.stats->begin(display::describeRules(world));
        recorders.stats->add(platform::capture::statsOf(0, display::countStartingPicture(world)));
    }
    if (recording) {
        drawRunScreen(world);
        recordFrame(0);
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
            recordFrame(generation);
        }
        platform::keyboard::checkBreak();
    }
}

#ifndef __EMSCRIPTEN__
// A world image on either side, or another edge rule, makes the run a world's:
// the classic picture files alone keep the classic run, screen recording included.
bool isWorldStep(const StepArguments& arguments, const options::Arguments& given) {
    return persistence::isPngName(arguments.input) || persistence::isPngName(arguments.output) ||
           given.given("--edges");
}

int runWorldStep(const StepArguments& arguments, const options::Arguments& given) {
    if (given.value("--record-crop") == "screen") {
        return wrongArguments(options::stepCommand(),
                              "--record-crop screen records the game's screen, which a world "
                              "image does not have: it is recorded cell by cell");
    }
    WorldStepPlan plan;
    plan.input = arguments.input;
    plan.output = arguments.output;
    plan.generations = arguments.generations;
    plan.threads = static_cast<int>(given.number("--threads").value_or(0));
    if (const auto edges = given.value("--edges")) {
        plan.edges = simulation::edgesNamed(*edges);
    }
    plan.noInsurrection = arguments.noInsurrection;
    plan.statsFile = arguments.recording.statsFile;
    plan.recordFile = arguments.recording.animationFile;
    plan.every = arguments.every;
    // A crop of the field, or an enlargement, records every cell; else a large
    // world is shrunk to fit.
    if (given.given("--record-scale") || given.given("--record-crop")) {
        plan.recordScale = arguments.recording.scale;
    }
    plan.framesPerSecond = arguments.recording.framesPerSecond;
    return stepWorld(plan);
}
#endif

}  // namespace

int runStepCommand(int argc, char** argv) {
    auto given = readArguments(options::stepCommand(), argc, argv);
    if (const int* exitCode = std::get_if<int>(&given)) {
        return *exitCode;
    }
    const auto arguments = stepArguments(std::get<options::Arguments>(given));
    if (!arguments.problem.empty()) {
        return wrongArguments(options::stepCommand(), arguments.problem);
    }
#ifndef __EMSCRIPTEN__
    if (isWorldStep(arguments, std::get<options::Arguments>(given))) {
        return runWorldStep(arguments, std::get<options::Arguments>(given));
    }
#endif
    // A signal ends the command between generations, or after a save that
    // was already under way, as it ends the game.
    [[maybe_unused]] const platform::CommandSignals signals;  // nothing in the browser
    // OUT that cannot be written ends the command now, with the error stop the
    // end would give, rather than after every generation.
    if (arguments.output != StandardStream) {
        persistence::checkPictureFileWritable(arguments.output);
    }
    openRecorders(arguments);
    // Too large for a thread's stack; a field that cannot be had is a full heap.
    std::unique_ptr<simulation::World> world(new (std::nothrow) simulation::World);
    if (!world) {
        platform::runtimeError(platform::RuntimeErrors::HeapOverflow);
    }
    world->insurrectionOff = arguments.noInsurrection;
    if (arguments.input == StandardStream) {
        persistence::readPictureFromStandardInput(world->nextPicture, world->ruleSet);
    } else {
        persistence::readPictureFile(arguments.input, world->nextPicture, world->ruleSet);
    }
    if (arguments.rules) {
        world->ruleSet = simulation::storedRuleSet(arguments.rules->typed);
        world->insurrectionOff = arguments.rules->insurrectionOff;
    }
    simulation::commitGeneration(*world);
    runGenerations(*world, arguments);
    recorders.finish();
    if (arguments.output == StandardStream) {
        persistence::writePictureToStandardOutput(world->currentPicture, world->ruleSet);
    } else {
        persistence::writePictureFile(arguments.output, world->currentPicture, world->ruleSet);
    }
    platform::keyboard::checkBreak();
    return 0;
}

}  // namespace morv::commands
