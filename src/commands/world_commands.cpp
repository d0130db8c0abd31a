/*
 * Makes one world file from another by stepping it or by changing its rules, edges or format, or
 * makes a new one with random cells. The two run functions check the whole command line, fill a
 * plan and hand it on; stepWorld is given its plan ready filled. The plan functions then get a
 * Field, set its rules, switch and edges, and write the output last. Stepping alone records on the
 * way: openWorldRecorders fills the shared worldRecorders, runWorld feeds them, and finish()
 * closes them, called from stepWorld or from the exit hook.
 */
#include "commands/world_commands.hpp"

#include <algorithm>
#include <charconv>
#include <memory>
#include <new>
#include <tuple>
#include <variant>
#include <vector>

#include "commands/command_arguments.hpp"
#include "commands/sweep_options.hpp"
#include "display/run_counts.hpp"
#include "display/world_frame.hpp"
#include "options/command_tables.hpp"
#include "persistence/world_file.hpp"
#include "platform/capture/animation.hpp"
#include "platform/capture/stats_file.hpp"
#include "platform/front_ends/start.hpp"
#include "platform/host/status_line.hpp"
#include "platform/pc/keyboard.hpp"
#include "platform/pc/run_time.hpp"
#include "platform/pc/system.hpp"
#include "simulation/random_field.hpp"
#include "simulation/random_world.hpp"
#include "simulation/rule_space.hpp"
#include "simulation/world.hpp"

namespace morv::commands {

namespace {

using simulation::Field;

// The reader or writer that filled the problem has also chosen the exit code, so a caller can
// return this result directly.
int refuse(const persistence::WorldFileProblem& problem) {
    platform::writeStandardError("morv: " + problem.line);
    return problem.exitCode;
}

// describeRules takes a World and not a Field, so a temporary World carries the rule set and the
// switch across; the cells are not copied.
std::string rulesInWords(const Field& field) {
    auto world = std::make_unique<simulation::World>();
    world->ruleSet = field.ruleSet;
    world->insurrectionOff = field.insurrectionOff;
    return display::describeRules(*world);
}

// Generation 0 is the start, before any step, so its battle, bonus and change counts are given as
// 0 and not taken from lastStep().
platform::capture::GenerationStats statsOf(std::int64_t generation, const Field& field) {
    const simulation::FieldPopulation& p = field.population();
    const simulation::StepCounts& s = field.lastStep();
    if (generation == 0) {
        return {0, p.goods, p.bads, p.militaryGoods, p.militaryBads, 0, 0, 0};
    }
    return {generation,     p.goods,       p.bads,          p.militaryGoods,
            p.militaryBads, s.battleSites, s.strengthBonus, s.changedCells};
}

// A field with other edges keeps its cells.
Field withEdges(const Field& field, simulation::Edges edges) {
    // The edges are set at construction, so other edges need a new field. Whatever else is to
    // survive the change has to be copied here by hand: the rules, the switch and the cells are,
    // the counts of the last step are not.
    Field other(field.width(), field.height(), edges);
    other.ruleSet = field.ruleSet;
    other.insurrectionOff = field.insurrectionOff;
    std::vector<simulation::CellState> row(static_cast<std::size_t>(field.width()));
    for (int y = 0; y < field.height(); ++y) {
        field.readRow(y, row);
        other.writeRow(y, row);
    }
    return other;
}

// --rules as a rules file's line reads it: the ten values as typed, a rule set
// in the notation or the name of one (these two with their insurrection switch).
std::optional<RulesLine> rulesOption(const options::Arguments& given, std::string& problem) {
    // Nothing comes back both for an absent option and for a wrong one; only the wrong one sets
    // problem, so callers test problem before they use the result.
    const auto text = given.value("--rules");
    if (!text) {
        return std::nullopt;
    }
    auto read = parseRulesFile(*text);
    const auto* lines = std::get_if<std::vector<RulesLine>>(&read);
    // A text that reads well but gives no line or several lines is refused too; the message then
    // has no reason after it, as the reader gave none.
    if (lines == nullptr || lines->size() != 1) {
        problem =
            "--rules needs the ten rule values as typed, a rule set in the notation or a "
            "name, not \"" +
            std::string(*text) + "\"";
        if (const auto* why = std::get_if<std::string>(&read)) {
            problem += ": " + *why;
        }
        return std::nullopt;
    }
    return lines->front();
}

// Nothing when the option is absent: a new world then takes the default edges for its size, and a
// conversion keeps those of its input.
std::optional<simulation::Edges> edgesOption(const options::Arguments& given) {
    const auto edges = given.value("--edges");
    return edges ? simulation::edgesNamed(*edges) : std::nullopt;
}

}  // namespace

int runNewCommand(int argc, char** argv) {
    const options::Command& command = options::newCommand();
    auto read = readArguments(command, argc, argv);
    // An int in place of the arguments means the command is over already, and the int is its exit
    // code.
    if (const int* exitCode = std::get_if<int>(&read)) {
        return *exitCode;
    }
    const options::Arguments& given = std::get<options::Arguments>(read);
    NewWorldPlan plan;
    // --size has to be present by now, since its value is used without a test.
    const auto size = parseWorldSize(*given.value("--size"));
    if (!size) {
        return wrongArguments(command,
                              "--size needs WxH, each side a whole number from 8 to "
                              "65536, not \"" +
                                  std::string(*given.value("--size")) + "\"");
    }
    std::tie(plan.width, plan.height) = *size;
    // Without --random the plan keeps its density of 0 and seed of 1. "0.3:42" sets 0.3 and 42;
    // "0.3" sets 0.3 and leaves the seed at 1.
    if (const auto random = given.value("--random")) {
        const auto density = parseDensity(*random);
        if (!density) {
            return wrongArguments(command,
                                  "--random needs DENSITY[:SEED], a share from 0 to 1 and a "
                                  "whole number, not \"" +
                                      std::string(*random) + "\"");
        }
        std::tie(plan.density, plan.seed) = *density;
    }
    std::string problem;
    const auto rules = rulesOption(given, problem);
    if (!problem.empty()) {
        return wrongArguments(command, problem);
    }
    if (rules) {
        plan.rules = simulation::storedRuleSet(rules->typed);
        plan.noInsurrection = rules->insurrectionOff.value_or(false);
    }
    plan.edges = edgesOption(given);
    // The option can only add to what the rules say: either of them turns the insurrection off,
    // and neither can turn it on against the other.
    plan.noInsurrection = plan.noInsurrection || given.given("--no-insurrection");
    // With one operand ruled out and the empty list handled first, operands()[1] is read only when
    // there are at least two.
    if (given.operands().size() != 1) {
        return wrongArguments(command,
                              given.operands().empty()
                                  ? "the file OUT.png is missing"
                                  : "one file too many: " + std::string(given.operands()[1]));
    }
    plan.output = given.operands()[0];
    // Coordinates run from 0 to FieldMax, so a side has FieldMax + 1 cells. An output not named as
    // a PNG can hold just that square size, and this is checked before the world is made.
    if (!persistence::isPngName(plan.output) &&
        (plan.width != simulation::FieldMax + 1 || plan.height != simulation::FieldMax + 1)) {
        return wrongArguments(command, "a world of " + std::to_string(plan.width) + " x " +
                                           std::to_string(plan.height) +
                                           " cells is written as OUT.png");
    }
    return newWorld(plan);
}

int runConvertCommand(int argc, char** argv) {
    const options::Command& command = options::convertCommand();
    auto read = readArguments(command, argc, argv);
    if (const int* exitCode = std::get_if<int>(&read)) {
        return *exitCode;
    }
    const options::Arguments& given = std::get<options::Arguments>(read);
    ConvertPlan plan;
    std::string problem;
    const auto rules = rulesOption(given, problem);
    if (!problem.empty()) {
        return wrongArguments(command, problem);
    }
    if (rules) {
        plan.rules = simulation::storedRuleSet(rules->typed);
        // Stays optional here, unlike in runNewCommand: rules that do not name the switch must
        // leave the input's own setting alone.
        plan.insurrectionOff = rules->insurrectionOff;
    }
    plan.edges = edgesOption(given);
    const auto& files = given.operands();
    // Past this test there are exactly two files; files[2] in the message is read only when there
    // are three or more.
    if (files.size() != 2) {
        return wrongArguments(command, files.size() < 2
                                           ? "the files IN and OUT are needed"
                                           : "one file too many: " + std::string(files[2]));
    }
    plan.input = files[0];
    plan.output = files[1];
    return convertWorld(plan);
}

int defaultThreads(const Field& field) {
    // The area decides, not the sides, and the bound is inclusive: 256 x 256 and 64 x 1024 are
    // both 65,536 cells and take one thread, 256 x 257 takes the cores.
    return field.cellCount() <= 256 * 256 ? 1 : static_cast<int>(platform::usableCores());
}

std::optional<std::pair<int, int>> parseWorldSize(std::string_view text) {
    // The first 'x' splits the text. In "8x8x8" the second part is "8x8", where the number ends
    // before the end of the part, so the text is refused.
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) {
        return std::nullopt;
    }
    int sides[2] = {0, 0};
    const std::string_view parts[2] = {text.substr(0, x), text.substr(x + 1)};
    for (int k = 0; k < 2; ++k) {
        const std::string_view part = parts[k];
        const auto [stop, error] =
            std::from_chars(part.data(), part.data() + part.size(), sides[k]);
        // from_chars reports success as soon as some digits were read, so the stop position must
        // be compared with the end to refuse "640x480 " or "64x64k". A number too large for an int
        // comes back as an error.
        if (part.empty() || error != std::errc{} || stop != part.data() + part.size() ||
            sides[k] < Field::MinimumSide || sides[k] > Field::MaximumSide) {
            return std::nullopt;
        }
    }
    return std::pair{sides[0], sides[1]};
}

std::optional<std::pair<double, std::uint64_t>> parseDensity(std::string_view text) {
    const std::size_t colon = text.find(':');
    // Without a colon the position is npos, and substr then takes the whole text as the share.
    const std::string_view share = text.substr(0, colon);
    double density = 0;
    const auto [stop, error] = std::from_chars(share.data(), share.data() + share.size(), density);
    // The range test is written as a negation so that "nan", which from_chars accepts, fails it
    // too: comparisons with NaN are false.
    if (share.empty() || error != std::errc{} || stop != share.data() + share.size() ||
        !(density >= 0.0 && density <= 1.0)) {
        return std::nullopt;
    }
    std::uint64_t seed = 1;
    if (colon != std::string_view::npos) {
        const std::string_view s = text.substr(colon + 1);
        const auto [end, wrong] = std::from_chars(s.data(), s.data() + s.size(), seed);
        // A colon promises a seed, so "0.3:" is refused and does not fall back to 1; a minus sign
        // is refused as well, the type being unsigned.
        if (s.empty() || wrong != std::errc{} || end != s.data() + s.size()) {
            return std::nullopt;
        }
    }
    return std::pair{density, seed};
}

namespace {

// The recorders of a world's run; finished on every way out, so that a run
// ended by a signal or a run-time error still leaves whole files.
struct WorldRecorders {
    std::unique_ptr<platform::capture::AnimationRecorder> animation;
    std::unique_ptr<platform::capture::StatsRecorder> stats;
    bool failed = false;

    // Runs from stepWorld and again from the exit hook. The resets at the end make a second call
    // do nothing, while failed stays set for stepWorld to read.
    void finish() {
        if (animation && !animation->finish()) {
            platform::writeStandardError("morv: the recording " + animation->options().path +
                                         " could not be written: " + animation->why());
            failed = true;
        }
        if (stats && !stats->finish()) {
            const std::string where = stats->path() == "-" ? "on standard output" : stats->path();
            platform::writeStandardError("morv: the statistics " + where +
                                         " could not be written: " + stats->why());
            failed = true;
        }
        animation.reset();
        stats.reset();
    }
};

// Kept outside the functions because the exit hook captures nothing and still has to reach it.
WorldRecorders worldRecorders;

// Opens what the plan asks for; false after the line saying why not.
bool openWorldRecorders(const WorldStepPlan& plan, const Field& field,
                        display::WorldFrameLayout& layout) {
    // A static local is initialised once in a process, so the hook is added once, however many
    // worlds are stepped.
    static const bool hooked = [] {
        platform::addExitHook([] { worldRecorders.finish(); });
        return true;
    }();
    (void)hooked;
    if (!plan.recordFile.empty()) {
        // The layout is filled only when there is a recording; runWorld leaves it unused
        // otherwise.
        layout = display::worldFrameLayout(field, plan.recordScale);
        // The frame size is fixed from the layout here, so the frames must be drawn with this same
        // layout. A rate of 0 in the plan means the default rate.
        worldRecorders.animation = std::make_unique<platform::capture::AnimationRecorder>(
            platform::capture::AnimationOptions{plan.recordFile, platform::capture::Crop::Field, 1,
                                                plan.framesPerSecond > 0
                                                    ? plan.framesPerSecond
                                                    : platform::capture::DefaultFramesPerSecond},
            layout.width(field), layout.height(field));
        if (!worldRecorders.animation->open()) {
            platform::writeStandardError("morv: cannot create the recording " + plan.recordFile +
                                         ": " + worldRecorders.animation->why());
            // Dropped so that finish() does not try to end a recording that was never opened.
            worldRecorders.animation.reset();
            return false;
        }
    }
    if (!plan.statsFile.empty()) {
        worldRecorders.stats = std::make_unique<platform::capture::StatsRecorder>(plan.statsFile);
        if (!worldRecorders.stats->open()) {
            platform::writeStandardError("morv: cannot create the statistics " + plan.statsFile +
                                         ": " + worldRecorders.stats->why());
            // The animation may be open already, so it is ended here before the command gives up.
            worldRecorders.finish();
            return false;
        }
    }
    return true;
}

// The generations, with the statistics from the step's own counts.
void runWorld(Field& field, const WorldStepPlan& plan, int threads,
              const display::WorldFrameLayout& layout) {
    auto& animation = worldRecorders.animation;
    auto& stats = worldRecorders.stats;
    std::vector<std::uint8_t> frame;
    // One buffer serves all frames. The animation is used without a test, so this may be called
    // only when there is one.
    auto record = [&] {
        display::drawWorldFrame(field, layout, frame);
        animation->addFrame(frame);
    };
    // The rules go in first, then generation 0, which has to be taken before the first step
    // changes the field.
    if (stats) {
        stats->begin(rulesInWords(field));
        stats->add(statsOf(0, field));
    }
    if (animation) {
        record();
    }
    for (std::uint64_t generation = 1; generation <= plan.generations; ++generation) {
        field.step(threads);
        if (stats) {
            stats->add(statsOf(static_cast<std::int64_t>(generation), field));
        }
        // The last generation gets a frame even off the beat: 10 generations with every at 4 give
        // frames for 0, 4, 8 and 10. every must not be 0, as it divides here.
        if (animation && (generation % plan.every == 0 || generation == plan.generations)) {
            record();
        }
        // Comes last in the round, so that a break falls between generations, with this one's
        // statistics and frame already handed over.
        platform::keyboard::checkBreak();
    }
}

}  // namespace

int stepWorld(const WorldStepPlan& plan) {
    // Needs a name to live until the function returns; an unnamed object would be destroyed at the
    // end of this line.
    [[maybe_unused]] const platform::CommandSignals signals;
    persistence::WorldFileProblem problem;
    // Stepping asks for exact colours, where convertWorld takes the nearest ones.
    auto image = persistence::readWorldFile(plan.input, persistence::ColourMatch::Exact, problem);
    if (!image) {
        return refuse(problem);
    }
    // Tested before the recorders are opened, so a world that cannot be stepped leaves no
    // recording or statistics behind.
    if (!image->hasRules) {
        platform::writeStandardError("morv: " + plan.input +
                                     " holds no rules: give them with morv convert --rules");
        return persistence::BadWorldExitCode;
    }
    std::optional<Field> converted;
    if (plan.edges && *plan.edges != image->field.edges()) {
        converted = withEdges(image->field, *plan.edges);
    }
    // Refers into converted or image, so both have to outlive the run and the writing.
    Field& field = converted ? *converted : image->field;
    if (plan.noInsurrection) {
        field.insurrectionOff = true;
    }
    display::WorldFrameLayout layout;
    if (!openWorldRecorders(plan, field, layout)) {
        return 1;
    }
    runWorld(field, plan, plan.threads > 0 ? plan.threads : defaultThreads(field), layout);
    // Finished before the world is written. A failed recording does not keep OUT from being
    // written; it only changes the exit code, and a failure to write OUT replaces that code in
    // turn.
    worldRecorders.finish();
    const int code = worldRecorders.failed ? persistence::UnwritableWorldExitCode : 0;
    if (!persistence::writeWorldFile(plan.output, field, true, problem)) {
        return refuse(problem);
    }
    return code;
}

// The try block covers the making of the field, its filling and its writing. The size rules allow
// up to 65,536 x 65,536, which is 4,294,967,296 cells, so running out of memory is an expected
// answer here.
int newWorld(const NewWorldPlan& plan) {
    try {
        Field field(plan.width, plan.height,
                    plan.edges.value_or(simulation::defaultEdges(plan.width, plan.height)));
        simulation::fillRandomWorld(field, plan.density, plan.seed);
        if (plan.rules) {
            field.ruleSet = *plan.rules;
        }
        field.insurrectionOff = plan.noInsurrection;
        persistence::WorldFileProblem problem;
        // Without rules in the plan the file is written as one that holds none, and stepWorld
        // refuses such a world until it is converted with rules.
        if (!persistence::writeWorldFile(plan.output, field, plan.rules.has_value(), problem)) {
            return refuse(problem);
        }
        return 0;
    } catch (const std::bad_alloc&) {
        platform::writeStandardError("morv: a world of " + std::to_string(plan.width) + " x " +
                                     std::to_string(plan.height) +
                                     " cells does not fit in the memory");
        return persistence::UnwritableWorldExitCode;
    }
}

int convertWorld(const ConvertPlan& plan) {
    persistence::WorldFileProblem problem;
    auto image = persistence::readWorldFile(plan.input, persistence::ColourMatch::Nearest, problem);
    if (!image) {
        return refuse(problem);
    }
    // Given rules replace the input's and also count as the world having rules, which the test for
    // picture files below and the writer both look at.
    if (plan.rules) {
        image->field.ruleSet = *plan.rules;
        image->hasRules = true;
    }
    if (plan.insurrectionOff) {
        image->field.insurrectionOff = *plan.insurrectionOff;
    }
    // Follows the rule changes, because withEdges copies the rules and the switch as they stand at
    // that moment.
    std::optional<Field> converted;
    if (plan.edges && *plan.edges != image->field.edges()) {
        converted = withEdges(image->field, *plan.edges);
    }
    const Field& field = converted ? *converted : image->field;
    // Only a PNG may go out without rules, so an input without them needs --rules for any other
    // output.
    if (!persistence::isPngName(plan.output) && !image->hasRules) {
        platform::writeStandardError("morv: " + plan.input +
                                     " holds no rules, which a picture file needs: give --rules");
        return persistence::BadWorldExitCode;
    }
    if (!persistence::writeWorldFile(plan.output, field, image->hasRules, problem)) {
        return refuse(problem);
    }
    return 0;
}

}  // namespace morv::commands
