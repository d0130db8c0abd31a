/*
 * Turns the command line of `morv chart` into two file names and a chart view, has the capture
 * code draw the chart, and maps its outcome to an exit code. The option table is checked first,
 * then the files, then the view's options, so no chart is begun until the whole line is usable. A
 * refusal travels as text, either a non-empty string or the string side of a variant, and ends in
 * the usage message.
 */
#include "commands/chart_command.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "commands/command_arguments.hpp"
#include "options/command_tables.hpp"
#include "platform/capture/plot_format.hpp"
#include "platform/capture/population_chart.hpp"
#include "platform/host/status_line.hpp"
#include "platform/pc/system.hpp"

namespace morv::commands {

namespace {

constexpr int DataErrorExitCode = 65;
constexpr int NoInputExitCode = 66;

// What is wrong with the files named, empty when they can be used.
std::string wrongFiles(const std::vector<std::string_view>& files) {
    // The count is settled first, since the checks below index files[0] and files[1].
    if (files.size() < 2) {
        return files.empty() ? "the files STATS.csv and OUT are missing"
                             : "the file OUT is missing";
    }
    if (files.size() > 2) {
        return "one file too many: " + std::string(files[2]);
    }
    if (files[0].empty()) {
        return "STATS.csv is an empty file name";
    }
    // The name alone decides this, so a wrong extension is refused before chartStatsFile is
    // called.
    if (!platform::capture::plotFormatFor(std::string(files[1]))) {
        return "OUT must end in .png or .svg, not \"" + std::string(files[1]) + "\"";
    }
    return {};
}

// Takes the text only when from_chars reads it to the end: "12x" stops early, a number too large
// for int64 reports an error, and "-1" parses but is refused as negative. A leading '+' or space
// is refused too, as from_chars accepts neither.
std::optional<std::int64_t> generationNumber(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end || value < 0) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::variant<platform::capture::ChartView, std::string> chartViewOf(bool logarithmic,
                                                                    std::string_view from,
                                                                    std::string_view to,
                                                                    std::string_view columns) {
    platform::capture::ChartView view;
    view.logarithmic = logarithmic;
    // Each tuple points at its own field of the view, so one loop parses and stores both ends; an
    // end left out keeps the view's default.
    for (const auto& [option, text, into] :
         {std::tuple{"--from", from, &view.from}, std::tuple{"--to", to, &view.to}}) {
        if (text.empty()) {
            continue;
        }
        *into = generationNumber(text);
        if (!*into) {
            return std::string(option) +
                   " needs a generation, a whole number of 0 or more, not \"" + std::string(text) +
                   "\"";
        }
    }
    // Compared only when both ends are given; equal ends pass.
    if (view.from && view.to && *view.from > *view.to) {
        return "--from " + std::string(from) + " lies after --to " + std::string(to);
    }
    if (columns.empty()) {
        return view;
    }
    const auto& known = platform::capture::ChartColumns;
    std::string_view rest = columns;
    // Takes one name a turn, up to the next comma or the end of the text. A trailing comma is not
    // skipped: after "a," the next turn looks up an empty name.
    for (;;) {
        const auto comma = rest.find(',');
        const std::string name(rest.substr(0, comma));
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            std::string list;
            for (const std::string_view k : known) {
                list += (list.empty() ? "" : ", ") + std::string(k);
            }
            return "--columns: '" + name + "' is no column of the statistics (" + list + ")";
        }
        if (std::find(view.columns.begin(), view.columns.end(), name) != view.columns.end()) {
            return "--columns names " + name + " twice";
        }
        view.columns.push_back(name);
        if (comma == std::string_view::npos) {
            return view;
        }
        rest.remove_prefix(comma + 1);
    }
}

int runChartCommand(int argc, char** argv) {
    const auto given = readArguments(options::chartCommand(), argc, argv);
    if (const int* exitCode = std::get_if<int>(&given)) {
        return *exitCode;
    }
    const auto& files = std::get<options::Arguments>(given).operands();
    if (const std::string problem = wrongFiles(files); !problem.empty()) {
        return wrongArguments(options::chartCommand(), problem);
    }
    const options::Arguments& arguments = std::get<options::Arguments>(given);
    // An empty value and an option left out become the same empty text here, so chartViewOf treats
    // them alike.
    auto view = chartViewOf(arguments.given("--log"), arguments.value("--from").value_or(""),
                            arguments.value("--to").value_or(""),
                            arguments.value("--columns").value_or(""));
    if (const auto* problem = std::get_if<std::string>(&view)) {
        return wrongArguments(options::chartCommand(), *problem);
    }
    std::string message;
    const auto outcome =
        platform::capture::chartStatsFile(std::string(files[0]), std::string(files[1]),
                                          std::get<platform::capture::ChartView>(view), message);
    switch (outcome) {
        case platform::capture::ChartOutcome::Drawn:
            return 0;
        case platform::capture::ChartOutcome::CannotRead:
            // Only this outcome puts words of its own before the message; the others print it
            // straight after the program's name.
            platform::writeStandardError("morv: cannot read " + platform::printable(message));
            return NoInputExitCode;
        case platform::capture::ChartOutcome::BadData:
            platform::writeStandardError("morv: " + platform::printable(message));
            return DataErrorExitCode;
        case platform::capture::ChartOutcome::CannotWrite:
            break;
    }
    platform::writeStandardError("morv: " + platform::printable(message));
    return 1;
}

}  // namespace morv::commands
