// The plots as the commands ask for them: the data read and checked here, the drawing done
// by the capture module.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string_view>

#include "platform/capture/capture_module.hpp"
#include "platform/capture/outcome_map.hpp"
#include "platform/capture/plot_format.hpp"
#include "platform/capture/population_chart.hpp"

namespace morv::platform::capture {

namespace {

// A line of a statistics file is some fifty bytes; the rules comment some more.
constexpr std::size_t MaxStatsLineBytes = 65536;

}  // namespace

ChartOutcome chartStatsFile(const std::string& statsPath, const std::string& chartPath,
                            const ChartView& view, std::string& message) {
    if (!plotFormatFor(chartPath)) {
        message = "a chart is written as .png or .svg: " + chartPath;
        return ChartOutcome::CannotWrite;
    }
    std::ifstream file(statsPath, std::ios::binary);
    if (!file.is_open()) {
        message = statsPath + ": " + std::strerror(errno);
        return ChartOutcome::CannotRead;
    }
    // Read in pieces, each line's length checked on the way: a line far
    // longer than any of a statistics file is refused before it is held.
    std::string contents;
    std::array<char, 1 << 16> piece{};
    std::size_t lineLength = 0;
    long line = 1;
    while (file.read(piece.data(), piece.size()) || file.gcount() > 0) {
        const std::string_view got(piece.data(), static_cast<std::size_t>(file.gcount()));
        for (const char c : got) {
            lineLength = c == '\n' ? 0 : lineLength + 1;
            line += c == '\n';
            if (lineLength > MaxStatsLineBytes) {
                message = statsPath + " line " + std::to_string(line) + ": longer than " +
                          std::to_string(MaxStatsLineBytes) +
                          " bytes, which no line of statistics is";
                return ChartOutcome::BadData;
            }
        }
        contents.append(got);
    }
    if (file.bad()) {
        message = statsPath + ": " + std::strerror(errno);
        return ChartOutcome::CannotRead;
    }
    // An empty file reads as nothing, which the parser reports by line.
    const auto parsed = parseStats(contents);
    if (const auto* problem = std::get_if<StatsProblem>(&parsed)) {
        message = statsPath + " line " + std::to_string(problem->line) + ": " + problem->message;
        return ChartOutcome::BadData;
    }
    const StatsTable& table = std::get<StatsTable>(parsed);
    if (view.from || view.to) {
        const bool any = std::any_of(table.rows.begin(), table.rows.end(), [&view](const auto& r) {
            return (!view.from || r.generation >= *view.from) &&
                   (!view.to || r.generation <= *view.to);
        });
        if (!any) {
            message = statsPath + " has no generation from " +
                      (view.from ? std::to_string(*view.from) : std::string("the first")) + " to " +
                      (view.to ? std::to_string(*view.to) : std::string("the last"));
            return ChartOutcome::BadData;
        }
    }
    std::string why;
    const CaptureModule* plots = captureModule(why);
    const bool drawn = plots != nullptr && plots->drawPopulationChart(table, view, chartPath, why);
    if (plots != nullptr) {
        plots->releasePlotResources();
    }
    if (!drawn) {
        message = "the chart " + chartPath + " could not be written: " + why;
        return ChartOutcome::CannotWrite;
    }
    return ChartOutcome::Drawn;
}

bool writeOutcomeMap(const OutcomeMap& map, const std::string& path, std::string& why) {
    const CaptureModule* plots = captureModule(why);
    bool drawn = false;
    if (plots != nullptr) {
        drawn = plots->drawOutcomeMap(map, path, why);
        plots->releasePlotResources();
    }
    if (!drawn) {
        why = path + ": " + why;
    }
    return drawn;
}

}  // namespace morv::platform::capture
