/*
 * Turns the program's arguments into one CommandLine that says what to run and with which
 * settings. A subcommand's name in first place ends the reading at once; otherwise the option
 * table parses the arguments and their values are copied into the platform options, the random
 * start and the pause. A problem on the way gives a CommandLine of kind Wrong with its text, and
 * nothing is printed here. The readers for screen and recording options stand apart so that other
 * commands can share them.
 */
#include "dialogue/command_line.hpp"

#include <optional>
#include <string>
#include <utility>

#include "options/command_tables.hpp"
#include "options/number.hpp"
#include "platform/capture/animation.hpp"

namespace morv::dialogue {

namespace {

// The table's bounds and defaults are those of the recorders and the pace.
static_assert(platform::capture::MaxScale == 8 && platform::capture::MaxFramesPerSecond == 50);
static_assert(platform::DefaultSpeed == 10);

// "0.3" or "0.3:42": a density from 0 to 1, then a seed of up to 64 bits.
std::optional<RandomStart> randomStartOf(std::string_view text) {
    RandomStart start;
    const std::size_t colon = text.find(':');
    const std::string_view density = text.substr(0, colon);
    const std::optional<double> value = options::parseDecimal(density);
    // Written as a negation so that a NaN, for which comparisons are false, is refused as well.
    if (!value || !(*value >= 0.0) || *value > 1.0) {
        return std::nullopt;
    }
    start.density = *value;
    // Kept as typed, so that the game can print the start again with the user's own spelling of
    // the density and the seed it drew.
    start.densityText = std::string(density);
    if (colon != std::string_view::npos) {
        const auto seed = options::parseNumber<std::uint64_t>(text.substr(colon + 1));
        if (!seed) {
            return std::nullopt;
        }
        start.seed = *seed;
        start.seedGiven = true;
    }
    return start;
}

// Starts from a fresh CommandLine, so options read before the problem was found are not passed on.
CommandLine wrong(std::string problem) {
    CommandLine commandLine;
    commandLine.kind = CommandKind::Wrong;
    commandLine.problem = std::move(problem);
    return commandLine;
}

}  // namespace

// An option that is absent leaves its field as the caller set it. On a problem the function
// returns at once, with the later options unread.
std::string readRecordingOptions(const options::Arguments& arguments,
                                 platform::capture::RecordingOptions& recording) {
    namespace capture = platform::capture;
    if (const auto file = arguments.value("--record")) {
        // The file's name has to give a known animation format, so a wrong one is refused before
        // anything runs.
        if (!capture::animationFormatFor(*file)) {
            return options::wrongValue(arguments.option("--record"), *file);
        }
        recording.animationFile = std::string(*file);
    }
    if (const auto name = arguments.value("--record-crop")) {
        recording.crop = *capture::cropNamed(*name);  // the table holds the names it knows
    }
    if (const auto scale = arguments.number("--record-scale")) {
        recording.scale = static_cast<int>(*scale);
    }
    if (const auto rate = arguments.number("--record-fps")) {
        recording.framesPerSecond = static_cast<int>(*rate);
    }
    if (const auto file = arguments.value("--stats")) {
        recording.statsFile = std::string(*file);
    }
    return {};
}

void readScreenOptions(const options::Arguments& given, platform::PlatformOptions& platform) {
    // When several are given the first in this order wins: --headless, then --window, then
    // --terminal.
    platform.frontEnd = given.given("--headless")   ? platform::FrontEndChoice::Headless
                        : given.given("--window")   ? platform::FrontEndChoice::Window
                        : given.given("--terminal") ? platform::FrontEndChoice::Terminal
                                                    : platform::FrontEndChoice::Automatic;
    if (const auto name = given.value("--terminal-graphics")) {
        platform.terminalGraphics = platform::terminal_graphics::protocolNamed(*name);
    }
    platform.mute = given.given("--mute");
    // "max" is a word and not a number, so it is tested before the value is asked for as a number.
    if (given.value("--speed") == "max") {
        platform.speed = platform::MaxSpeed;
    } else if (const auto speed = given.number("--speed")) {
        platform.speed = static_cast<int>(*speed);
    }
}

CommandLine parseCommandLine(const std::vector<std::string_view>& arguments) {
    CommandLine commandLine;
    if (!arguments.empty()) {
        // Only the first argument can name a subcommand. In "--mute step" the word step reaches
        // the game's parser as an operand and is refused as unknown.
        commandLine.subcommand = options::subcommandNamed(arguments.front());
        if (commandLine.subcommand != nullptr) {
            commandLine.kind = CommandKind::Subcommand;
            return commandLine;
        }
    }
    const options::Parsed parsed = options::parseArguments(options::gameCommand(), arguments);
    if (parsed.outcome == options::Outcome::Help) {
        commandLine.kind = CommandKind::Help;
        return commandLine;
    }
    if (parsed.outcome == options::Outcome::Wrong) {
        return wrong(parsed.problem);
    }
    const options::Arguments& given = parsed.arguments;
    if (!given.operands().empty()) {
        return wrong("unknown argument " + std::string(given.operands().front()));
    }
    // Comes after the test for operands, so "--version extra" is wrong, but before the other
    // values are read.
    if (given.given("--version")) {
        commandLine.kind = CommandKind::Version;
        return commandLine;
    }
    auto& platform = commandLine.platform;
    readScreenOptions(given, platform);
    platform.screenshotFile = std::string(given.value("--screenshot").value_or(""));
    platform.audioFile = std::string(given.value("--audio").value_or(""));
    commandLine.pauseAfter = static_cast<long>(given.number("--pause-after").value_or(0));
    if (const auto text = given.value("--random")) {
        commandLine.randomStart = randomStartOf(*text);
        // The option was given, so nothing here means that its text was wrong, not that it was
        // absent.
        if (!commandLine.randomStart) {
            return wrong(options::wrongValue(given.option("--random"), *text));
        }
    }
    if (std::string problem = readRecordingOptions(given, platform.recording); !problem.empty()) {
        return wrong(problem);
    }
    // readRecordingOptions lets "-" through because morv step shares it, so the game has to refuse
    // it itself.
    if (platform.recording.statsFile == "-") {
        return wrong(
            "--stats - (standard output) is for morv step; the game shows its screen there");
    }
    return commandLine;
}

}  // namespace morv::dialogue
