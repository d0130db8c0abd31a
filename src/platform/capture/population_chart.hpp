#pragma once
// The chart of a run's statistics over the generations: the four populations, or
// the columns asked for, on a linear or a logarithmic axis, over all generations or
// a range of them. A long run is drawn from the least and the largest value of each
// line in each pixel column, so its drawing stays small and quick.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/capture/stats_file.hpp"

namespace morv::platform::capture {

constexpr int ChartWidth = 960;
constexpr int ChartHeight = 540;

// What of the statistics a chart shows, and how.
struct ChartView {
    std::vector<std::string> columns;  // by their names in the header; empty: the four populations
    bool logarithmic = false;          // a value below 1 lies on the axis' floor
    std::optional<std::int64_t> from;  // the first and last generation shown
    std::optional<std::int64_t> to;
};

// The columns a chart can draw, in the header's order.
inline constexpr std::array<std::string_view, 7> ChartColumns{
    "goods",        "bads",           "military_goods", "military_bads",
    "battle_sites", "strength_bonus", "cells_changed"};

// Draws the table into a PNG or SVG file (by the name's extension). False,
// with why filled, when the file cannot be written. The capture module's code.
bool drawPopulationChart(const StatsTable& table, const ChartView& view, const std::string& path,
                         std::string& why);

enum class ChartOutcome { Drawn, CannotRead, BadData, CannotWrite };

// Reads the statistics file and draws its chart through the capture module, with its fonts
// given back afterwards; message says what went wrong, naming the line for bad data (or the
// range that holds no generation), or why the module cannot be loaded (CannotWrite).
ChartOutcome chartStatsFile(const std::string& statsPath, const std::string& chartPath,
                            const ChartView& view, std::string& message);

// Tick values from first to last (both within [low, high]) at a step of 1, 2
// or 5 times a power of ten, the smallest that gives at most wanted of them.
struct Ticks {
    double first = 0;
    double step = 1;
    int count = 0;
};
Ticks niceTicks(double low, double high, int wanted);

// One point of a line, in the data's own units.
struct LinePoint {
    double x = 0;
    double y = 0;
    bool operator==(const LinePoint&) const = default;
};

// The points of a line (in increasing x) that show it on `columns` pixel columns
// between firstX and lastX: all of them when there are at most two for each column,
// else the first and the last point and, in each column, the least and the largest
// value in the order they come, so that every spike keeps its height.
std::vector<LinePoint> pixelExtremes(const std::vector<LinePoint>& line, double firstX,
                                     double lastX, int columns);

}  // namespace morv::platform::capture
