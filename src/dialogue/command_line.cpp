/*
 * Turns the program's arguments into a CommandLine value without running or printing anything. The
 * first word is tested for a subcommand; failing that, the arguments are read left to right as
 * options of the game, with the recording options handed to parseRecordingOption. The first wrong
 * argument ends the parse with CommandKind::Wrong and a message, while help or version ends it as
 * soon as it is met. The rules on `--stats -` and on the options that go with --record are checked
 * after the loop, so the order of those options does not matter.
 */
#include "dialogue/command_line.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "platform/capture/animation.hpp"

namespace morv::dialogue {

namespace {

// A whole number of at least 1, nothing else.
std::optional<long> positiveNumber(std::string_view text) {
    long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so comparing stop with end refuses
    // trailing text: "12x" stops at the x. A number too big for long comes back as an error, and
    // "0" or "-3" parse but fail the lower bound.
    if (text.empty() || error != std::errc{} || stop != end || value < 1) {
        return std::nullopt;
    }
    return value;
}

bool isHelpOption(std::string_view argument) {
    return argument == "--help" || argument == "-h";
}

// A decimal number in the forms std::from_chars reads. The browser build's
// library lacks from_chars for floating point, so strtod reads it, once the
// forms strtod takes beyond those (leading blanks, '+', hexadecimal) are refused.
std::optional<double> decimalNumber(std::string_view text) {
    constexpr std::string_view Blanks = " \t\n\v\f\r";
    if (text.empty() || text.front() == '+' ||
        Blanks.find(text.front()) != std::string_view::npos ||
        text.find_first_of("xX") != std::string_view::npos) {
        return std::nullopt;
    }
    // strtod reads up to a terminating null, which a string_view does not promise.
    const std::string terminated(text);
    char* stop = nullptr;
    const double value = std::strtod(terminated.c_str(), &stop);
    if (stop != terminated.c_str() + terminated.size()) {
        return std::nullopt;
    }
    return value;
}

// "0.3" or "0.3:42": a density from 0 to 1, then a seed of up to 64 bits.
std::optional<RandomStart> randomStartOf(std::string_view text) {
    RandomStart start;
    const std::size_t colon = text.find(':');
    // Without a colon, substr gets npos and takes the whole text; "0.3:42" gives "0.3" here and
    // "42" as the seed below.
    const std::string_view density = text.substr(0, colon);
    const std::optional<double> value = decimalNumber(density);
    // strtod also reads "nan" and "inf". A NaN compares false with >=, so the negated test refuses
    // it where *value < 0.0 would let it through; infinity fails the upper bound.
    if (!value || !(*value >= 0.0) || *value > 1.0) {
        return std::nullopt;
    }
    start.density = *value;
    start.densityText = std::string(density);
    if (colon != std::string_view::npos) {
        const std::string_view seed = text.substr(colon + 1);
        const char* seedEnd = seed.data() + seed.size();
        const auto [seedStop, seedError] = std::from_chars(seed.data(), seedEnd, start.seed);
        // The seed is unsigned, so from_chars refuses a minus sign; a value past 64 bits and an
        // empty seed after the colon are refused too.
        if (seed.empty() || seedError != std::errc{} || seedStop != seedEnd) {
            return std::nullopt;
        }
        start.seedGiven = true;
    }
    return start;
}

// Starts from a fresh CommandLine, so options read before the mistake are dropped.
CommandLine wrong(std::string problem) {
    CommandLine commandLine;
    commandLine.kind = CommandKind::Wrong;
    commandLine.problem = std::move(problem);
    return commandLine;
}

}  // namespace

// Writes only the field of the option it finds; on a wrong value that field keeps its old content
// and the result is still true, so a caller has to look at problem as well. problem is not cleared
// here and must be empty on entry.
bool parseRecordingOption(const std::vector<std::string_view>& arguments, std::size_t& i,
                          platform::capture::RecordingOptions& options, std::string& problem) {
    namespace capture = platform::capture;
    const std::string_view argument = arguments[i];
    // Moves i on only when a non-empty value follows, and the caller's loop then steps past it.
    // The value is taken even with a leading dash, which lets `--stats -` through.
    const auto value = [&]() -> std::optional<std::string_view> {
        if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
            return std::nullopt;
        }
        return arguments[++i];
    };
    if (argument == "--record") {
        const auto file = value();
        if (!file || !capture::animationFormatFor(*file)) {
            problem = "--record needs a file name ending in .gif or .webp";
        } else {
            options.animationFile = std::string(*file);
        }
    } else if (argument == "--record-crop") {
        const auto name = value();
        const auto crop = name ? capture::cropNamed(*name) : std::nullopt;
        if (!crop) {
            problem = "--record-crop takes field or screen";
        } else {
            options.crop = *crop;
        }
    } else if (argument == "--record-scale") {
        const auto text = value();
        const auto scale = text ? positiveNumber(*text) : std::nullopt;
        // The upper bound is tested on the long, before the cast to int, so a huge number cannot
        // be cut down into the accepted range.
        if (!scale || *scale > capture::MaxScale) {
            problem = "--record-scale needs a whole factor from 1 to " +
                      std::to_string(capture::MaxScale);
        } else {
            options.scale = static_cast<int>(*scale);
        }
    } else if (argument == "--record-fps") {
        const auto text = value();
        const auto rate = text ? positiveNumber(*text) : std::nullopt;
        if (!rate || *rate > capture::MaxFramesPerSecond) {
            problem = "--record-fps needs a number of frames a second from 1 to " +
                      std::to_string(capture::MaxFramesPerSecond);
        } else {
            options.framesPerSecond = static_cast<int>(*rate);
        }
    } else if (argument == "--stats") {
        const auto file = value();
        if (!file) {
            problem = "--stats needs a file name";
        } else {
            options.statsFile = std::string(*file);
        }
    } else {
        return false;
    }
    return true;
}

CommandLine parseCommandLine(const std::vector<std::string_view>& arguments) {
    CommandLine commandLine;
    if (!arguments.empty() && (arguments.front() == "step" || arguments.front() == "chart")) {
        // No file name a subcommand takes starts with a dash, so a help option here is one.
        const bool help = std::any_of(arguments.begin() + 1, arguments.end(), isHelpOption);
        // Only the kind is returned; the subcommand's other arguments are not judged here, so
        // "chart a.csv" is still Chart and not Wrong.
        commandLine.kind = help                          ? CommandKind::Help
                           : arguments.front() == "step" ? CommandKind::Step
                                                         : CommandKind::Chart;
        return commandLine;
    }
    // The sweep commands read their own arguments (morv sweep --help its usage).
    constexpr std::pair<std::string_view, CommandKind> SweepCommands[] = {
        {"sweep", CommandKind::Sweep},
        {"sweep-merge", CommandKind::SweepMerge},
        {"sweep-start", CommandKind::SweepStart},
        {"sweep-map", CommandKind::SweepMap}};
    // Whole words are compared, so "sweep" does not catch "sweep-map" and the order of the table
    // is free.
    for (const auto& [name, kind] : SweepCommands) {
        if (!arguments.empty() && arguments.front() == name) {
            commandLine.kind = kind;
            return commandLine;
        }
    }
    bool frontEndChosen = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                return std::nullopt;
            }
            return arguments[++i];
        };
        // Help and version win over whatever follows them, but not over an earlier mistake, which
        // has already returned: "--bogus --help" is Wrong, "--help --bogus" is Help.
        if (isHelpOption(argument)) {
            commandLine.kind = CommandKind::Help;
            return commandLine;
        }
        if (argument == "--version") {
            commandLine.kind = CommandKind::Version;
            return commandLine;
        }
        if (argument == "--headless" || argument == "--window" || argument == "--terminal") {
            const auto choice = argument == "--headless" ? platform::FrontEndChoice::Headless
                                : argument == "--window" ? platform::FrontEndChoice::Window
                                                         : platform::FrontEndChoice::Terminal;
            // frontEndChosen tells a choice made on the command line from the default one.
            // Repeating the same option is accepted; a different one is an error.
            if (frontEndChosen && commandLine.platform.frontEnd != choice) {
                return wrong("--headless, --window and --terminal exclude each other");
            }
            commandLine.platform.frontEnd = choice;
            frontEndChosen = true;
        } else if (argument == "--screenshot" || argument == "--audio") {
            const auto file = value();
            if (!file) {
                return wrong(std::string(argument) + " needs a file name");
            }
            (argument == "--screenshot" ? commandLine.platform.screenshotFile
                                        : commandLine.platform.audioFile) = std::string(*file);
        } else if (argument == "--terminal-graphics") {
            const auto name = value();
            const auto protocol =
                name ? platform::terminal_graphics::protocolNamed(*name) : std::nullopt;
            if (!protocol) {
                return wrong("--terminal-graphics needs sixel, kitty, iterm or symbols");
            }
            commandLine.platform.terminalGraphics = protocol;
        } else if (argument == "--mute") {
            commandLine.platform.mute = true;
        } else if (argument == "--speed") {
            const auto text = value();
            // "max" is no number, so it has to be caught before positiveNumber would refuse it.
            if (text && *text == "max") {
                commandLine.platform.speed = platform::MaxSpeed;
                continue;
            }
            const auto speed = text ? positiveNumber(*text) : std::nullopt;
            if (!speed || *speed > 1000000) {
                return wrong("--speed needs a number of generations a second (1 or more) or max");
            }
            commandLine.platform.speed = static_cast<int>(*speed);
        } else if (argument == "--pause-after") {
            const auto text = value();
            const auto generations = text ? positiveNumber(*text) : std::nullopt;
            if (!generations) {
                return wrong("--pause-after needs a number of generations (1 or more)");
            }
            commandLine.pauseAfter = *generations;
        } else if (argument == "--random") {
            const auto text = value();
            // A missing value and an unreadable one both leave randomStart empty, so one test
            // covers the two.
            commandLine.randomStart = text ? randomStartOf(*text) : std::nullopt;
            if (!commandLine.randomStart) {
                return wrong(
                    "--random needs a density from 0 to 1, optionally followed by :SEED (a whole "
                    "number)");
            }
        } else if (std::string problem;
                   parseRecordingOption(arguments, i, commandLine.platform.recording, problem)) {
            // problem is new for each argument, as parseRecordingOption needs; still empty here,
            // it means the recording option was accepted.
            if (!problem.empty()) {
                return wrong(problem);
            }
        } else {
            return wrong("unknown argument " + std::string(argument));
        }
    }
    const auto& recording = commandLine.platform.recording;
    // parseRecordingOption takes "-" like any file name, so the game has to refuse it here.
    if (recording.statsFile == "-") {
        return wrong(
            "--stats - (standard output) is for morv step; the game shows its screen there");
    }
    // An option counts as given when its field differs from Screen, 1 or 0: without --record,
    // "--record-scale 2" is refused and "--record-scale 1" passes. A typed frame rate is at least
    // 1, so 0 can stand for none.
    if (recording.animationFile.empty() &&
        (recording.crop != platform::capture::Crop::Screen || recording.scale != 1 ||
         recording.framesPerSecond != 0)) {
        return wrong("--record-crop, --record-scale and --record-fps go with --record");
    }
    return commandLine;
}

}  // namespace morv::dialogue
