#pragma once
// The chart of a run's four populations over the generations.
#include <string>

#include "platform/capture/stats_file.hpp"

namespace morv::platform::capture {

constexpr int ChartWidth = 960;
constexpr int ChartHeight = 540;

// Draws the table into a PNG or SVG file (by the name's extension). False,
// with why filled, when the file cannot be written. The capture module's code.
bool drawPopulationChart(const StatsTable& table, const std::string& path, std::string& why);

enum class ChartOutcome { Drawn, CannotRead, BadData, CannotWrite };

// Reads the statistics file and draws its chart through the capture module, with its fonts
// given back afterwards; message says what went wrong, naming the line for bad data, or
// why the module cannot be loaded (CannotWrite).
ChartOutcome chartStatsFile(const std::string& statsPath, const std::string& chartPath,
                            std::string& message);

// Tick values from first to last (both within [low, high]) at a step of 1, 2
// or 5 times a power of ten, the smallest that gives at most wanted of them.
struct Ticks {
    double first = 0;
    double step = 1;
    int count = 0;
};
Ticks niceTicks(double low, double high, int wanted);

}  // namespace morv::platform::capture
