#include "commands/chart_command.hpp"

#include <string>
#include <string_view>

#include "commands/step_command.hpp"
#include "platform/capture/plot_format.hpp"
#include "platform/capture/population_chart.hpp"
#include "platform/pc/system.hpp"

namespace morv::commands {

namespace {

constexpr std::string_view ChartUsage = "usage: morv chart STATS.csv OUT.png|OUT.svg";
constexpr int DataErrorExitCode = 65;
constexpr int NoInputExitCode = 66;

// What is wrong with the arguments after "chart", empty when they can be used.
std::string wrongArguments(int argc, char** argv) {
    if (argc < 3) {
        return argc < 2 ? "the files STATS.csv and OUT are missing" : "the file OUT is missing";
    }
    if (argc > 3) {
        return "one file too many: " + std::string(argv[3]);
    }
    if (std::string_view(argv[1]).empty()) {
        return "STATS.csv is an empty file name";
    }
    if (!platform::capture::plotFormatFor(argv[2])) {
        return "OUT must end in .png or .svg, not \"" + std::string(argv[2]) + "\"";
    }
    return {};
}

}  // namespace

int runChartCommand(int argc, char** argv) {
    if (const std::string problem = wrongArguments(argc, argv); !problem.empty()) {
        platform::writeStandardError("morv chart: " + problem);
        platform::writeStandardError(ChartUsage);
        return UsageExitCode;
    }
    std::string message;
    const auto outcome = platform::capture::chartStatsFile(argv[1], argv[2], message);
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
