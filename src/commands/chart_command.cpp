#include "commands/chart_command.hpp"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "commands/command_arguments.hpp"
#include "options/command_tables.hpp"
#include "platform/capture/plot_format.hpp"
#include "platform/capture/population_chart.hpp"
#include "platform/pc/system.hpp"

namespace morv::commands {

namespace {

constexpr int DataErrorExitCode = 65;
constexpr int NoInputExitCode = 66;

// What is wrong with the files named, empty when they can be used.
std::string wrongFiles(const std::vector<std::string_view>& files) {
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
    if (!platform::capture::plotFormatFor(std::string(files[1]))) {
        return "OUT must end in .png or .svg, not \"" + std::string(files[1]) + "\"";
    }
    return {};
}

}  // namespace

int runChartCommand(int argc, char** argv) {
    const auto given = readArguments(options::chartCommand(), argc, argv);
    if (const int* exitCode = std::get_if<int>(&given)) {
        return *exitCode;
    }
    const auto& files = std::get<options::Arguments>(given).operands();
    if (const std::string problem = wrongFiles(files); !problem.empty()) {
        return wrongArguments(options::chartCommand(), problem);
    }
    std::string message;
    const auto outcome =
        platform::capture::chartStatsFile(std::string(files[0]), std::string(files[1]), message);
    switch (outcome) {
        case platform::capture::ChartOutcome::Drawn:
            return 0;
        case platform::capture::ChartOutcome::CannotRead:
            platform::writeStandardError("morv: cannot read " + message);
            return NoInputExitCode;
        case platform::capture::ChartOutcome::BadData:
            platform::writeStandardError("morv: " + message);
            return DataErrorExitCode;
        case platform::capture::ChartOutcome::CannotWrite:
            break;
    }
    platform::writeStandardError("morv: " + message);
    return 1;
}

}  // namespace morv::commands
